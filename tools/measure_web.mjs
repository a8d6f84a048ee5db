#!/usr/bin/env node
// Measures the game's page in Debian's Chromium (software WebGL, loopback), served the way
// ./play --web serves it:
//
//   node tools/measure_web.mjs start [BUILD_DIR...] [--runs N] [--throttle KBIT/MS]
//                                                  start-up times, median of N (5)
//   node tools/measure_web.mjs memory [BUILD_DIR] [--levels N]  tab memory after each level (10)
//   node tools/measure_web.mjs size [BUILD_DIR...]              the first visit's download, gzip
//
// BUILD_DIR is a web build (default build/web); start measures several in turns (A B A B ...).
// Every start is a first visit: a fresh browser context, so nothing is cached and no service
// worker runs. --throttle 1600/150 has Chromium hold the page to a link of 1.6 Mbit/s down (and
// up) with 150 ms of latency (the DevTools protocol's Network.emulateNetworkConditions; the
// worker's own fetches, which come after the start, are not held). The times, in ms from navigation:
//   main         the program's main() begins (its runtime and data are ready)
//   frame        the first frame has been drawn (the splash scene)
//   level        the first frame that draws the lot of a level (after the splash has run)
// and two spans: main -> frame, and the level scene's own start (the splash's last frame to the
// level's first).
// memory plays levels with the browser's level bot (tests/web/test_memory.mjs) and prints, after
// each, the C++ heap's top and the JavaScript heap. docs/performance.md lists what these figures
// were and how they moved.

import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { startServer } from '../web/serve.mjs';
import { launchBrowser } from '../web/testing.mjs';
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
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    raf((t) => {
      callback(t);
      if (marks.main !== undefined) marks.frames.push(performance.now());
    });
  const log = console.log;
  console.log = function (...args) {
    marks.logs.push([performance.now(), marks.frames.length, args.join(' ')]);
    return log.apply(this, args);
  };
}

async function oneStart(browser, url, throttle) {
  const context = await browser.newContext(PHONE);
  try {
    await context.addInitScript(stampInit);
    const page = await context.newPage();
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
    return {
      main: marks.main,
      frame: marks.frames[0],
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
async function measureStart(builds, runs, throttle) {
  const servers = [];
  for (const build of builds) servers.push(await startServer(build, { port: 0, app: 'game' }));
  const browser = await launchBrowser();
  try {
    const results = builds.map(() => []);
    for (let i = 0; i < runs; i++) {
      for (let b = 0; b < builds.length; b++) {
        const r = await oneStart(browser, servers[b].url, throttle);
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
        console.log(`after level ${level}: C++ heap ${mb(m.heap)} MB (${mb(m.inUse)} MB in use), js ${mb(m.js)} MB, peak ${mb(peak)} MB (${(peak / first).toFixed(2)}x level 1)`);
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
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--runs') runs = Number(args[++i]);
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
if (what === 'start') await measureStart(builds, runs, throttle);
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
  console.error('usage: node tools/measure_web.mjs start|memory|size [BUILD_DIR...] [--runs N] [--levels N] [--throttle KBIT/MS]');
  process.exit(2);
}
