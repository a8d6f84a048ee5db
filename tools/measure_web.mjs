#!/usr/bin/env node
// Measures the game's page in Debian's Chromium (software WebGL, loopback), served the way
// ./play --web serves it:
//
//   node tools/measure_web.mjs start [BUILD_DIR...] [--runs N] [--throttle KBIT/MS] [--repeat]
//                                                               start-up times, median of N (5)
//   node tools/measure_web.mjs frames [BUILD_DIR...] [--runs N] frame intervals at 390 x 844, scale 2
//   node tools/measure_web.mjs memory [BUILD_DIR] [--levels N]  tab memory after each level (10)
//   node tools/measure_web.mjs size [BUILD_DIR...]              the first visit's download, gzip
//
// BUILD_DIR is a web build (default build/web); start measures several in turns (A B A B ...).
// Every start is a first visit: a fresh browser context, so nothing is cached and no service
// worker runs; with --repeat it is the second visit of that context instead (the first one has
// installed the service worker, which then serves the files). --throttle 1600/150 has Chromium
// hold the page to a link of 1.6 Mbit/s down (and up) with 150 ms of latency (the DevTools
// protocol's Network.emulateNetworkConditions; the worker's own fetches, which come after the
// start, are not held). The times, in ms from navigation:
//   main         the program's main() begins (its runtime and data are ready)
//   frame        the first animation frame after main() has ended (drawn or not)
//   drawn        the end of the first animation frame that made a WebGL draw call (any build)
//   stamp        the first frame that drew anything as the program stamps it itself
//                (Module.unparkFirstFrame; builds before the stamp have none)
//   level        the first frame that draws the lot of a level (after the splash has run)
// and two spans: main -> frame, and the level scene's own start (the splash's last frame to the
// level's first).
// frames measures, in each run and for each build, the interval between animation frames over
// 3 s of: a blank WebGL 2 canvas of the same size cleared every frame (what the browser's own
// frame costs), the idle lot (the home page over level 1) and the house page, as medians, with
// the game's against the blank's as a ratio; then the median of the runs and their spread.
// memory plays levels with the browser's level bot (tests/web/test_memory.mjs) and prints, after
// each, the C++ heap's top and the bytes in use of it, the JavaScript heap and the WebGL objects
// alive in the game's context. docs/performance.md lists what these figures
// were and how they moved.

import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { startServer } from '../web/serve.mjs';
import { launchBrowser, waitForRunning } from '../web/testing.mjs';
import { downloadReport } from '../tests/web/download.mjs';
import { PHONE } from '../tests/web/test_e2e.mjs';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..');

// Runs in the page before anything else: stamps main() and the end of every animation frame.
function stampInit() {
  const marks = { frames: [], logs: [] };
  window.unparkMarks = marks;
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (m) => {
      module = m;
      if (m && !m.unparkStamped) {
        m.unparkStamped = true;
        const previous = m.onRuntimeInitialized;
        m.onRuntimeInitialized = function () {
          marks.main = performance.now();
          if (previous) previous.apply(this, arguments);
        };
      }
    },
  });
  let drew = false;
  for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced']) {
    const real = WebGL2RenderingContext.prototype[name];
    WebGL2RenderingContext.prototype[name] = function () {
      drew = true;
      return real.apply(this, arguments);
    };
  }
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    raf((t) => {
      callback(t);
      if (marks.main !== undefined) marks.frames.push(performance.now());
      if (drew && marks.drawn === undefined) marks.drawn = performance.now();
    });
  const log = console.log;
  console.log = function (...args) {
    marks.logs.push([performance.now(), marks.frames.length, args.join(' ')]);
    return log.apply(this, args);
  };
}

async function oneStart(browser, url, { throttle, repeat }) {
  const context = await browser.newContext(PHONE);
  try {
    await context.addInitScript(stampInit);
    let page = await context.newPage();
    if (repeat) {
      // The first visit installs the service worker and its copies; the measured one comes after.
      await page.goto(url);
      await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      await page.waitForFunction(() => window.unparkMarks.drawn !== undefined, null, { timeout: 60000 });
      await page.close();
      page = await context.newPage();
    }
    if (throttle) {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
      const bytesPerSecond = (throttle.kbit * 1000) / 8;
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: throttle.ms, downloadThroughput: bytesPerSecond, uploadThroughput: bytesPerSecond,
      });
    }
    await page.goto(url);
    // The level is built in the frame whose log says Level_in; that frame draws it.
    await page.waitForFunction(() => window.unparkMarks.logs.some((l) => /\[stats\] Level_in/.test(l[2])), null, { timeout: 60000 });
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const marks = await page.evaluate(() => window.unparkMarks);
    const levelLog = marks.logs.find((l) => /\[stats\] Level_in/.test(l[2]));
    const levelFrame = levelLog[1];  // frames finished before the log: the log's frame is the next
    const stamp = await page.evaluate(() => (window.Module && window.Module.unparkFirstFrame) || NaN);
    return {
      main: marks.main,
      frame: marks.frames[0],
      drawn: marks.drawn,
      stamp,
      level: marks.frames[levelFrame],
      mainToFrame: marks.frames[0] - marks.main,
      levelStart: marks.frames[levelFrame] - marks.frames[levelFrame - 1],
    };
  } finally {
    await context.close();
  }
}

const median = (values) => {
  const s = values.slice().sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// Several builds are measured in turns (A, B, A, B, ...), so a busy moment of the machine falls
// on all of them alike.
async function measureStart(builds, runs, options) {
  const servers = [];
  for (const build of builds) servers.push(await startServer(build, { port: 0, app: 'game' }));
  const browser = await launchBrowser();
  try {
    const results = builds.map(() => []);
    for (let i = 0; i < runs; i++) {
      for (let b = 0; b < builds.length; b++) {
        const r = await oneStart(browser, servers[b].url, options);
        results[b].push(r);
        console.log(`${builds[b]} run ${i + 1}: ${Object.entries(r).map(([k, v]) => `${k} ${v.toFixed(0)}`).join(', ')}`);
      }
    }
    for (let b = 0; b < builds.length; b++) {
      const keys = Object.keys(results[b][0]);
      const spread = (k) => {
        const v = results[b].map((r) => r[k]);
        return `${median(v).toFixed(0)} ms (${Math.min(...v).toFixed(0)}-${Math.max(...v).toFixed(0)})`;
      };
      console.log(`${builds[b]} median of ${runs} (range): ${keys.map((k) => `${k} ${spread(k)}`).join(', ')}`);
    }
  } finally {
    await browser.close();
    for (const server of servers) await server.close();
  }
}

const SCALED_PHONE = { ...PHONE, deviceScaleFactor: 2 };
const SPAN_MS = 3000;

// The median interval between animation frames over SPAN_MS, in ms.
async function frameInterval(page) {
  return page.evaluate((span) => new Promise((resolve) => {
    const times = [];
    const step = (t) => {
      times.push(performance.now());
      if (times[times.length - 1] - times[0] < span) requestAnimationFrame(step);
      else {
        const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
        resolve(gaps[Math.floor(gaps.length / 2)]);
      }
    };
    requestAnimationFrame(step);
  }), SPAN_MS);
}

async function blankInterval(browser) {
  const context = await browser.newContext(SCALED_PHONE);
  try {
    const page = await context.newPage();
    await page.setContent(`<body style="margin:0"><canvas id="c" style="width:100vw;height:100vh;display:block"></canvas><script>
      const c = document.getElementById('c');
      c.width = Math.round(innerWidth * devicePixelRatio);
      c.height = Math.round(innerHeight * devicePixelRatio);
      const gl = c.getContext('webgl2', { alpha: false, antialias: false });
      const frame = () => { gl.clearColor(0.5, 0.7, 0.9, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(frame); };
      requestAnimationFrame(frame);
    </script></body>`);
    await page.waitForTimeout(500);
    return await frameInterval(page);
  } finally {
    await context.close();
  }
}

// The idle lot (calendar closed: the home page over level 1) or the house page (opened from the
// calendar), each settled for a second before it is measured.
async function gameInterval(browser, url, what) {
  const { closeCalendar } = await import('../tests/web/test_e2e.mjs');
  const { tapButton, waitForProbe } = await import('../tests/web/game_touch.mjs');
  const context = await browser.newContext(SCALED_PHONE);
  try {
    const page = await context.newPage();
    const said = [];
    page.on('console', (m) => { if (/\[render\]/.test(m.text())) said.push(m.text()); });
    await page.goto(url + '?adSeconds=0.4' + (process.env.MEASURE_QUERY ? '&' + process.env.MEASURE_QUERY : ''));
    await waitForRunning(page, { timeoutMs: 60000 });
    if (what === 'lot') {
      await closeCalendar(page);
    } else {
      await waitForProbe(page, (p) => p.panels.join() === 'HomePage,SignPage', { what: 'the calendar' });
      await tapButton(page, 'houseBtn');
      await waitForProbe(page, (p) => p.panels.includes('HousePage'), { what: 'the house page' });
    }
    await page.waitForTimeout(1500);
    const interval = await frameInterval(page);
    if (process.env.MEASURE_VERBOSE) console.log(`  ${what}: ${said.join(' | ')}`);
    return interval;
  } finally {
    await context.close();
  }
}

async function measureFrames(builds, runs) {
  const servers = [];
  for (const build of builds) servers.push(await startServer(build, { port: 0, app: 'game' }));
  const browser = await launchBrowser();
  const spread = (values) => `${median(values).toFixed(1)} (${Math.min(...values).toFixed(1)}–${Math.max(...values).toFixed(1)})`;
  try {
    const results = builds.map(() => []);
    for (let i = 0; i < runs; i++) {
      for (let b = 0; b < builds.length; b++) {
        const blank = await blankInterval(browser);
        const lot = await gameInterval(browser, servers[b].url, 'lot');
        const house = await gameInterval(browser, servers[b].url, 'house');
        results[b].push({ blank, lot, house });
        console.log(`${builds[b]} run ${i + 1}: blank ${blank.toFixed(1)} ms, idle lot ${lot.toFixed(1)} ms (${(lot / blank).toFixed(2)}x), house page ${house.toFixed(1)} ms (${(house / blank).toFixed(2)}x)`);
      }
    }
    for (let b = 0; b < builds.length; b++) {
      const r = results[b];
      console.log(`${builds[b]} median of ${runs} (min–max): blank ${spread(r.map((x) => x.blank))} ms, ` +
                  `idle lot ${spread(r.map((x) => x.lot))} ms, ratio ${spread(r.map((x) => x.lot / x.blank))}, ` +
                  `house page ${spread(r.map((x) => x.house))} ms, ratio ${spread(r.map((x) => x.house / x.blank))}`);
    }
  } finally {
    await browser.close();
    for (const server of servers) await server.close();
  }
}

async function measureMemory(build, levels) {
  const { levelBot } = await import('../tests/web/test_memory.mjs');
  const server = await startServer(build, { port: 0, app: 'game' });
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext(PHONE);
    try {
      const mb = (b) => (b / 1e6).toFixed(1);
      let first = 0;
      let peak = 0;
      await levelBot(context, server.url, levels, (level, m) => {
        peak = Math.max(peak, m.total);
        if (level === 1) first = peak;
        const gl = Object.entries(m.gl).filter(([, n]) => n > 0).map(([kind, n]) => `${kind} ${n}`).join(', ');
        console.log(`after level ${level}: C++ heap ${mb(m.heap)} MB (${mb(m.inUse)} MB in use), js ${mb(m.js)} MB, peak ${mb(peak)} MB (${(peak / first).toFixed(2)}x level 1); WebGL objects: ${gl}`);
      });
    } finally {
      await context.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

const args = process.argv.slice(2);
const what = args.shift();
const builds = [];
let runs = 5;
let levels = 10;
let throttle = null;
let repeat = false;
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--runs') runs = Number(args[++i]);
  else if (args[i] === '--repeat') repeat = true;
  else if (args[i] === '--levels') levels = Number(args[++i]);
  else if (args[i] === '--throttle') {
    const m = /^(\d+)\/(\d+)$/.exec(args[++i] || '');
    if (!m) {
      console.error('--throttle takes KBIT/MS, such as 1600/150');
      process.exit(2);
    }
    throttle = { kbit: Number(m[1]), ms: Number(m[2]) };
  }
  else builds.push(resolve(args[i]));
}
if (builds.length === 0) builds.push(join(repo, 'build', 'web'));
if (what === 'start') await measureStart(builds, runs, { throttle, repeat });
else if (what === 'frames') await measureFrames(builds, runs);
else if (what === 'memory') await measureMemory(builds[0], levels);
else if (what === 'size') {
  for (const build of builds) {
    const report = await downloadReport(join(build, 'game'));
    console.log(build);
    const line = (name, f) => `  ${name.padEnd(24)} ${[f.raw, f.gzip, f.br].map((n) => String(n).padStart(9)).join(' ')}`;
    console.log(`  ${'file'.padEnd(24)} ${['raw', 'gzip', 'brotli'].map((h) => h.padStart(9)).join(' ')}`);
    for (const f of report.files) console.log(line(f.name, f));
    console.log(line('total', report));
  }
} else {
  console.error('usage: node tools/measure_web.mjs start|frames|memory|size [BUILD_DIR...] [--runs N] [--repeat] [--levels N] [--throttle KBIT/MS]');
  process.exit(2);
}
