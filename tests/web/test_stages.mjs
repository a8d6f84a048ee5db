// The game's package comes in two stages (web/second_stage.js): the start, up to level 1 under the
// sign-in calendar, runs on the first alone; a press made before the second is in waits for it
// under the loading bar, never reaching a page whose files are missing, and is played once the
// second stage is in.

import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { errorsIn, waitForRunning } from '../../web/testing.mjs';
import { probe, tapButton, waitForProbe } from './game_touch.mjs';
import { PHONE, openGame, serveGame } from './test_e2e.mjs';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const SHOTS = join(repo, 'build', 'artifacts', 'web');

const loadingShown = (page) => page.evaluate(() => document.getElementById('loading').className === '');

export const tests = [
  {
    name: 'two stages: the start needs only the first; a press before the second is in waits for it under the bar',
    async run({ browser, build }) {
      const server = await serveGame(build);
      const context = await browser.newContext(PHONE);
      // The second stage is held at the server's door until the test lets it through.
      let letThrough;
      const held = new Promise((ok) => (letThrough = ok));
      const asked = [];
      await context.route('**/unpark-2.data', async (route) => {
        asked.push(Date.now());
        await held;
        await route.continue();
      });
      try {
        const { page, log } = await openGame(context, server.url);
        await waitForRunning(page, { timeoutMs: 60000 });
        // The splash, then the lot of level 1 under the calendar, all from the first stage.
        const start = await waitForProbe(page, (p) => p.panels.join() === 'HomePage,SignPage' && p.cars.length > 0,
          { timeoutMs: 60000, what: 'level 1 under the calendar' });
        assert.equal(start.level, 1);
        assert.equal(asked.length, 1, 'the second stage was asked for once');
        assert.equal(await page.evaluate(() => Module.secondStage.state), 'loading');
        assert.deepEqual(errorsIn(log), [], 'the start read a file of the second stage');
        await page.screenshot({ path: join(SHOTS, 'stages-first-only-390x844.png') });

        // A press now is held back: the bar comes, the calendar stays.
        await tapButton(page, 'homePageBtn');
        await page.waitForFunction(() => document.getElementById('loading').className === '', null, { timeout: 5000 });
        await page.screenshot({ path: join(SHOTS, 'stages-waiting-390x844.png') });
        assert.equal((await probe(page)).panels.join(), 'HomePage,SignPage');

        letThrough();
        await page.waitForFunction(() => Module.secondStage.state === 'ready', null, { timeout: 60000 });
        assert.equal(await loadingShown(page), false, 'the bar goes once the second stage is in');
        // The held tap is played then: the calendar closes. The next press opens a page of the
        // second stage, whole.
        await waitForProbe(page, (p) => p.panels.join() === 'HomePage', { what: 'the held tap closing the calendar' });
        await tapButton(page, 'shopBtn');
        await waitForProbe(page, (p) => p.panels.join() === 'HomePage,ShopPage', { what: 'the shop' });
        await page.screenshot({ path: join(SHOTS, 'stages-shop-390x844.png') });
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
        await server.close();
      }
    },
  },
];
