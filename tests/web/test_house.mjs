// The house game in the browser: the sign-in calendar's house button opens the house view over
// the island, a finger drag pans its camera, and the mouse wheel and a two-finger pinch zoom it,
// each held within its bounds. The camera is read through unpark_house_probe
// (game/house/house_probe.cpp); the touches are real touch events in Chromium.

import assert from 'node:assert/strict';

import { errorsIn, openPage, waitForConsole, waitForRunning } from '../../web/testing.mjs';
import { pagePoint, tapButton } from './game_touch.mjs';

async function house(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall('unpark_house_probe', 'string', [], [])));
}

async function waitForHouse(page, test, what) {
  const until = Date.now() + 20000;
  let last = null;
  for (;;) {
    last = await house(page);
    if (test(last)) return last;
    if (Date.now() > until) throw new Error(`${what} did not come; last: ${JSON.stringify(last)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));

// Fingers (page points) pressed, moved step by step to their ends, lifted; one frame per step.
async function touches(page, starts, ends, steps = 6) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const at = (t) => starts.map((s, i) => ({ x: s.x + (ends[i].x - s.x) * t, y: s.y + (ends[i].y - s.y) * t, id: i + 1 }));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
    await nextFrame(page);
    for (let i = 1; i <= steps; i++) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(i / steps) });
      await nextFrame(page);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await nextFrame(page);
  } finally {
    await cdp.detach();
  }
}

export const tests = [
  {
    name: 'the house view opens from the calendar; a drag pans, the wheel and a pinch zoom, within bounds',
    async run({ browser, url }) {
      const { context, page, log } = await openPage(browser, url + 'game/unpark.html', { touch: true });
      try {
        // A first start opens the calendar, which carries the way into the house game.
        await waitForConsole(log, /HomePage>>Pause/, { timeoutMs: 40000 });
        await waitForRunning(page);
        assert.equal((await house(page)).shown, false, 'hidden until the house page shows it');
        await tapButton(page, 'houseBtn');
        await waitForConsole(log, /HousePage>>Enter/);
        const opened = await waitForHouse(page, (h) => h.shown && Math.abs(h.fov - 40) < 0.01, 'the house view');
        const startX = opened.x;

        // A finger drawn 160 CSS pixels to the right, at the left edge halfway up (no house, no
        // widget): the camera follows by 0.05 units per drawable pixel.
        const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
        const from = await pagePoint(page, [size[0] * 0.02, size[1] * 0.55]);
        await touches(page, [from], [{ x: from.x + 160, y: from.y }]);
        const panned = await house(page);
        assert.ok(panned.x > startX + 1, `the drag panned: ${JSON.stringify(panned)}`);
        // Far on to the right: it stops at the bound.
        for (let i = 0; i < 4; i++) await touches(page, [from], [{ x: from.x + 300, y: from.y }]);
        assert.equal((await house(page)).x, 70, 'the pan stops at its bound');

        // The wheel over the canvas zooms in (a narrower view), and no further than its bound.
        const centre = await pagePoint(page, [size[0] * 0.5, size[1] * 0.15]);
        await page.mouse.move(centre.x, centre.y);
        await page.mouse.wheel(0, -100);
        const wheeled = await waitForHouse(page, (h) => h.zoom < 1, 'a wheel zoom');
        assert.ok(wheeled.zoom >= 0.6);
        for (let i = 0; i < 12; i++) await page.mouse.wheel(0, -300);
        await waitForHouse(page, (h) => Math.abs(h.zoom - 0.6) < 1e-4, 'the zoom bound');
        await waitForHouse(page, (h) => Math.abs(h.fov - 24) < 0.5, 'the narrowed view');

        // Two fingers drawn together zoom back out; the pan does not move meanwhile.
        const x = (await house(page)).x;
        const a = { x: centre.x - 80, y: centre.y };
        const b = { x: centre.x + 80, y: centre.y };
        await touches(page, [a, b], [{ x: centre.x - 30, y: centre.y }, { x: centre.x + 30, y: centre.y }]);
        const pinched = await house(page);
        assert.ok(pinched.zoom > 0.6 + 0.1, `the pinch zoomed out: ${JSON.stringify(pinched)}`);
        assert.equal(pinched.x, x, 'a pinch does not pan');
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
      }
    },
  },
];
