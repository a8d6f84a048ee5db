#!/usr/bin/env node
// Measures the game's page in Debian's Chromium (software WebGL, loopback), served the way
// ./play --web serves it:
//
//   node tools/measure_web.mjs start [BUILD_DIR...] [--runs N]  start-up times, median of N (5)
//   node tools/measure_web.mjs memory [BUILD_DIR] [--levels N]  tab memory after each level (10)
//   node tools/measure_web.mjs size [BUILD_DIR...]              the first visit's download, gzip
//
// BUILD_DIR is a web build (default build/web); start measures several in turns (A B A B ...).
// Every start is a first visit: a fresh browser context, so nothing is cached and no service
// worker runs. The times, in ms from navigation:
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

async function oneStart(browser, url) {
  const context = await browser.newContext(PHONE);
  try {
    await context.addInitScript(stampInit);
    const page = await context.newPage();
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
async function measureStart(builds, runs) {
  const servers = [];
  for (const build of builds) servers.push(await startServer(build, { port: 0, app: 'game' }));
  const browser = await launchBrowser();
  try {
    const results = builds.map(() => []);
    for (let i = 0; i < runs; i++) {
      for (let b = 0; b < builds.length; b++) {
        const r = await oneStart(browser, servers[b].url);
        results[b].push(r);
        console.log(`${builds[b]} run ${i + 1}: ${Object.entries(r).map(([k, v]) => `${k} ${v.toFixed(0)}`).join(', ')}`);
      }
    }
    for (let b = 0; b < builds.length; b++) {
      const keys = Object.keys(results[b][0]);
      console.log(`${builds[b]} median of ${runs}: ${keys.map((k) => `${k} ${median(results[b].map((r) => r[k])).toFixed(0)} ms`).join(', ')}`);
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
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--runs') runs = Number(args[++i]);
  else if (args[i] === '--levels') levels = Number(args[++i]);
  else builds.push(resolve(args[i]));
}
if (builds.length === 0) builds.push(join(repo, 'build', 'web'));
if (what === 'start') await measureStart(builds, runs);
else if (what === 'memory') await measureMemory(builds[0], levels);
else if (what === 'size') {
  for (const build of builds) {
    const report = await downloadReport(join(build, 'game'));
    console.log(build);
    for (const f of report.files) console.log(`  ${f.name.padEnd(24)} ${String(f.raw).padStart(9)} ${String(f.gzip).padStart(9)}`);
    console.log(`  ${'total'.padEnd(24)} ${String(report.raw).padStart(9)} ${String(report.gzip).padStart(9)}`);
  }
} else {
  console.error('usage: node tools/measure_web.mjs start|memory|size [BUILD_DIR...] [--runs N] [--levels N]');
  process.exit(2);
}
