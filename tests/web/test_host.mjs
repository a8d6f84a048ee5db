// The host channel, HTTP, vibration and quit in the browser, through sample_platform: it calls
// window.unparkHost and follows the answers the page sends with Module.hostAnswer. Then the
// game's own page-side host (web/host.js): its stand-in adverts as an advert network serves them.

import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { errorsIn, waitForConsole, waitForRunning } from '../../web/testing.mjs';
import { flickCar, probe, tapButton, waitForProbe } from './game_touch.mjs';
import { PHONE, closeCalendar, openGame, serveGame, solution } from './test_e2e.mjs';
import { openPlatformSample } from './test_input.mjs';

const SHOTS = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'build', 'artifacts', 'web');

// A host that records its calls in window.hostCalls.
const recordingHost = () => {
  window.hostCalls = [];
  window.unparkHost = {
    ready(...args) { window.hostCalls.push(['ready', ...args]); },
    got(...args) { window.hostCalls.push(['got', ...args]); },
  };
  window.vibrations = [];
  Object.defineProperty(navigator, 'vibrate', { value: (ms) => { window.vibrations.push(ms); return true; }, configurable: true });
};

export const tests = [
  {
    name: 'without a host the program says so and runs without errors',
    async run({ browser, url }) {
      const { context, page, log } = await openPlatformSample(browser, url);
      try {
        await waitForConsole(log, /^host: none$/);
        // A call with no host is only logged.
        await page.evaluate(() => Module.hostAnswer('get', 'file:///nowhere'));
        await waitForConsole(log, /\[host\] no host: got not sent/);
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'calls reach the host with their types, answers come back by name',
    async run({ browser, url }) {
      const { context, page, log } = await openPlatformSample(browser, url, { host: recordingHost });
      try {
        await waitForConsole(log, /^host: present$/);
        assert.deepEqual(await page.evaluate(() => window.hostCalls), [['ready', 'sample_platform', 7, true]]);
        const from = log.length;
        await page.evaluate(() => {
          Module.hostAnswer('hello', 'wörld 你好');
          Module.hostAnswer('number', 42);
          Module.hostAnswer('empty');
        });
        await waitForConsole(log, /^answer empty $/, { from });
        const answers = log.slice(from).map((m) => m.text).filter((t) => t.startsWith('answer '));
        assert.deepEqual(answers, ['answer hello wörld 你好', 'answer number 42', 'answer empty ']);
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'answers over the caps are refused with a warning naming the cap, and the program goes on',
    async run({ browser, url }) {
      const { context, page, log } = await openPlatformSample(browser, url, { host: recordingHost });
      try {
        await waitForConsole(log, /^host: present$/);
        const from = log.length;
        const atCap = 'y'.repeat(64 * 1024);
        await page.evaluate((atCap) => {
          Module.hostAnswer('CallBackAdMessage', 'y'.repeat(1300 * 1024));
          Module.hostAnswer('m'.repeat(16 * 1024 * 1024), '');
          Module.hostAnswer('CallBackAdMessage', atCap + 'y');
          Module.hostAnswer('atCap', atCap);
          Module.hostAnswer('named 你好', 'after');
        }, atCap);
        await waitForConsole(log, /^answer named 你好 after$/, { from });
        const lines = log.slice(from).map((m) => m.text);
        const warnings = log.slice(from).filter((m) => m.type === 'warning').map((m) => m.text);
        assert.deepEqual(warnings, [
          '[host] warning: refused an answer whose argument has 1331200 bytes (the cap is 65536)',
          '[host] warning: refused an answer whose name has 16777216 bytes (the cap is 256)',
          '[host] warning: refused an answer whose argument has 65537 bytes (the cap is 65536)',
        ]);
        assert.deepEqual(lines.filter((t) => t.startsWith('answer ')), ['answer atCap ' + atCap, 'answer named 你好 after']);
        // Still alive: the pointer, another answer.
        await page.mouse.click(10, 10);
        await waitForConsole(log, /^pointer up 10 630$/, { from });
        await page.evaluate(() => Module.hostAnswer('last', 'one'));
        await waitForConsole(log, /^answer last one$/, { from });
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'a host that throws or lacks a method is logged and the game goes on',
    async run({ browser, url }) {
      const host = () => {
        window.unparkHost = { ready() { throw new Error('host broke'); } };
      };
      const { context, page, log } = await openPlatformSample(browser, url, { host });
      try {
        await waitForConsole(log, /\[host\] warning: the host failed in ready: Error: host broke/);
        const from = log.length;
        await page.evaluate(() => Module.hostAnswer('get', 'not a url'));  // answers with host.got, which is missing
        await waitForConsole(log, /\[host\] warning: the host has no method got/, { from });
        await page.mouse.click(10, 10);
        await waitForConsole(log, /^pointer up 10 630$/, { from });
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'the sample host of ?host=1 answers every call',
    async run({ browser, url }) {
      const { context, log } = await openPlatformSample(browser, url, { query: '?host=1' });
      try {
        await waitForConsole(log, /^\[page host\] ready\("sample_platform", 7, true\)$/);
        await waitForConsole(log, /^answer ready \["sample_platform",7,true\]$/);
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'HTTP GET: answers, status codes, the size cap, the timeout, refused addresses and downgrades',
    async run({ browser, url }) {
      const { context, page, log } = await openPlatformSample(browser, url, { host: recordingHost });
      try {
        // An https site the test answers for in the browser: its redirect to plain http is
        // followed by the browser, and the program must refuse the answer. (Only a request's
        // first address is answered that way, so an https to https redirect is the native tests'.)
        await context.route('https://secure.example/**', (route) => {
          const cors = { 'Access-Control-Allow-Origin': '*' };
          if (new URL(route.request().url()).pathname === '/ok') return route.fulfill({ status: 200, headers: cors, body: 'hello' });
          return route.fulfill({ status: 302, headers: { ...cors, Location: url + 'test/ok' } });
        });
        const cases = [
          ['https://secure.example/ok', 200, '', 5],
          ['https://secure.example/down', 200, 'downgrade', 0],
          [url + 'test/ok\r\n[http] forged', 0, 'address', 0],
          [url + 'test/ok', 200, '', 5],
          [url + 'test/missing', 404, '', 8],
          [url + 'test/big', 200, 'too large', 0],
          [url + 'test/big-chunked', 200, 'too large', 0],
          [url + 'test/silent', 0, 'timeout', 0],
          ['file:///etc/passwd', 0, 'protocol', 0],
          ['javascript:alert(1)', 0, 'protocol', 0],
          ['http://[bad', 0, 'protocol', 0],
        ];
        await page.evaluate((urls) => urls.forEach((u) => Module.hostAnswer('get', u)), cases.map((c) => c[0]));
        await page.waitForFunction((n) => window.hostCalls.filter((c) => c[0] === 'got').length >= n, cases.length, { timeout: 15000 });
        const got = await page.evaluate(() => window.hostCalls.filter((c) => c[0] === 'got'));
        for (const [u, status, error, bytes] of cases) {
          const call = got.find((c) => c[1] === u);
          assert.ok(call, `no answer for ${u}`);
          // A refused size may come from the first progress event or from the whole body.
          assert.deepEqual(call.slice(2), [status, error, bytes], u);
        }
        // The refused address is logged on one line, its line break escaped (the sample itself
        // echoes what it is asked for as it is).
        assert.ok(log.some((m) => m.text.endsWith('refused (not a valid address): ' + url + 'test/ok%0D%0A[http]%20forged')));
        assert.ok(log.some((m) => m.text === '[http] GET https://secure.example/down: downgrade (redirected to ' + url + 'test/ok)'));
        // The browser reports failed loads itself (the 404); the program adds no error of its own.
        const own = errorsIn(log).filter((m) => !/Failed to load resource/.test(m.text));
        assert.deepEqual(own, []);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'vibration reaches navigator.vibrate, clamped to 5 s',
    async run({ browser, url }) {
      const { context, page, log } = await openPlatformSample(browser, url, { host: recordingHost });
      try {
        await page.evaluate(() => ['40', '99999', '-5'].forEach((ms) => Module.hostAnswer('vibrate', ms)));
        await waitForConsole(log, /^answer vibrate -5$/);
        await page.waitForFunction(() => window.vibrations.length === 3);
        assert.deepEqual(await page.evaluate(() => window.vibrations), [40, 5000, 0]);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'quit stops the frame loop',
    async run({ browser, url }) {
      const { context, page, log } = await openPlatformSample(browser, url, { host: recordingHost });
      try {
        await page.evaluate(() => Module.hostAnswer('quit', ''));
        await waitForConsole(log, /\[app\] the frame loop has ended/);
        const from = log.length;
        await page.mouse.click(100, 100);
        await page.waitForTimeout(300);
        assert.deepEqual(log.slice(from).filter((m) => /^pointer /.test(m.text)), []);
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'the stand-in network: adverts in the game\'s language, interstitials capped by level and play time, long answers refused',
    async run({ browser, build }) {
      const server = await serveGame(build);
      const context = await browser.newContext(PHONE);
      try {
        const { page, log } = await openGame(context, server.url + '?adSeconds=0.3');
        await waitForRunning(page, { timeoutMs: 60000 });
        await closeCalendar(page);
        const outcomes = () => page.evaluate(() => unparkHost.adverts.map((a) => a.id + ' ' + a.outcome));
        // Restart rebuilds the level (its Level_in comes again) and asks for an interstitial.
        const restart = async (count) => {
          const from = log.length;
          await tapButton(page, 'reStartBtn');
          await page.waitForFunction((n) => unparkHost.adverts.length === n, count);
          await waitForConsole(log, /^\[stats\] Level_in /, { from });
        };
        const skip = async (count, level) => {
          await tapButton(page, 'skipBtn');
          await page.waitForFunction((n) => unparkHost.adverts.length === n, count);
          await waitForProbe(page, (p) => p.level === level, { what: `level ${level} after the skip` });
        };

        // Level 1: no interstitial yet; a rewarded advert always shows, in Chinese. This one is
        // closed early: no skip.
        await restart(1);
        await page.evaluate(() => { unparkHost.settings.adSeconds = 30; });
        await tapButton(page, 'skipBtn');
        await page.waitForFunction(() => (document.getElementById('advert') || {}).className === 'on');
        assert.equal(await page.getAttribute('#advert', 'aria-label'), '广告');
        assert.deepEqual(await page.evaluate(() => ['.tag', '.what', '.close'].map((s) => document.querySelector('#advert ' + s).textContent)),
                         ['广告', '看完广告即可领取奖励', '关闭（不领奖励）']);
        await page.screenshot({ path: join(SHOTS, 'advert-390x844.png') });
        await page.click('#advert .close');
        await page.evaluate(() => { unparkHost.settings.adSeconds = 0.3; });
        await skip(3, 2);
        await restart(4);
        await skip(5, 3);
        // Level 3: one interstitial, then none for a minute of play.
        await restart(6);
        assert.equal(await page.textContent('#advert .what'), '休息一下');
        await page.waitForFunction(() => unparkHost.adverts[5].outcome === 'watched');
        await restart(7);
        assert.deepEqual(await outcomes(), [
          'restart_game capped', 'skip_video closed', 'skip_video watched', 'restart_game capped', 'skip_video watched',
          'restart_game watched', 'restart_game capped',
        ]);
        assert.ok(log.some((m) => /^\[page host\] advert restart_game not shown: before level 3$/.test(m.text)));
        assert.ok(log.some((m) => /^\[page host\] advert restart_game not shown: \d+ s of play since the last one \(one per 60 s\)$/.test(m.text)));

        // An answer far over the cap leaves the game playing.
        await page.evaluate(() => Module.hostAnswer('CallBackAdMessage', 'y'.repeat(1300 * 1024)));
        await waitForConsole(log, /refused an answer whose argument has 1331200 bytes \(the cap is 65536\)/);
        await skip(8, 4);
        assert.equal((await probe(page)).panels.join(), 'HomePage');
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
        await server.close();
      }
    },
  },
  {
    name: 'the game is paused under a stand-in advert and goes on where it was when the advert ends',
    async run({ browser, build }) {
      const server = await serveGame(build);
      const context = await browser.newContext(PHONE);
      try {
        const { page, log } = await openGame(context, server.url + '?adSeconds=30');
        await waitForRunning(page, { timeoutMs: 60000 });
        await closeCalendar(page);
        // Level 1's car, flicked out, drives round the road: it moves on every frame.
        const { car, move } = solution(1)[0];
        await flickCar(page, car, move);
        const driving = (p) => p.cars.find((c) => c.index === car && c.isInRoad && c.moving);
        await waitForProbe(page, driving, { what: 'the car on the road' });
        // An advert asked for now (as a game timer would) covers the game and stops it.
        await page.evaluate(() => unparkHost.showRwAd('test'));
        const at = (p) => p.cars.find((c) => c.index === car).at.join();
        const first = at(await probe(page));
        await page.waitForTimeout(400);
        assert.equal(at(await probe(page)), first, 'the car stood still under the advert');
        await page.click('#advert .close');
        await waitForProbe(page, (p) => !p.cars.some((c) => c.index === car) || at(p) !== first, { what: 'the car driving on' });
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
        await server.close();
      }
    },
  },
];
