// The tab's memory stays flat over a session: the browser's level bot wins levels 1..10 in one
// page by touch, as a player would (the recorded solutions of assets/Level/levels.json, and
// every page a win leads to: the won page, the chest room, the skin reward, the stand-in
// adverts), and after the tenth level the tab holds no more than it did once every kind of page
// had been met.
//
// What the tab holds: the game's C++ heap up to its top (the heap only grows, so its top is the
// most it has ever held; the probe reports it) and in use, the JavaScript heap after a
// collection (the DevTools protocol's metrics), and the game's WebGL objects still alive, by kind
// (textures, buffers, framebuffers...: counted in the page, as the program makes and deletes
// them). The wasm memory's own size says little: it starts at 16 MB, more than the game uses.
//
// Like is compared with like: every sample is taken at the same point (the home page alone, with
// the next level's lot built, the JavaScript heap collected), and the end is held against the
// sample after WARM_UP levels, by which every kind of page has been met (the chest room twice,
// after levels 3 and 6, the skin reward after level 4) and most of the cars' models and colours
// the lots draw: after it the heap in use stays within the few cars the lots differ by, and the
// WebGL objects stay as they were but for a car's mesh first drawn later (the colours are drawn
// at random). Against level 1 the tab may grow by 1.5x: the first visits of those pages make
// what they keep, and the game keeps what it has loaded for the session.
//
// The bot plays faster than real time: the page's clock (performance.now, which the program's
// frame time comes from) runs CLOCK_RATE times as fast, so a slide, a car's drive round the lot
// and a page's animation take a quarter of their time. A frame's step stays within what the
// game allows (0.1 s), which is what a slow phone's frames give it: 60 frames a second here are
// 15 a second of game time.
// tools/measure_web.mjs memory prints the same samples for docs/performance.md.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { errorsIn, waitForConsole, waitForRunning } from '../../web/testing.mjs';
import { flickCar, pagePoint, probe, waitForProbe } from './game_touch.mjs';
import { PHONE, openGame, serveGame, solution } from './test_e2e.mjs';

const LEVELS = 10;
const MAX_GROWTH = 1.5;
const WARM_UP = 6;
// What the heap in use may grow by after the warm-up: the lots of levels 6 to 10 differ by a few
// cars, and a picture or model first met is kept (0.3 MB here; a leak of 160 KB a level fails).
const IN_USE_SLACK = 512 * 1024;
// Meshes (a buffer and a vertex array each) first drawn after the warm-up: a car of a colour the
// first lots did not draw. A mesh made again for every level fails.
const NEW_MESHES = 3;
const MESH_KINDS = ['Buffer', 'VertexArray'];
export const CLOCK_RATE = 4;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const levelTable = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'assets', 'Level', 'levels.json');
const carsOf = (level) => JSON.parse(readFileSync(levelTable, 'utf8')).levels.find((l) => l.level === level).cars;

// Runs in the page before its scripts: the fast clock, and a count of the WebGL objects alive in
// the game's context (the canvas #canvas; the picture decoder's own context is left out).
function pageHooks(startRate) {
  const real = performance.now.bind(performance);
  let rate = startRate;
  let from = real();
  let fromReal = from;
  performance.now = () => from + (real() - fromReal) * rate;
  // The clock goes on from where it is at the new rate.
  window.unparkClockRate = (r) => {
    from = performance.now();
    fromReal = real();
    rate = r;
  };
  const alive = {};
  const game = (gl) => gl.canvas && gl.canvas.id === 'canvas';
  for (const kind of ['Buffer', 'Framebuffer', 'Program', 'Query', 'Renderbuffer', 'Sampler', 'Shader', 'Texture', 'TransformFeedback', 'VertexArray']) {
    const proto = WebGL2RenderingContext.prototype;
    const create = proto['create' + kind];
    const remove = proto['delete' + kind];
    const live = (alive[kind] = new Set());
    proto['create' + kind] = function (...args) {
      const made = create.apply(this, args);
      if (made && game(this)) live.add(made);
      return made;
    };
    proto['delete' + kind] = function (object, ...args) {
      live.delete(object);
      return remove.call(this, object, ...args);
    };
  }
  window.unparkGlObjects = () => Object.fromEntries(Object.entries(alive).map(([kind, set]) => [kind, set.size]));
}

/// What the tab holds now: { heap (the C++ heap's top), inUse (of it), js, total } in bytes, and
/// gl: the game's live WebGL objects by kind.
export async function memoryNow(page, cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  const { metrics } = await cdp.send('Performance.getMetrics');
  const js = metrics.find((m) => m.name === 'JSHeapUsedSize').value;
  const [inUse, heap] = (await probe(page)).heap;
  const gl = await page.evaluate(() => window.unparkGlObjects());
  return { heap, inUse, js, total: heap + js, gl };
}

const advertShowing = (page) => page.evaluate(() => {
  const advert = document.getElementById('advert');
  return !!advert && advert.className === 'on';
});

// A button of the top panel that takes presses and stood still between two probes (panels
// slide and scale in), or null.
function stillButton(before, after, test) {
  const now = after.buttons.find((b) => test(b.name) && b.interactable);
  if (!now) return null;
  const was = before.buttons.find((b) => b.name === now.name);
  return was && was.at[0] === now.at[0] && was.at[1] === now.at[1] && was.size[0] === now.size[0] ? now : null;
}

async function tap(page, button) {
  const at = await pagePoint(page, button.at);
  await page.touchscreen.tap(at.x, at.y);
}

// Which button a player takes on each page that can stand between two levels, first choice first:
// the calendar closes, the won page declines the theme offer and goes on, the skin page leaves,
// the chest room opens chests until its way out shows.
const WAY_ON = {
  SignPage: [(n) => n === 'homePageBtn'],
  WinPage: [(n) => n === 'giveUpBtn', (n) => n === 'closeBtn'],
  SkinPage: [(n) => n === 'exitBtn'],
  TreasurePage: [(n) => n === 'exitBtn', (n) => /^Chest\d$/.test(n)],
};

/// Takes the pages a player meets until the home page stands alone with level `level` built.
async function onToLevel(page, level) {
  const until = Date.now() + 90000;
  let before = await probe(page);
  for (;;) {
    await sleep(150);
    if (await advertShowing(page)) continue;  // the stand-in ends by itself (?adSeconds)
    const now = await probe(page);
    const top = now.panels[now.panels.length - 1];
    // The level's own lot: the won level's cars can still be there, counted out, for a moment.
    const fresh = now.cars.length === carsOf(level) && now.cars.every((c) => !c.isInRoad && !c.isPass);
    if (now.panels.join() === 'HomePage' && now.level === level && fresh) return;
    assert.notEqual(top, 'LosePage', `level ${level - 1} was lost`);
    if (Date.now() > until) throw new Error(`not on to level ${level} within 90 s; last probe: ${JSON.stringify(now)}`);
    for (const test of WAY_ON[top] || []) {
      const button = stillButton(before, now, test);
      if (button) {
        await tap(page, button);
        break;
      }
    }
    before = now;
  }
}

// Polls until two probes in a row show every car where it was and none moving (the camera may
// still be settling on a new lot); returns the last.
async function stillScene(page, what) {
  let last = null;
  return waitForProbe(page, (p) => {
    const still = last && p.cars.length === last.cars.length && p.cars.every((c, i) => !c.moving && c.at[0] === last.cars[i].at[0] && c.at[1] === last.cars[i].at[1]);
    last = p;
    return still;
  }, { what: `${what}: a still scene`, everyMs: 50 });
}

/// Plays the recorded solution of the level on screen, each flick played out before the next;
/// a flick across the pedestrian's path waits until she is clear of it.
async function playLevel(page, level) {
  let still = null;  // the scene as the last flick left it
  for (const { car, move, crossesPath } of solution(level)) {
    const what = `level ${level}, car ${car} ${move}`;
    // A flick while a page is still fading in (or out) is not taken: flick again, as a player would.
    for (let attempt = 1; ; attempt++) {
      // The pedestrian is clear for a second and a half of her walk (game time), and the round
      // trips from the probe that says so to the touch take real time: until the slide has
      // begun, the clock runs at the real rate.
      if (crossesPath) {
        await page.evaluate(() => window.unparkClockRate(1));
        await waitForProbe(page, (p) => p.cars.some((c) => c.index === car && c.clear), { what: `${what}: the pedestrian clear`, everyMs: 50 });
        still = null;
      }
      if (!still) still = await stillScene(page, what);
      const from = still.cars.find((c) => c.index === car);
      // A slide starts at the first pixel of a drag: two steps of the finger do.
      await flickCar(page, car, move, { seen: still, steps: 2 });
      if (crossesPath) await page.evaluate((rate) => window.unparkClockRate(rate), CLOCK_RATE);
      still = await stillScene(page, what);
      const to = still.cars.find((c) => c.index === car);
      if (!to || to.isInRoad || to.isPass || to.at[0] !== from.at[0] || to.at[1] !== from.at[1]) break;
      assert.ok(attempt < 3, `${what}: three flicks moved nothing; last probe: ${JSON.stringify(still)}`);
    }
  }
}

/// Wins levels 1..levels in one page from a fresh start; after each win (once the next level is
/// on the home page) calls sample(level). Returns the page's log.
export async function levelBot(context, url, levels, sample) {
  await context.addInitScript(pageHooks, CLOCK_RATE);
  const { page, log } = await openGame(context, url + '?adSeconds=0.2');
  await waitForConsole(log, /HomePage>>Enter/, { timeoutMs: 60000 });
  await waitForRunning(page);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  for (let level = 1; level <= levels; level++) {
    try {
      await onToLevel(page, level);
      await playLevel(page, level);
      await onToLevel(page, level + 1);
    } catch (e) {
      const tail = log.slice(-15).map((m) => `  ${m.type}: ${m.text}`).join('\n');
      e.message += `\nthe page's last lines:\n${tail}`;
      throw e;
    }
    await sample(level, await memoryNow(page, cdp));
  }
  return log;
}

const mb = (b) => (b / 1e6).toFixed(1);
const glLine = (gl) => Object.entries(gl).filter(([, n]) => n > 0).map(([kind, n]) => `${kind} ${n}`).join(', ');

export const tests = [
  {
    name: `after ${LEVELS} levels the tab holds what it held after ${WARM_UP}, and at most ${MAX_GROWTH}x what it held after one`,
    async run({ browser, build }) {
      const server = await serveGame(build);
      const context = await browser.newContext(PHONE);
      try {
        const samples = [];
        const log = await levelBot(context, server.url, LEVELS, (level, m) => samples.push({ level, ...m }));
        const peak = (n) => Math.max(...samples.slice(0, n).map((s) => s.total));
        console.log(`     after levels 1..${LEVELS}, MB (C++ heap top/in use + js): ${samples.map((s) => `${mb(s.heap)}/${mb(s.inUse)}+${mb(s.js)}`).join(' ')}`);
        console.log(`     WebGL objects after level ${WARM_UP}: ${glLine(samples[WARM_UP - 1].gl)}; after level ${LEVELS}: ${glLine(samples[LEVELS - 1].gl)}`);
        const warm = samples[WARM_UP - 1];
        const end = samples[LEVELS - 1];
        assert.ok(peak(LEVELS) <= MAX_GROWTH * peak(1), `peak ${mb(peak(LEVELS))} MB after ${LEVELS} levels, ${mb(peak(1))} MB after one`);
        for (const kind of Object.keys(end.gl)) {
          const allowed = warm.gl[kind] + (MESH_KINDS.includes(kind) ? NEW_MESHES : 0);
          assert.ok(end.gl[kind] <= allowed, `${end.gl[kind]} WebGL ${kind} objects alive after level ${LEVELS}, ${warm.gl[kind]} after level ${WARM_UP}`);
        }
        assert.ok(end.inUse <= warm.inUse + IN_USE_SLACK, `C++ heap in use ${mb(end.inUse)} MB after level ${LEVELS}, ${mb(warm.inUse)} MB after level ${WARM_UP}`);
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
        await server.close();
      }
    },
  },
];
