// The whole game downloads in at most 0.82 MB gzip and 0.74 MB brotli on a first visit: every file
// the page and its service worker ask the server for, counted as served compressed
// (tests/web/download.mjs); what the first frame waits for in at most 0.47 MB gzip, 0.41 MB brotli.

import assert from 'node:assert/strict';
import { join } from 'node:path';

import { errorsIn, waitForRunning } from '../../web/testing.mjs';
import { downloadReport } from './download.mjs';
import { PHONE, openGame, serveGame } from './test_e2e.mjs';

const BUDGET = { gzip: 820000, br: 740000 };  // bytes
// What the first frame waits for: the page, the host, the program and the first stage of its data
// (the second stage, the worker, the manifest and the icons come after it).
const START = ['index.html', 'host.js', 'unpark.js', 'unpark.wasm', 'unpark.data'];
const START_BUDGET = { gzip: 470000, br: 410000 };

export const tests = [
  {
    name: `a first visit downloads the whole game in at most ${BUDGET.gzip / 1e6} MB gzip, ${BUDGET.br / 1e6} MB brotli, ` +
          `the start in ${START_BUDGET.gzip / 1e6} / ${START_BUDGET.br / 1e6} MB`,
    async run({ browser, build }) {
      const server = await serveGame(build);
      // Every request the server sees, from the page and from its worker.
      const asked = new Set();
      server.server.on('request', (req) => asked.add(new URL(req.url, 'http://x').pathname));
      const context = await browser.newContext(PHONE);
      try {
        const { page, log } = await openGame(context, server.url);
        await waitForRunning(page, { timeoutMs: 60000 });
        // The worker has installed: it has fetched every file of the build.
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
        const report = await downloadReport(join(build, 'game'));
        const counted = new Set(report.files.map((f) => f.name));
        const missing = [...asked].map((p) => (p === '/' ? 'index.html' : p.slice(1))).filter((name) => !counted.has(name));
        assert.deepEqual(missing, [], 'the page fetched files the count does not know');
        const kb = (b) => `${(b / 1024).toFixed(0)} KiB`;
        console.log(`     ${(report.gzip / 1e6).toFixed(3)} MB gzip, ${(report.br / 1e6).toFixed(3)} MB brotli: ` +
                    report.files.map((f) => `${f.name} ${kb(f.gzip)} / ${kb(f.br)}`).join(', '));
        const start = report.files.filter((f) => START.includes(f.name));
        assert.equal(start.length, START.length, 'a file of the start is missing from the count');
        for (const kind of ['gzip', 'br']) {
          assert.ok(report[kind] <= BUDGET[kind], `the game downloads ${report[kind]} bytes ${kind}, the budget is ${BUDGET[kind]}`);
          const before = start.reduce((sum, f) => sum + f[kind], 0);
          assert.ok(before <= START_BUDGET[kind], `the first frame waits for ${before} bytes ${kind}, the budget is ${START_BUDGET[kind]}`);
        }
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
        await server.close();
      }
    },
  },
];
