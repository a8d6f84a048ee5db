// The game as it is released to the web: installable (manifest, icons), offline through its
// service worker, one build in the cache at a time, its loading and failure messages, the
// stand-in adverts of the page-side host, the browser's back as the game's back key, and the
// address ./play --web prints.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { release } from '../../web/release.mjs';
import { startServer } from '../../web/serve.mjs';
import { errorsIn, waitForConsole, waitForRunning } from '../../web/testing.mjs';
import { probe, tapButton, waitForProbe } from './game_touch.mjs';
import { PHONE, closeCalendar, openGame, serveGame } from './test_e2e.mjs';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

// The worker's build id and files, as release.mjs wrote them into sw.js.
async function workerBuild(dir) {
  const text = await readFile(join(dir, 'sw.js'), 'utf8');
  const build = JSON.parse(text.match(/^const BUILD = (".*");$/m)[1]);
  const files = JSON.parse(text.match(/^const FILES = (\[[\s\S]*?\n\]);/m)[1].replace(/,\n\]$/, '\n]'));
  return { build, files: files.map((f) => f[0]) };
}

const waitForWorker = (page) =>
  page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });

const cacheNames = (page) => page.evaluate(() => caches.keys());

// Polls an async page function until it returns true (waitForFunction does not wait on promises).
async function until(page, fn, arg, what) {
  const limit = Date.now() + 30000;
  while (!(await page.evaluate(fn, arg))) {
    if (Date.now() > limit) throw new Error(`${what} did not happen within 30 s`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Waits for two frames: an answer sent before has reached the game (answers are taken at the
// start of a frame).
const twoFrames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

async function openAdvert(page, button) {
  const before = await page.evaluate(() => unparkHost.adverts.length);
  await tapButton(page, button);
  await page.waitForFunction((n) => unparkHost.adverts.length > n && document.getElementById('advert').className === 'on', before);
}

async function tapAdvertClose(page) {
  const box = await page.locator('#advert .close').boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

export const tests = [
  {
    name: 'the game installs: manifest, icons, and a worker that caches exactly this build',
    async run({ browser, url, build }) {
      const dir = join(build, 'game');
      const { build: id, files } = await workerBuild(dir);
      const context = await browser.newContext(PHONE);
      try {
        const { page, log } = await openGame(context, url + 'game/?host=0');
        await waitForRunning(page, { timeoutMs: 60000 });
        await waitForWorker(page);
        const manifest = await page.evaluate(async () => {
          const link = document.querySelector('link[rel=manifest]');
          const response = await fetch(link.href);
          return { type: response.headers.get('Content-Type'), body: await response.json() };
        });
        assert.match(manifest.type, /^application\/manifest\+json/);
        const m = manifest.body;
        assert.deepEqual([m.name, m.display, m.orientation, m.start_url], ['Unpark', 'standalone', 'portrait', './']);
        assert.match(m.theme_color, /^#[0-9a-f]{6}$/);
        assert.ok(m.icons.some((i) => i.purpose === 'maskable'));
        const sizes = await page.evaluate(async (icons) => {
          const out = [];
          for (const icon of icons) {
            const img = new Image();
            img.src = icon.src;
            await img.decode();
            out.push(`${img.naturalWidth}x${img.naturalHeight}`);
          }
          return out;
        }, m.icons);
        assert.deepEqual(sizes, m.icons.map((i) => i.sizes));

        // One cache, named after the build, holding every file of it and nothing else.
        assert.deepEqual(await cacheNames(page), [`unpark-${id}`]);
        const cached = await page.evaluate(async (name) => (await (await caches.open(name)).keys()).map((r) => r.url), `unpark-${id}`);
        assert.deepEqual(cached.map((u) => u.slice((url + 'game/').length)).sort(), files.slice().sort());
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'a new build replaces the cache once its old pages are closed; a half-uploaded one is refused',
    async run({ browser, build }) {
      // A copy of the game to change, served like a real site.
      const root = await mkdtemp(join(tmpdir(), 'unpark-release-'));
      const dir = join(root, 'game');
      await cp(join(build, 'game'), dir, { recursive: true, filter: (f) => !/CMakeFiles|\.a$|Makefile|cmake_install/.test(f) });
      const server = await startServer(root, { port: 0, app: 'game' });
      const context = await browser.newContext(PHONE);
      const hostMark = () => fetch('host.js').then((r) => r.text()).then((t) => (t.match(/\/\/ build (\w+)$/m) || [null, 'first'])[1]);
      try {
        const first = await workerBuild(dir);
        let { page } = await openGame(context, server.url + '?host=0');
        await waitForWorker(page);
        assert.deepEqual(await cacheNames(page), [`unpark-${first.build}`]);

        // Build B: the update installs beside A and waits while a page of A is open.
        await writeFile(join(dir, 'host.js'), (await readFile(join(dir, 'host.js'), 'utf8')) + '\n// build B\n');
        const second = await release(dir, 'unpark');
        await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
        await until(page, async () => !!(await navigator.serviceWorker.getRegistration()).waiting, null, 'build B waiting');
        assert.equal(await page.evaluate(hostMark), 'first', 'the open page keeps its own build');
        await page.close();
        ({ page } = await openGame(context, server.url + '?host=0'));
        await until(page, async (name) => (await caches.keys()).join() === name, `unpark-${second.build}`, 'only the cache of build B');
        await page.reload();
        await waitForWorker(page);
        assert.equal(await page.evaluate(hostMark), 'B');

        // Build C is announced, but the server still has a file of another build: the install
        // fails on the file's hash, and B stays whole.
        await writeFile(join(dir, 'host.js'), (await readFile(join(dir, 'host.js'), 'utf8')).replace('// build B', '// build C'));
        const third = await release(dir, 'unpark');
        await writeFile(join(dir, 'host.js'), (await readFile(join(dir, 'host.js'), 'utf8')) + '\n// build D\n');
        const failed = await page.evaluate(async () => {
          try {
            const registration = await navigator.serviceWorker.getRegistration();
            await registration.update();
            const worker = registration.installing;
            const settled = () => worker.state === 'redundant' || worker.state === 'installed';
            if (worker && !settled()) await new Promise((r) => worker.addEventListener('statechange', () => settled() && r()));
            return !registration.waiting;
          } catch {
            return true;
          }
        });
        assert.ok(failed, 'the mixed build did not install');
        assert.deepEqual(await cacheNames(page), [`unpark-${second.build}`]);
        assert.notEqual(third.build, second.build);
        await page.reload();
        await waitForWorker(page);
        assert.equal(await page.evaluate(hostMark), 'B');
      } finally {
        await context.close();
        await server.close();
        await rm(root, { recursive: true, force: true });
      }
    },
  },
  {
    name: 'loading fills its bar; no WebGL 2 and a lost context say so in words',
    async run({ browser, url }) {
      const context = await browser.newContext(PHONE);
      try {
        // Every width the bar takes while the files come in.
        await context.addInitScript(() => {
          window.barWidths = [];
          new MutationObserver(() => {
            const fill = document.getElementById('fill');
            if (fill && window.barWidths[window.barWidths.length - 1] !== fill.style.width) window.barWidths.push(fill.style.width);
          }).observe(document, { subtree: true, attributes: true, attributeFilter: ['style'] });
        });
        const { page, log } = await openGame(context, url + 'game/?host=0');
        await waitForRunning(page, { timeoutMs: 60000 });
        const widths = await page.evaluate(() => window.barWidths.map((w) => parseFloat(w)));
        assert.ok(widths.some((w) => w > 0 && w < 100), `the bar went ${widths.join(' ')}`);
        assert.equal(widths[widths.length - 1], 100);

        // The browser takes the drawing surface away.
        await page.evaluate(() => document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context').loseContext());
        await page.waitForFunction(() => document.getElementById('loading').className === 'failed');
        assert.match(await page.textContent('#status'), /游戏画面丢失了/);
        assert.ok(await page.isVisible('#again'));
        // The engine reports the loss too; nothing else may go wrong.
        assert.deepEqual(errorsIn(log).filter((m) => !/WebGL context was lost/.test(m.text)), []);
      } finally {
        await context.close();
      }

      const plain = await browser.newContext(PHONE);
      try {
        await plain.addInitScript(() => {
          const getContext = HTMLCanvasElement.prototype.getContext;
          HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
            return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
          };
        });
        const { page } = await openGame(plain, url + 'game/?host=0');
        await page.waitForFunction(() => document.getElementById('loading').className === 'failed');
        assert.match(await page.textContent('#status'), /不支持 WebGL 2/);
        assert.equal(await page.evaluate(() => !!window.Module.calledRun), false);
      } finally {
        await plain.close();
      }
    },
  },
  {
    name: 'stand-in adverts: watched to the end grants the reward, closed early (button or back) does not',
    async run({ browser, build }) {
      const server = await serveGame(build);
      const context = await browser.newContext(PHONE);
      try {
        // A long countdown: the closes come well before it runs out.
        let { page, log } = await openGame(context, server.url + '?adSeconds=30');
        await waitForRunning(page, { timeoutMs: 60000 });
        await closeCalendar(page);
        await openAdvert(page, 'skipBtn');
        assert.match(await page.textContent('#advert .close'), /不领奖励/);
        await page.screenshot({ path: join(repo, 'build', 'artifacts', 'web', 'advert.png') });
        await tapAdvertClose(page);
        await page.waitForFunction(() => document.getElementById('advert').className === '');
        // The browser's back closes the advert too, and does not reach the game as a back press.
        await openAdvert(page, 'skipBtn');
        const from = log.length;
        await page.goBack();
        await page.waitForFunction(() => document.getElementById('advert').className === '');
        await twoFrames(page);
        assert.deepEqual(await page.evaluate(() => unparkHost.adverts.map((a) => [a.method, a.id, a.outcome])), [
          ['showRwAd', 'skip_video', 'closed'],
          ['showRwAd', 'skip_video', 'closed'],
        ]);
        assert.ok(!log.slice(from).some((m) => m.text === '[page] back'));
        assert.ok(!log.some((m) => /AndroidControl call succ/.test(m.text)), 'no completion was answered');
        assert.equal((await probe(page)).level, 1, 'closing early skips nothing');
        await page.waitForFunction(() => Module.unparkData.syncs > 0 && !Module.unparkData.busy && !Module.unparkData.again);

        // A short countdown, watched to the end: the skip is granted.
        await page.goto(server.url + '?adSeconds=0.3');
        await waitForRunning(page, { timeoutMs: 60000 });
        await waitForProbe(page, (p) => p.panels.join() === 'HomePage');
        await openAdvert(page, 'skipBtn');
        await page.waitForFunction(() => unparkHost.adverts.some((a) => a.outcome === 'watched'));
        await waitForProbe(page, (p) => p.level === 2, { what: 'level 2 after the skip' });
        await waitForConsole(log, /AndroidControl call succ/);
        await page.screenshot({ path: join(repo, 'build', 'artifacts', 'web', 'advert-after-skip.png') });
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
        await server.close();
      }
    },
  },
  {
    name: 'the browser back reaches the game as its back key and keeps the page',
    async run({ browser, build }) {
      const server = await serveGame(build);
      const context = await browser.newContext(PHONE);
      try {
        const { page, log } = await openGame(context, server.url);
        await waitForRunning(page, { timeoutMs: 60000 });
        // The calendar is on top: back closes it, as the phone's back key does.
        await waitForProbe(page, (p) => p.panels.join() === 'HomePage,SignPage');
        await page.goBack();
        await waitForConsole(log, /^\[page\] back$/);
        await waitForProbe(page, (p) => p.panels.join() === 'HomePage', { what: 'the calendar closed by back' });
        // The game also tells its host about every back press.
        assert.ok(await page.evaluate(() => unparkHost.calls.some((c) => c.method === 'quit')));
        assert.equal(page.url(), server.url);
        assert.equal(await page.evaluate(() => history.state && history.state.unparkBack), true, 'the entry is back on top');
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
        await server.close();
      }
    },
  },
  {
    name: './play --web prints one address and serves the game release there, none of the build folder',
    async run({ build }) {
      const child = spawn(process.execPath, [join(repo, 'web', 'serve.mjs'), build, '--app', 'game', '--port', '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
      try {
        let out = '';
        await new Promise((ok, fail) => {
          child.stdout.on('data', (d) => {
            out += d;
            if (/Ctrl\+C/.test(out)) ok();
          });
          child.on('exit', (code) => fail(new Error(`serve.mjs ended with ${code}: ${out}`)));
        });
        const addresses = out.match(/https?:\/\/\S+/g) || [];
        assert.equal(addresses.length, 1, out);
        const at = addresses[0];
        const page = await fetch(at);
        assert.equal(page.status, 200);
        assert.match(await page.text(), /<title>Unpark<\/title>[\s\S]*unpark\.js/);
        for (const path of ['unpark.wasm', 'unpark.data', 'sw.js', 'host.js', 'manifest.webmanifest', 'icon-192.png']) {
          assert.equal((await fetch(at + path)).status, 200, path);
        }
        for (const path of ['CMakeCache.txt', 'game/Makefile', 'Makefile', 'cmake_install.cmake', 'unpark_files.js', 'samples/', 'game/unpark.html', 'release.json']) {
          assert.equal((await fetch(at + path)).status, 404, path);
        }
        assert.equal((await fetch(at + '..%2f..%2fetc/passwd')).status, 403);
      } finally {
        child.kill();
      }
    },
  },
];
