// Touching the game like a player: where things are comes from the game's probe (unpark_probe,
// game/driver/web_probe.cpp), the touches are real touch events in Chromium.

/// What the game shows now: { screen, level, coin, panels, cars, buttons }, points in drawable
/// pixels from the bottom-left.
export async function probe(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall('unpark_probe', 'string', [], [])));
}

/// Polls the probe every everyMs until test(probe) holds; returns that probe. Fails after
/// timeoutMs with the last one seen.
export async function waitForProbe(page, test, { timeoutMs = 30000, what = 'the probe condition', everyMs = 100 } = {}) {
  const until = Date.now() + timeoutMs;
  let last = null;
  for (;;) {
    last = await probe(page);
    if (test(last)) return last;
    if (Date.now() > until) throw new Error(`${what} did not come within ${timeoutMs} ms; last probe: ${JSON.stringify(last)}`);
    await new Promise((r) => setTimeout(r, everyMs));
  }
}

/// A drawable pixel (origin bottom-left) as a page point in CSS pixels.
export async function pagePoint(page, [x, y]) {
  return page.evaluate(([x, y]) => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { x: r.left + (x * r.width) / c.width, y: r.top + ((c.height - y) * r.height) / c.height };
  }, [x, y]);
}

const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));

/// Taps the active button named name on the top panel, by touch, once it takes presses and has
/// stopped moving (panels slide and scale in).
export async function tapButton(page, name) {
  let last = null;
  const found = await waitForProbe(
    page,
    (p) => {
      const b = p.buttons.find((b) => b.name === name);
      const still = b && b.interactable && last && b.at[0] === last.at[0] && b.at[1] === last.at[1] && b.size[0] === last.size[0];
      last = b;
      return still;
    },
    { what: `a still button ${name}` },
  );
  const button = found.buttons.find((b) => b.name === name);
  const at = await pagePoint(page, button.at);
  await page.touchscreen.tap(at.x, at.y);
}

const DIRECTIONS = { up: [0, -1], down: [0, 1], left: [-1, 0], right: [1, 0] };

/// A finger pressed at `from` (page point), drawn `distance` CSS pixels towards `direction`
/// (up, down, left, right on the screen) over `steps` frames, and lifted.
export async function touchDrag(page, from, direction, distance = 60, steps = 5) {
  const [dx, dy] = DIRECTIONS[direction];
  const cdp = await page.context().newCDPSession(page);
  try {
    const touch = (type, x, y) =>
      cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
    await touch('touchStart', from.x, from.y);
    await nextFrame(page);
    for (let i = 1; i <= steps; i++) {
      await touch('touchMove', from.x + (dx * distance * i) / steps, from.y + (dy * distance * i) / steps);
      await nextFrame(page);
    }
    await touch('touchEnd');
    await nextFrame(page);
  } finally {
    await cdp.detach();
  }
}

/// Flicks car index `car` of the current level towards `direction`, by touch on its centre (as
/// `seen`, a probe taken since the cars last moved, or a fresh one), drawn over `steps` frames.
export async function flickCar(page, car, direction, { seen = null, steps = 5 } = {}) {
  const p = seen || (await probe(page));
  const found = p.cars.find((c) => c.index === car);
  if (!found) throw new Error(`no car ${car} in ${JSON.stringify(p.cars)}`);
  await touchDrag(page, await pagePoint(page, found.at), direction, 60, steps);
}
