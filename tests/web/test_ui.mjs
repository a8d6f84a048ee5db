// The UI sample in the browser: a tap presses a button, and typing fills the input field.

import assert from 'node:assert/strict';

import { canvasPixels, errorsIn, openPage, pixelAt, waitForConsole, waitForRunning } from '../../web/testing.mjs';

// The sample's layout is made for a 1080 x 1920 canvas; the page is 360 x 640, a third of it.
// Points are in page pixels from the top left.
const SHOP_BUTTON = { x: 540 / 3, y: 275 / 3 };  // shows the second page of the scroll view
const FIRST_CARD = { x: 220 / 3, y: 1090 / 3 };
const CODE_FIELD = { x: 720 / 3, y: 1495 / 3 };
const BACKGROUND = { x: 20, y: 630 };

export const tests = [
  {
    name: 'a tap presses a button and typing fills the input field, Chinese included',
    async run({ browser, url }) {
      const { context, page, log } = await openPage(browser, url + 'samples/sample_ui.html', { touch: true });
      try {
        await waitForRunning(page);
        const before = pixelAt(await canvasPixels(page), FIRST_CARD.x, FIRST_CARD.y);
        await page.touchscreen.tap(SHOP_BUTTON.x, SHOP_BUTTON.y);
        // The scroll view glides to its second page: another card stands where the first was.
        await page.waitForTimeout(1500);
        const after = pixelAt(await canvasPixels(page), FIRST_CARD.x, FIRST_CARD.y);
        assert.notDeepEqual(after, before, 'the shop button moved the scroll view');

        await page.touchscreen.tap(CODE_FIELD.x, CODE_FIELD.y);
        // The field takes focus in the next frame and opens the page's text input.
        await page.waitForFunction(() => document.activeElement && document.activeElement.tagName === 'INPUT');
        await page.keyboard.type('AB12');
        await page.keyboard.insertText('关卡');
        await page.keyboard.press('Backspace');
        // A press elsewhere ends the edit, and the field reports what it holds.
        await page.touchscreen.tap(BACKGROUND.x, BACKGROUND.y);
        await waitForConsole(log, /code entered: 'AB12关'/);
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
      }
    },
  },
];
