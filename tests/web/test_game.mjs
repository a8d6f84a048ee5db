// The game in the browser: the main scene comes up under the home page, and its saves live in
// the page's data directory, so a reload is not a first start.

import assert from 'node:assert/strict';

import { canvasPixels, dominantColour, errorsIn, openPage, waitForConsole, waitForRunning } from '../../web/testing.mjs';

const HOME = /HomePage>>Enter/;
// The first start of a day opens the sign-in calendar over the home page, which pauses it.
const SIGN_IN = /HomePage>>Pause/;

async function waitForSync(page) {
  await page.waitForFunction(() => Module.unparkData.syncs > 0 && !Module.unparkData.busy && !Module.unparkData.again);
}

export const tests = [
  {
    name: 'the game shows its lot under the home page and keeps its saves over a reload',
    async run({ browser, url }) {
      const { context, page, log } = await openPage(browser, url + 'game/unpark.html');
      try {
        await waitForConsole(log, HOME, { timeoutMs: 40000 });
        await waitForConsole(log, SIGN_IN);
        await waitForRunning(page);
        // Grass, road, lot, cars and buttons: no single colour covers most of the screen.
        const main = dominantColour(await canvasPixels(page));
        assert.ok(main.other > 0.4, `one colour covers ${Math.round((1 - main.other) * 100)}% of the screen`);
        await waitForSync(page);

        const from = log.length;
        await page.reload();
        await waitForConsole(log, HOME, { from, timeoutMs: 40000 });
        await waitForRunning(page);
        const again = log.slice(from).filter((m) => SIGN_IN.test(m.text));
        assert.deepEqual(again, [], 'the second start of the day read the saved day and asked for no sign-in');
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
      }
    },
  },
];
