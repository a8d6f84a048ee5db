// What the browser tests share: Debian's Chromium driven by playwright-core, a page that records
// its console and errors, and pixel reads of the game's canvas.
//
// Only this file imports playwright-core, so test files anywhere in the tree find it through
// web/node_modules (install it with `npm install` in web/).

import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';
import { chromium } from 'playwright-core';

/// The Chromium to drive: $CHROMIUM, else `chromium` on PATH, else /usr/bin/chromium.
export function chromiumPath() {
  const candidates = [];
  if (process.env.CHROMIUM) candidates.push(process.env.CHROMIUM);
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    if (dir) candidates.push(join(dir, 'chromium'));
  }
  candidates.push('/usr/bin/chromium');
  for (const file of candidates) {
    try {
      accessSync(file, constants.X_OK);
      return file;
    } catch {
      // try the next one
    }
  }
  throw new Error('Chromium not found: install the Debian package chromium (tools/install-deps does)');
}

/// Starts a headless Chromium that renders WebGL2 in software and stays off the network.
export async function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [
      '--enable-unsafe-swiftshader',
      '--use-angle=swiftshader',
      '--disable-background-networking',
      '--disable-component-update',
      '--no-first-run',
      '--no-default-browser-check',
      // Frames must keep coming in a page nobody looks at.
      '--disable-background-timer-throttling',
      '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows',
    ],
  });
}

/// A phone-shaped page (portrait, touch when asked) that records what it says.
/// Returns { context, page, log } where log holds { type, text } for every console message and
/// { type: 'pageerror', text } for every uncaught error.
export async function openPage(browser, url, { touch = false, width = 360, height = 640, context = null, initScript = null } = {}) {
  // A browser set to Chinese, the game's own language, unless the test brings its own context.
  const ctx = context || (await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1, hasTouch: touch, isMobile: false, locale: 'zh-CN' }));
  const page = await ctx.newPage();
  const log = [];
  page.on('console', (m) => log.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => log.push({ type: 'pageerror', text: String(e && e.stack ? e.stack : e) }));
  if (initScript) await page.addInitScript(initScript);
  if (url) await page.goto(url);
  return { context: ctx, page, log };
}

/// The console errors and uncaught errors recorded so far.
export function errorsIn(log) {
  return log.filter((m) => m.type === 'error' || m.type === 'pageerror');
}

/// Waits until a console line matches re; returns the match. Fails after timeoutMs with the log.
export async function waitForConsole(log, re, { timeoutMs = 20000, from = 0 } = {}) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    for (let i = from; i < log.length; i++) {
      const m = log[i].text.match(re);
      if (m) return m;
    }
    if (Date.now() > until) {
      const tail = log.slice(-20).map((m) => `  ${m.type}: ${m.text}`).join('\n');
      throw new Error(`no console line matched ${re} within ${timeoutMs} ms; last lines:\n${tail}`);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}

/// Waits until the program runs its frame loop (its main() has run and the loading bar is gone).
export async function waitForRunning(page, { timeoutMs = 30000 } = {}) {
  await page.waitForFunction(() => {
    const loading = document.getElementById('loading');
    return window.Module && Module.calledRun === true && (!loading || getComputedStyle(loading).display === 'none');
  }, null, { timeout: timeoutMs });
  // Two animation frames: the first frame has been drawn and shown.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

/// The canvas as the player sees it: { width, height, data } with RGBA bytes, read from a
/// screenshot (the drawing buffer itself is cleared after each frame is shown).
export async function canvasPixels(page) {
  const png = await page.locator('#canvas').screenshot({ animations: 'allow' });
  const decoded = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const g = c.getContext('2d', { willReadFrequently: true });
    g.drawImage(img, 0, 0);
    const bytes = g.getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return { width: c.width, height: c.height, rgba: btoa(s) };
  }, png.toString('base64'));
  return { width: decoded.width, height: decoded.height, data: Buffer.from(decoded.rgba, 'base64') };
}

/// The most common colour of an image and the share of pixels (0..1) that differ from it by more
/// than tolerance in any channel.
export function dominantColour(image, tolerance = 8) {
  const counts = new Map();
  const d = image.data;
  for (let i = 0; i < d.length; i += 4) {
    const key = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  let best = 0;
  let bestCount = -1;
  for (const [key, n] of counts) {
    if (n > bestCount) {
      best = key;
      bestCount = n;
    }
  }
  const rgb = [(best >> 16) & 255, (best >> 8) & 255, best & 255];
  let differing = 0;
  for (let i = 0; i < d.length; i += 4) {
    if (Math.abs(d[i] - rgb[0]) > tolerance || Math.abs(d[i + 1] - rgb[1]) > tolerance || Math.abs(d[i + 2] - rgb[2]) > tolerance) differing++;
  }
  return { rgb, other: differing / (d.length / 4) };
}

/// The colour at (x, y) from the image's top-left.
export function pixelAt(image, x, y) {
  const i = (Math.floor(y) * image.width + Math.floor(x)) * 4;
  return [image.data[i], image.data[i + 1], image.data[i + 2]];
}

/// Starts recording the colour at (x, y) of the canvas (CSS pixels from its top-left) on every
/// animation frame, so a change that lasts only a few frames is still caught. The drawing buffer
/// can be read only before the browser shows it; frames read after that come back empty and are
/// skipped. Read the record with colourRecord().
export async function startColourRecord(page, x, y) {
  await page.evaluate(([x, y]) => {
    const canvas = document.getElementById('canvas');
    const probe = document.createElement('canvas');
    probe.width = 1;
    probe.height = 1;
    const g = probe.getContext('2d', { willReadFrequently: true });
    window.__colourRecord = [];
    const step = () => {
      const sx = canvas.width / canvas.clientWidth;
      const sy = canvas.height / canvas.clientHeight;
      g.clearRect(0, 0, 1, 1);
      g.drawImage(canvas, Math.floor(x * sx), Math.floor(y * sy), 1, 1, 0, 0, 1, 1);
      const [r, gr, b, a] = g.getImageData(0, 0, 1, 1).data;
      const last = window.__colourRecord[window.__colourRecord.length - 1];
      if (a > 0 && !(last && last[0] === r && last[1] === gr && last[2] === b)) window.__colourRecord.push([r, gr, b]);
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }, [x, y]);
}

/// The distinct colours recorded since startColourRecord, in order.
export async function colourRecord(page) {
  return page.evaluate(() => window.__colourRecord.slice());
}
