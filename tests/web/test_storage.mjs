// What the game writes survives a reload: the data directory (IndexedDB) and the preferences
// (localStorage), read before the program's main() runs.

import assert from 'node:assert/strict';

import { canvasPixels, dominantColour, errorsIn, openPage, waitForConsole, waitForRunning } from '../../web/testing.mjs';

const STARTS = /^starts: file (\d+), preferences (\d+)$/;

// The background colours sample_storage shows for its first starts (0..255).
const COLOURS = [
  [230, 77, 64],
  [64, 179, 89],
  [64, 115, 230],
];

async function waitForSync(page) {
  await page.waitForFunction(() => Module.unparkData.syncs > 0 && !Module.unparkData.busy && !Module.unparkData.again);
}

function near(actual, expected) {
  return actual.every((v, i) => Math.abs(v - expected[i]) <= 3);
}

export const tests = [
  {
    name: 'the start count survives reloads, in the data directory and in the preferences',
    async run({ browser, url }) {
      const { context, page, log } = await openPage(browser, url + 'samples/sample_storage.html');
      try {
        for (let start = 1; start <= 3; start++) {
          const from = log.length;
          if (start > 1) await page.reload();
          const m = await waitForConsole(log, STARTS, { from });
          assert.deepEqual([Number(m[1]), Number(m[2])], [start, start], `start ${start}`);
          await waitForRunning(page);
          const colour = dominantColour(await canvasPixels(page)).rgb;
          assert.ok(near(colour, COLOURS[start - 1]), `start ${start} shows ${colour}, wanted ${COLOURS[start - 1]}`);
          // The reload must not race the write to IndexedDB.
          await waitForSync(page);
        }
        assert.equal(await page.evaluate(() => localStorage.getItem('unpark.starts')), '3');
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'syncs asked for while one runs are merged into one more',
    async run({ browser, url }) {
      const { context, page, log } = await openPage(browser, url + 'samples/sample_storage.html');
      try {
        await waitForConsole(log, STARTS);
        await waitForSync(page);
        const before = await page.evaluate(() => Module.unparkData.syncs);
        await page.evaluate(() => { for (let i = 0; i < 5; i++) Module.unparkData.sync(); });
        await waitForSync(page);
        assert.equal(await page.evaluate(() => Module.unparkData.syncs) - before, 2);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'hiding the page writes the data directory',
    async run({ browser, url }) {
      const { context, page, log } = await openPage(browser, url + 'samples/sample_storage.html');
      try {
        await waitForConsole(log, STARTS);
        await waitForSync(page);
        const before = await page.evaluate(() => Module.unparkData.syncs);
        await page.evaluate(() => {
          Object.defineProperty(document, 'hidden', { value: true, configurable: true });
          Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
          document.dispatchEvent(new Event('visibilitychange'));
        });
        await page.waitForFunction((n) => Module.unparkData.syncs > n && !Module.unparkData.busy, before);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'when loading the store fails, the visit never writes over what is stored',
    async run({ browser, url }) {
      // With the flag set, the first open of the data directory's database ("/data", the load)
      // fails; later ones work, so a careless sync could still write.
      const breakFirstOpen = () => {
        if (!sessionStorage.getItem('break-first-open')) return;
        const open = indexedDB.open.bind(indexedDB);
        let first = true;
        indexedDB.open = (name, ...rest) => {
          if (first && name === '/data') {
            first = false;
            throw new Error('store unavailable');
          }
          return open(name, ...rest);
        };
      };
      const { context, page, log } = await openPage(browser, null, { initScript: breakFirstOpen });
      try {
        const visit = async (broken) => {
          await page.evaluate((b) => (b ? sessionStorage.setItem('break-first-open', '1') : sessionStorage.removeItem('break-first-open')), broken);
          const from = log.length;
          await page.reload();
          const m = await waitForConsole(log, STARTS, { from });
          await waitForRunning(page);
          if (!broken) await waitForSync(page);
          return { file: Number(m[1]), from };
        };
        await page.goto(url + 'samples/sample_storage.html');
        await waitForConsole(log, STARTS);
        await waitForSync(page);
        assert.equal((await visit(false)).file, 2);
        const broken = await visit(true);
        assert.equal(broken.file, 1, 'the broken visit starts from nothing');
        await waitForConsole(log, /\[data\] warning: saved data could not be loaded/, { from: broken.from });
        await page.evaluate(() => Module.unparkData.sync());
        await page.waitForTimeout(200);
        assert.equal(await page.evaluate(() => Module.unparkData.syncs), 0);
        assert.equal((await visit(false)).file, 3, 'the stored count is intact');
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'a damaged preference entry is skipped with a warning, the rest still load',
    async run({ browser, url }) {
      const { context, page, log } = await openPage(browser, null);
      try {
        await page.goto(url + 'samples/sample_storage.html');
        await waitForConsole(log, STARTS);
        await waitForSync(page);
        await page.evaluate(() => {
          localStorage.setItem('unpark.starts', '{not json');
          localStorage.setItem('unpark.other', '"kept"');
          localStorage.setItem('someone.else', 'untouched');
        });
        const from = log.length;
        await page.reload();
        const m = await waitForConsole(log, STARTS, { from });
        assert.deepEqual([Number(m[1]), Number(m[2])], [2, 1]);
        await waitForConsole(log, /\[prefs\] warning: ignoring unreadable entry unpark\.starts/, { from });
        const stored = await page.evaluate(() => [localStorage.getItem('unpark.starts'), localStorage.getItem('unpark.other'), localStorage.getItem('someone.else')]);
        assert.deepEqual(stored, ['1', '"kept"', 'untouched']);
      } finally {
        await context.close();
      }
    },
  },
];
