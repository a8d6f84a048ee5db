// Every page of the web build loads without an error and draws, and the download stays small.

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { findPages } from '../../web/serve.mjs';
import { canvasPixels, dominantColour, errorsIn, openPage, waitForRunning } from '../../web/testing.mjs';

// What a page must show besides its background, as a share of the canvas's pixels. Samples that
// only paint a background are not listed; a program that draws nothing at all shows the page's
// black, which fails everywhere.
const MIN_DRAWN = {
  sample_lot: 0.02,
  sample_animation: 0.01,
};

const BUDGET_BYTES = 2 * 1024 * 1024;  // wasm + js + data, gzip

async function programs(build) {
  const pages = await findPages(build);
  // index.html is a released program's page again under the folder's own name.
  return pages.filter((p) => p.endsWith('.html') && !p.endsWith('index.html')).map((p) => ({ page: p, name: p.replace(/^.*\//, '').replace(/\.html$/, '') }));
}

export const tests = [
  {
    name: 'every page loads without console errors and draws',
    async run({ browser, url, build }) {
      const list = await programs(build);
      assert.ok(list.length > 0, `no pages in ${build}`);
      for (const { page: path, name } of list) {
        const { context, page, log } = await openPage(browser, url + path);
        try {
          await waitForRunning(page);
          await page.waitForTimeout(500);  // some frames, for samples that animate in
          const image = await canvasPixels(page);
          const { rgb, other } = dominantColour(image);
          assert.notDeepEqual(rgb, [0, 0, 0], `${name}: the canvas is black, nothing was drawn`);
          if (MIN_DRAWN[name]) assert.ok(other >= MIN_DRAWN[name], `${name}: only ${(other * 100).toFixed(2)}% of the canvas differs from the background`);
          assert.deepEqual(errorsIn(log), [], `${name}: errors`);
        } finally {
          await context.close();
        }
      }
    },
  },
  {
    name: 'each program downloads in at most 2 MB (wasm + js + data, gzip)',
    async run({ build }) {
      const list = await programs(build);
      assert.ok(list.length > 0);
      const report = [];
      for (const { page: path, name } of list) {
        const dir = join(build, path, '..');
        let total = 0;
        for (const ext of ['.js', '.wasm', '.data']) {
          try {
            total += gzipSync(await readFile(join(dir, name + ext)), { level: 9 }).length;
          } catch (e) {
            if (ext !== '.data') throw e;  // a program without assets has no .data
          }
        }
        report.push(`${name} ${(total / 1024).toFixed(0)} KiB`);
        assert.ok(total <= BUDGET_BYTES, `${name}: ${total} bytes gzip, budget ${BUDGET_BYTES}`);
      }
      console.log(`     sizes: ${report.join(', ')}`);
    },
  },
];
