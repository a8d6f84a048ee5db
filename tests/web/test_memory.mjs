// The tab's memory stays flat over a session: the browser's level bot wins levels 1..10 in one
// page by touch, as a player would (the recorded solutions of assets/Level/levels.json, and
// every page a win leads to), and what the tab holds after the tenth level is within 1.5x of
// what it held after the first.
//
// What the tab holds: the game's C++ heap up to its top (the heap only grows, so its top is the
// most it has ever held; the probe reports it) plus the JavaScript heap after a collection, from
// the DevTools protocol's metrics. The peak after N levels is the largest of the samples taken
// after levels 1..N. (The wasm memory's own size says little: it starts at 16 MB, more than the
// game uses.)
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

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const levelTable = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'assets', 'Level', 'levels.json');
const carsOf = (level) => JSON.parse(readFileSync(levelTable, 'utf8')).levels.find((l) => l.level === level).cars;

/// What the tab holds now, in bytes: { heap (the C++ heap's top), inUse (of it), js, total }.
export async function memoryNow(page, cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  const { metrics } = await cdp.send('Performance.getMetrics');
  const js = metrics.find((m) => m.name === 'JSHeapUsedSize').value;
  const [inUse, heap] = (await probe(page)).heap;
  return { heap, inUse, js, total: heap + js };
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
  }, { what: `${what}: a still scene` });
}

/// Plays the recorded solution of the level on screen, each flick played out before the next;
/// a flick across the pedestrian's path waits until she is clear of it.
async function playLevel(page, level) {
  for (const { car, move, crossesPath } of solution(level)) {
    const what = `level ${level}, car ${car} ${move}`;
    // A flick while a page is still fading in (or out) is not taken: flick again, as a player would.
    for (let attempt = 1; ; attempt++) {
      if (crossesPath) await waitForProbe(page, (p) => p.cars.some((c) => c.index === car && c.clear), { what: `${what}: the pedestrian clear` });
      const from = (await stillScene(page, what)).cars.find((c) => c.index === car);
      await flickCar(page, car, move);
      const to = (await stillScene(page, what)).cars.find((c) => c.index === car);
      if (!to || to.isInRoad || to.isPass || to.at[0] !== from.at[0] || to.at[1] !== from.at[1]) break;
      assert.ok(attempt < 3, `${what}: three flicks moved nothing`);
    }
  }
}

/// Wins levels 1..levels in one page from a fresh start; after each win (once the next level is
/// on the home page) calls sample(level). Returns the page's log.
export async function levelBot(context, url, levels, sample) {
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

export const tests = [
  {
    name: `the tab holds at most ${MAX_GROWTH}x after ${LEVELS} levels what it held after one`,
    async run({ browser, build }) {
      const server = await serveGame(build);
      const context = await browser.newContext(PHONE);
      try {
        const samples = [];
        const log = await levelBot(context, server.url, LEVELS, (level, m) => samples.push({ level, ...m }));
        const peak = (n) => Math.max(...samples.slice(0, n).map((s) => s.total));
        const mb = (b) => (b / 1e6).toFixed(1);
        console.log(`     after levels 1..${LEVELS}, MB (C++ heap + js): ${samples.map((s) => `${mb(s.heap)}+${mb(s.js)}`).join(' ')}`);
        assert.ok(peak(LEVELS) <= MAX_GROWTH * peak(1), `peak ${mb(peak(LEVELS))} MB after ${LEVELS} levels, ${mb(peak(1))} MB after one`);
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
        await server.close();
      }
    },
  },
];
