// The pointer, touch, keys and typed text reach the program, in drawable pixels with the origin at
// the bottom-left, through sample_platform (which prints what it sees).

import assert from 'node:assert/strict';

import {
  canvasPixels, colourRecord, dominantColour, errorsIn, openPage, startColourRecord, waitForConsole, waitForRunning,
} from '../../web/testing.mjs';

/// Opens sample_platform; resolves once it has reported its drawable size.
export async function openPlatformSample(browser, url, { touch = false, dpr = 1, width = 360, height = 640, host = null, query = '' } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: dpr, hasTouch: touch });
  const opened = await openPage(browser, null, { context, initScript: host });
  await opened.page.goto(url + 'samples/sample_platform.html' + query);
  const screen = await waitForConsole(opened.log, /^screen (\d+) (\d+)$/);
  await waitForRunning(opened.page);
  return { ...opened, screen: [Number(screen[1]), Number(screen[2])] };
}

function linesFrom(log, from, re) {
  return log.slice(from).map((m) => m.text).filter((t) => re.test(t));
}

async function settle(page) {
  // A few frames, so whatever was queued has been through the frame loop and printed.
  await page.evaluate(() => new Promise((r) => {
    let n = 0;
    const step = () => (++n >= 4 ? r() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }));
}

export const tests = [
  {
    name: 'mouse and touch positions arrive in drawable pixels, origin bottom-left, on any screen',
    async run({ browser, url }) {
      const cases = [
        { touch: false, dpr: 1, width: 360, height: 640, at: [30, 100], screen: [360, 640], want: [30, 540] },
        { touch: true, dpr: 1, width: 360, height: 640, at: [30, 100], screen: [360, 640], want: [30, 540] },
        { touch: false, dpr: 2, width: 360, height: 640, at: [30, 100], screen: [720, 1280], want: [60, 1080] },
        { touch: true, dpr: 3, width: 360, height: 640, at: [359, 1], screen: [1080, 1920], want: [1077, 1917] },
        // A wide window shows a centred 9:16 column: 405 px wide, starting at x = 438.
        { touch: false, dpr: 1, width: 1281, height: 720, at: [640, 360], screen: [405, 720], want: [202, 360] },
      ];
      for (const c of cases) {
        const label = JSON.stringify(c);
        const { context, page, log, screen } = await openPlatformSample(browser, url, c);
        try {
          assert.deepEqual(screen, c.screen, label);
          const from = log.length;
          if (c.touch) await page.touchscreen.tap(c.at[0], c.at[1]);
          else await page.mouse.click(c.at[0], c.at[1]);
          await waitForConsole(log, /^pointer up /, { from });
          assert.deepEqual(linesFrom(log, from, /^pointer /), [`pointer down ${c.want.join(' ')}`, `pointer up ${c.want.join(' ')}`], label);
          assert.deepEqual(errorsIn(log), [], label);
        } finally {
          await context.close();
        }
      }
    },
  },
  {
    name: 'a held press changes what is drawn, and letting go changes it back',
    async run({ browser, url }) {
      const { context, page } = await openPlatformSample(browser, url);
      try {
        const idle = dominantColour(await canvasPixels(page)).rgb;
        await page.mouse.move(180, 320);
        await page.mouse.down();
        await settle(page);
        const held = dominantColour(await canvasPixels(page)).rgb;
        await page.mouse.up();
        await settle(page);
        const after = dominantColour(await canvasPixels(page)).rgb;
        assert.deepEqual(held, [255, 255, 255]);
        assert.notDeepEqual(idle, held);
        assert.deepEqual(after, idle);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'a tap or a click on sample_sound reaches the program: the screen flashes orange',
    async run({ browser, url }) {
      const orange = ([r, g, b]) => r >= 200 && g >= 90 && b <= 80;
      for (const touch of [true, false]) {
        const context = await browser.newContext({ viewport: { width: 360, height: 640 }, hasTouch: touch });
        const { page, log } = await openPage(browser, url + 'samples/sample_sound.html', { context });
        try {
          await waitForRunning(page);
          await startColourRecord(page, 180, 320);
          await settle(page);
          assert.ok(!(await colourRecord(page)).some(orange), 'orange before any tap');
          if (touch) await page.touchscreen.tap(180, 320);
          else await page.mouse.click(180, 320);
          await page.waitForFunction(() => window.__colourRecord.some(([r, g, b]) => r >= 200 && g >= 90 && b <= 80), null, { timeout: 5000 });
          assert.deepEqual(errorsIn(log), [], touch ? 'tap' : 'click');
        } finally {
          await context.close();
        }
      }
    },
  },
  {
    name: 'only the first finger drives the pointer',
    async run({ browser, url }) {
      const { context, page, log } = await openPlatformSample(browser, url, { touch: true });
      try {
        const cdp = await context.newCDPSession(page);
        const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y, id]) => ({ x, y, id })) });
        const from = log.length;
        await touch('touchStart', [[50, 50, 1]]);
        await settle(page);
        await touch('touchStart', [[50, 50, 1], [300, 500, 2]]);
        await touch('touchMove', [[50, 50, 1], [310, 510, 2]]);
        await touch('touchMove', [[50, 50, 1]]);  // finger 2 lifts
        await settle(page);
        await touch('touchMove', [[60, 70, 1]]);
        await touch('touchEnd', []);
        await waitForConsole(log, /^pointer up /, { from });
        await settle(page);
        assert.deepEqual(linesFrom(log, from, /^pointer /), ['pointer down 50 590', 'pointer up 60 570']);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'keys arrive by name',
    async run({ browser, url }) {
      const { context, page, log } = await openPlatformSample(browser, url);
      try {
        const keys = [
          ['Escape', 'escape'], ['Enter', 'return'], ['Backspace', 'backspace'], ['F3', 'f3'], ['Tab', 'tab'],
          ['ArrowLeft', 'left'], ['ArrowUp', 'up'], ['Space', 'space'], ['a', 'a'], ['Shift+KeyQ', 'q'], ['7', '7'],
        ];
        for (const [press, name] of keys) {
          const from = log.length;
          await page.keyboard.press(press);
          await waitForConsole(log, new RegExp(`^key up ${name}$`), { from, timeoutMs: 5000 });
          assert.deepEqual(linesFrom(log, from, /^key /), [`key down ${name}`, `key up ${name}`], press);
        }
        // Another layout types another character on the Q key; the physical key still counts.
        const cdp = await context.newCDPSession(page);
        const from = log.length;
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'й', code: 'KeyQ', text: 'й' });
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'й', code: 'KeyQ' });
        await waitForConsole(log, /^key up q$/, { from, timeoutMs: 5000 });
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'text entry takes typed text, Chinese included, only while it is on',
    async run({ browser, url }) {
      const host = () => { window.unparkHost = { ready() {} }; };
      const { context, page, log } = await openPlatformSample(browser, url, { host });
      const typed = (from) => linesFrom(log, from, /^text /).map((t) => t.slice(5)).join('');
      try {
        let from = log.length;
        await page.keyboard.type('off');
        await settle(page);
        assert.equal(typed(from), '', 'no text before text entry is on');

        await page.evaluate(() => Module.hostAnswer('text', 'on'));
        await waitForConsole(log, /^answer text on$/, { from });
        await settle(page);
        assert.equal(await page.evaluate(() => document.activeElement && document.activeElement.tagName), 'INPUT');
        from = log.length;
        await page.keyboard.type('hi 2');
        await page.keyboard.insertText('停车');
        await settle(page);
        assert.equal(typed(from), 'hi 2停车');

        // A paste of megabytes is cut by the page to what a field may take (a field with no
        // limit of its own: 1024 characters), before the program copies it into its heap.
        from = log.length;
        await page.keyboard.insertText('停'.repeat(1 << 20));
        await settle(page);
        const pasted = typed(from);
        assert.ok(pasted.length > 0 && pasted.length <= 2048, `${pasted.length} characters reached the program`);
        assert.equal(pasted, '停'.repeat(pasted.length));

        await page.evaluate(() => Module.hostAnswer('text', 'off'));
        await waitForConsole(log, /^answer text off$/, { from });
        await settle(page);
        from = log.length;
        await page.keyboard.type('xyz');
        await settle(page);
        assert.equal(typed(from), '');
        assert.notEqual(await page.evaluate(() => document.activeElement && document.activeElement.tagName), 'INPUT');
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'the drawing buffer follows the canvas when the window changes size',
    async run({ browser, url }) {
      const { context, page, log, screen } = await openPlatformSample(browser, url, { dpr: 2 });
      try {
        assert.deepEqual(screen, [720, 1280]);
        const from = log.length;
        await page.setViewportSize({ width: 400, height: 800 });
        await waitForConsole(log, /^screen 800 1600$/, { from });
        // Wide: the column keeps 9:16.
        await page.setViewportSize({ width: 1000, height: 640 });
        await waitForConsole(log, /^screen 720 1280$/, { from });
      } finally {
        await context.close();
      }
    },
  },
];
