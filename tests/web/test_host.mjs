// The host channel, HTTP, vibration and quit in the browser, through sample_platform: it calls
// window.unparkHost and follows the answers the page sends with Module.hostAnswer.

import assert from 'node:assert/strict';

import { errorsIn, waitForConsole } from '../../web/testing.mjs';
import { openPlatformSample } from './test_input.mjs';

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
];
