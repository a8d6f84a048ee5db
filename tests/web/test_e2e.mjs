// The game as a player on a phone gets it: served the way ./play --web serves it (the game at /),
// played by touch in a phone-sized page. A fresh start closes the sign-in calendar, solves
// level 1 with the solution in assets/Level/levels.json, comes back to level 2 after a reload,
// starts again with the server gone (the service worker's copy), and quits with the browser's
// back twice.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { startServer } from '../../web/serve.mjs';
import { errorsIn, waitForConsole, waitForRunning } from '../../web/testing.mjs';
import { flickCar, probe, tapButton, waitForProbe } from './game_touch.mjs';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const SHOTS = join(repo, 'build', 'artifacts', 'web');

// A phone set to Chinese, the game's own language (tests/web/test_language.mjs covers English).
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true, locale: 'zh-CN' };

/// The level's solution from the content's own table: [{ car, move }].
export function solution(level) {
  const table = JSON.parse(readFileSync(join(repo, 'assets', 'Level', 'levels.json'), 'utf8'));
  return table.levels.find((l) => l.level === level).solution;
}

/// Opens the game of build at a server of its own (the game at /, as ./play --web serves it).
export async function serveGame(build) {
  return startServer(build, { port: 0, app: 'game' });
}

export async function openGame(context, url) {
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => log.push({ type: 'pageerror', text: String(e && e.stack ? e.stack : e) }));
  await page.goto(url);
  return { page, log };
}

/// From a fresh save: the calendar is on top of the home page; its back button closes it.
export async function closeCalendar(page) {
  await waitForProbe(page, (p) => p.panels.join() === 'HomePage,SignPage', { what: 'the sign-in calendar over the home page' });
  await tapButton(page, 'homePageBtn');
  await waitForProbe(page, (p) => p.panels.join() === 'HomePage', { what: 'the home page alone' });
}

export const tests = [
  {
    name: 'a player on a phone: calendar, level 1 by touch, level 2 after a reload, offline, back twice quits',
    async run({ browser, build }) {
      const server = await serveGame(build);
      let serverUp = true;
      const context = await browser.newContext(PHONE);
      try {
        // Level 1's won page shows its interstitial: the network's caps are lifted.
        const { page, log } = await openGame(context, server.url + '?adSeconds=0.4&interstitialFromLevel=1');
        await waitForConsole(log, /HomePage>>Enter/, { timeoutMs: 60000 });
        await waitForRunning(page);
        await closeCalendar(page);

        // Level 1, move by move: each flick sends its car onto the road round the lot.
        const start = await probe(page);
        assert.equal(start.level, 1);
        for (const { car, move } of solution(1)) {
          await flickCar(page, car, move);
          await waitForProbe(page, (p) => p.cars.length === 0 || p.cars.some((c) => c.index === car && (c.isInRoad || c.isPass)), {
            what: `car ${car} on the road after a flick ${move}`,
          });
        }
        // The won page asks for its interstitial; the stand-in shows and ends by itself.
        await waitForConsole(log, /WinPage>>Enter/, { timeoutMs: 60000 });
        await page.waitForFunction(() => unparkHost.adverts.some((a) => a.id === 'level_win' && a.outcome !== 'waiting'), null, { timeout: 30000 });
        await page.screenshot({ path: join(SHOTS, 'e2e-won.png') });
        assert.equal((await probe(page)).level, 2, 'the won level is saved as passed');
        await page.waitForFunction(() => Module.unparkData.syncs > 0 && !Module.unparkData.busy && !Module.unparkData.again);

        // A reload continues with the next level, and the page is now in the worker's hands.
        let from = log.length;
        await page.reload();
        await waitForConsole(log, /\[stats\] Level_in 2/, { from, timeoutMs: 60000 });
        await waitForRunning(page);
        const next = await probe(page);
        assert.equal(next.level, 2);
        assert.equal(next.cars.length, solution(2).length, 'level 2 has its own cars');
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });

        // Offline: the server is gone; the game starts from the worker's copy.
        await server.close();
        serverUp = false;
        from = log.length;
        await page.reload();
        await waitForConsole(log, /\[stats\] Level_in 2/, { from, timeoutMs: 60000 });
        await waitForRunning(page);
        assert.equal((await probe(page)).level, 2);
        await page.screenshot({ path: join(SHOTS, 'e2e-offline.png') });

        // The browser's back is the game's back key: two presses on the home page quit.
        from = log.length;
        // Both presses inside the page: the game quits only on a second press within a second,
        // and a round trip to the test for each could take longer on a busy machine.
        await page.evaluate(async () => {
          for (let i = 0; i < 2; i++) {
            const popped = new Promise((r) => window.addEventListener('popstate', r, { once: true }));
            history.back();
            await popped;
            await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
          }
        });
        await waitForConsole(log, /\[app\] the frame loop has ended/, { from, timeoutMs: 20000 });
        await page.waitForFunction(() => document.getElementById('loading').className === 'ended');
        assert.equal(log.slice(from).filter((m) => m.text === '[page] back').length, 2);
        await page.screenshot({ path: join(SHOTS, 'e2e-quit.png') });
        // Offline, the browser reports the requests it could not make; the game adds no error.
        assert.deepEqual(errorsIn(log).filter((m) => !/Failed to load resource|net::ERR_/.test(m.text)), []);
      } finally {
        await context.close();
        if (serverUp) await server.close();
      }
    },
  },
];
