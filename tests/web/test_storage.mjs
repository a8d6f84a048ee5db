// What the game writes survives a reload: the data directory (IndexedDB) and the preferences
// (localStorage), read before the program's main() runs. A save is handed to IndexedDB in its own
// task (a tab that dies right after keeps it), one tab at a time has the game, and a store that
// refuses writes is told on the page.

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { canvasPixels, dominantColour, errorsIn, openPage, waitForConsole, waitForRunning } from '../../web/testing.mjs';

const STARTS = /^starts: file (\d+), preferences (\d+)$/;
const SHOTS = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'build', 'artifacts', 'web');
mkdirSync(SHOTS, { recursive: true });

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
    name: 'a sync writes what changed at once, in the same task, as one committed transaction; nothing changed, nothing written',
    async run({ browser, url }) {
      const { context, page, log } = await openPage(browser, url + 'samples/sample_storage.html');
      try {
        await waitForConsole(log, STARTS);
        await waitForSync(page);
        const before = await page.evaluate(() => Module.unparkData.syncs);
        // Within one task: the write, then every transaction the sync makes, before any event
        // could run.
        const made = await page.evaluate(() => {
          const seen = [];
          const open = IDBDatabase.prototype.transaction;
          IDBDatabase.prototype.transaction = function (...args) {
            const t = open.apply(this, args);
            const record = { mode: args[1], committed: false };
            const commit = t.commit.bind(t);
            t.commit = () => { record.committed = true; commit(); };
            seen.push(record);
            return t;
          };
          try {
            FS.writeFile('/data/extra.txt', 'x');
            for (let i = 0; i < 5; i++) Module.unparkData.sync();
          } finally {
            IDBDatabase.prototype.transaction = open;
          }
          return seen;
        });
        assert.deepEqual(made, [{ mode: 'readwrite', committed: true }]);
        await waitForSync(page);
        assert.equal(await page.evaluate(() => Module.unparkData.syncs) - before, 1);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'a tab that dies right after a save keeps it',
    async run({ browser, url }) {
      const { context, page, log } = await openPage(browser, url + 'samples/sample_storage.html');
      try {
        await waitForConsole(log, STARTS);
        await waitForSync(page);
        // The save, its sync, and then the tab never runs another line until it is closed: only
        // what the sync handed to the browser at once can be kept.
        page.evaluate(() => {
          FS.writeFile('/data/starts.txt', '41\n');
          Module.unparkData.sync();
          for (;;) {}
        }).catch(() => {});
        await page.close({ runBeforeUnload: false });
        const { page: again, log: log2 } = await openPage(browser, url + 'samples/sample_storage.html', { context });
        const m = await waitForConsole(log2, STARTS);
        assert.equal(Number(m[1]), 42);
        await again.close();
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'the waiting tab can take the game over: the first stops writing and can take it back',
    async run({ browser, url }) {
      const first = await openPage(browser, url + 'samples/sample_storage.html');
      const { context } = first;
      try {
        await waitForConsole(first.log, STARTS);
        await waitForSync(first.page);
        const second = await openPage(browser, url + 'samples/sample_storage.html', { context });
        await second.page.click('#unpark-play-here');
        // The second tab starts on what the first one saved; the first says where the game went.
        const m = await waitForConsole(second.log, STARTS);
        assert.deepEqual([Number(m[1]), Number(m[2])], [2, 2]);
        assert.equal(await second.page.$('#unpark-notice'), null);
        await first.page.waitForSelector('#unpark-notice[data-kind="taken"]');
        assert.match(await first.page.textContent('#unpark-notice'), /游戏已在另一个标签页中继续/);
        // A save made in the tab taken over goes nowhere (a write would start at once, busy).
        assert.equal(await first.page.evaluate(() => {
          FS.writeFile('/data/late.txt', 'late');
          Module.unparkData.sync();
          return Module.unparkData.busy;
        }), false, 'a tab taken over writes nothing');
        await waitForSync(second.page);
        // And back: the first tab loads again and takes the game at once.
        await first.page.click('#unpark-play-here');
        await second.page.waitForSelector('#unpark-notice[data-kind="taken"]');
        await waitForConsole(first.log, /^starts: file 3, preferences 3$/, { timeoutMs: 30000 });
        assert.deepEqual(errorsIn(first.log).concat(errorsIn(second.log)), []);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'a second tab says the game is open elsewhere and waits; it goes on when the first closes',
    async run({ browser, url }) {
      const first = await openPage(browser, url + 'samples/sample_storage.html');
      const { context } = first;
      try {
        await waitForConsole(first.log, STARTS);
        await waitForSync(first.page);
        const second = await openPage(browser, url + 'samples/sample_storage.html', { context });
        await second.page.waitForSelector('#unpark-notice[data-kind="elsewhere"]');
        assert.match(await second.page.textContent('#unpark-notice'), /游戏已在另一个标签页中打开/);
        await waitForConsole(second.log, /\[data\] warning: the game is open in another tab/);
        // It neither started nor wrote: the first tab's count stands.
        await first.page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
        assert.equal(second.log.filter((m) => STARTS.test(m.text)).length, 0);
        assert.equal(await second.page.evaluate(() => Module.calledRun === true), false);

        await first.page.close();
        const m = await waitForConsole(second.log, STARTS);
        assert.deepEqual([Number(m[1]), Number(m[2])], [2, 2]);
        assert.equal(await second.page.$('#unpark-notice'), null);
        assert.deepEqual(errorsIn(second.log), []);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'a store that refuses writes tells the player on the page, and the next working save clears it',
    async run({ browser, url }) {
      const { context, page, log } = await openPage(browser, url + 'samples/sample_storage.html');
      try {
        await waitForConsole(log, STARTS);
        await waitForSync(page);
        await page.evaluate(() => {
          window.realPut = IDBObjectStore.prototype.put;
          IDBObjectStore.prototype.put = function () {
            throw new DOMException('the quota is used up', 'QuotaExceededError');
          };
          FS.writeFile('/data/starts.txt', '7\n');
          Module.unparkData.sync();
        });
        await waitForConsole(log, /\[data\] warning: saving to the browser store failed: QuotaExceededError/);
        assert.equal(await page.evaluate(() => Module.unparkData.failures), 1);
        assert.ok(await page.isVisible('#unpark-notice[data-kind="unsaved"]'));
        assert.match(await page.textContent('#unpark-notice'), /浏览器无法保存进度/);
        await page.screenshot({ path: join(SHOTS, 'storage-unsaved.png') });

        // The store works again: the next sync writes what the failed one could not.
        const syncs = await page.evaluate(() => {
          IDBObjectStore.prototype.put = window.realPut;
          Module.unparkData.sync();
          return Module.unparkData.syncs;
        });
        await page.waitForFunction((n) => Module.unparkData.syncs > n && !Module.unparkData.busy, syncs);
        assert.equal(await page.$('#unpark-notice'), null);
        const from = log.length;
        await page.reload();
        const m = await waitForConsole(log, STARTS, { from });
        assert.equal(Number(m[1]), 8);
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
          FS.writeFile('/data/extra.txt', 'written while shown');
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
