#!/usr/bin/env python3
"""Writes the level images assets/Level/<n>.png, their record assets/Level/levels.json, and the
small fixture levels for the game's tests (tests/game/fixtures/Level).

Levels 1..3 are drawn by hand (one free car, a blocker, a car that must move twice). Every later
level is built to a brief from the difficulty curve (lot size, cars, how many cars must make way
and come back, whether a wrong flick may trap the player, scenery, a pedestrian; see curve()) by
a seeded generator: it places the manoeuvre of a car that must make way (GADGET) once per extra
flick wanted, then the trap (trap_pieces: a car the pedestrian boxes in when it parks on her
path) or a straight path, a car that has to cross her path, railings, and then cars and scenery
one at a time, each the best of a few tries that the solver proves winnable and fair (she can
always be waited out, and parking on her path never wins faster). When a brief cannot be met,
a bigger lot is tried, then the nearest lighter brief, and docs/levels.md says so. Each level
has its own seed, so the output is the same on every run, in parallel or not.

levels.json records each level's size, cars, the cells of the pedestrian's path, fewest flicks,
reachable positions, dead ends, one shortest solution as (car index, direction) pairs with the
flicks that cross the pedestrian's path marked, and a trap (a first flick into a dead end,
parking on her path where it can) where there is one.

    tools/content/make_levels.py            write levels 1..105, levels.json, docs/levels.md and the fixtures
    tools/content/make_levels.py --check    solve the shipped images again and compare
    tools/content/make_levels.py --doc      write docs/levels.md again from levels.json
"""

import argparse
import copy
import json
import multiprocessing
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from levels import MAX_SIDE, RED, SHIPPED_LEVELS, WHITE, Lot, Solver, direction_name, lot_png, pedestrian_problems, read_lot  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
LEVEL_DIR = os.path.join(ROOT, "assets", "Level")
FIXTURE_DIR = os.path.join(ROOT, "tests", "game", "fixtures", "Level")

# Flat, opaque car colours: each car of a level takes its own.
PALETTE = [(30, 144, 255), (50, 205, 50), (255, 165, 0), (148, 0, 211), (0, 206, 209), (255, 20, 147),
           (255, 215, 0), (139, 69, 19), (0, 128, 128), (128, 128, 0), (70, 130, 180), (210, 105, 30),
           (154, 205, 50), (106, 90, 205), (199, 21, 133), (64, 224, 208), (220, 20, 60), (0, 100, 0)]
BLACK_CELL = (0, 0, 0, 255)

# The search's bound on reachable positions: larger lots are rejected rather than proven slowly.
STATE_LIMIT = 12000
# Tries per car or piece of scenery added, and builds per level.
TRIES = 8
ATTEMPTS = 8
# Levels built at once (one process each).
WORKERS = 6


class Brief:
    """What one level should be: lot size, cars, how many extra flicks its cars must make (cars
    that make way and come back), whether a wrong flick may trap the player (a car that parks on
    the pedestrian's path and is boxed in by her), scenery inside the lot, and where the
    pedestrian walks ("" for nobody, "row", "column", or "corner" for a path that turns)."""

    def __init__(self, width, height, cars, extra=0, trap=False, scenery=0, railings=2, path="", note=""):
        self.width, self.height, self.cars = width, height, cars
        self.extra, self.trap, self.scenery, self.railings = extra, trap, scenery, railings
        self.path = "corner" if trap else path
        self.note = note


def lot_size(cars, extra=0, wave=0, trap=False):
    """A portrait lot: width 6 to 10 by the number of cars, height up to 16; later waves leave
    more room round the cars (bigger lots, longer slides). A lot with a car that must make way
    or a trap is at least 8 x 11 (the room the manoeuvre takes), with both 16 high, with two cars
    that must make way 10 x 16."""
    width = 6 if cars <= 5 else 7 if cars <= 7 else 8 if cars <= 10 else 9 if cars <= 12 else 10
    fill = 0.52 - 0.012 * wave
    height = max(width + (3 if extra else 2), min(MAX_SIDE, round(cars * 6 / fill / width) + 1))
    if extra or trap:
        width = max(width, 8)
    if extra and trap:
        height = MAX_SIDE
    if extra >= 2:
        width, height = 10, MAX_SIDE
    return width, height


def curve():
    """The briefs of levels 4..105: two more teaching levels, then ten waves of ten. Within a
    wave the levels rise to a peak at its ninth level; the tenth is a relief level, small and
    direct. Each wave starts a little above the one before; from the third wave on a wrong flick
    can trap the player, from the sixth on most levels have such a trap."""
    briefs = {}
    # Teaching: level 1 one free car, 2 a blocker, 3 a car that must move twice; 4 and 5 put them
    # together.
    briefs[4] = Brief(6, 8, 4, railings=2, scenery=1, note="two blockers deep")
    briefs[5] = Brief(8, 11, 5, extra=1, railings=2, scenery=1, note="make way, come back")
    for k in range(10):
        for j in range(10):
            n = 6 + 10 * k + j
            if j == 9:
                cars = 3 + k // 3
                w, h = lot_size(cars)
                briefs[n] = Brief(w, h, cars, railings=1, scenery=k // 4, note="relief")
                continue
            # One car that makes way and comes back per level; two do not fit a lot of 10 x 16
            # with their ways out clear of each other.
            if k == 0:
                extra = 1 if j >= 5 else 0
            elif k < 3:
                extra = 1 if j >= 3 else 0
            else:
                extra = 1 if j >= 1 else 0
            trap = (k >= 2 and 4 <= j <= 8) or (k >= 5 and j >= 1)
            cars = min(12, 4 + k // 2 + (j * (4 + k // 2) + 4) // 8 + (1 if j == 8 else 0))
            cars = max(cars, 4 * extra + trap + 1)
            w, h = lot_size(cars, extra, k, trap)
            if trap:
                h = max(h, 12)
            path = ""
            if not trap and n >= 9 and j % 3 == 0:
                # A car that must cross a column path lies across it, three cells long: too wide
                # for a narrow lot with scenery at its back.
                path = "row" if (n // 3) % 2 or w < 8 else "column"
            briefs[n] = Brief(w, h, cars, extra=extra, trap=trap, scenery=min(4, 1 + k // 3 + j // 4) if k else j // 5,
                              railings=2 + k // 3, path=path, note="peak" if j == 8 else "")
    return briefs


def teaching_levels():
    """Levels 1..3, drawn by hand: each shows one idea of the game."""
    c = [p + (255,) for p in PALETTE]
    out = {}
    # 1: one car, nothing in its way.
    p = {(0, y): WHITE for y in (2, 3, 4)}
    p.update({(x, y): c[0] for x in (2, 3) for y in (3, 4, 5)})
    p[(5, 7)] = WHITE
    out[1] = (6, 8, p)
    # 2: a car held by a railing below and a car across its way above: the blocker goes first.
    p = {(2, 0): WHITE, (3, 0): WHITE, (5, 7): WHITE}
    p.update({(x, y): c[0] for x in (2, 3) for y in (1, 2, 3)})
    p.update({(x, y): c[1] for x in (1, 2, 3) for y in (5, 6)})
    out[2] = (6, 8, p)
    # 3: a car that must make way and come back: the long car across the way of the car held
    # by the railing slides aside, lets it out, waits for the cars that hold its own way to leave,
    # and comes back out.
    cars, white = place_gadget(True, False, False, 0, 0)
    p = {c: WHITE for c in white}
    for k, cells in enumerate(cars):
        p.update({cell: c[k] for cell in cells})
    p[(7, 10)] = WHITE
    out[3] = (8, 11, p)
    return out


# ---- the generator ----

def car_cells(axis, lane, pos, length):
    if axis == "Z":
        return [(lane + dx, pos + k) for k in range(length) for dx in (0, 1)]
    return [(pos + k, lane + dy) for k in range(length) for dy in (0, 1)]


# A car that must make way and come back, in a box of 10 x 8 cells: car "y" is held below by
# scenery and must leave upwards through "x"; "x" cannot leave (a stopper on its right, "w" on its
# left), but it can slide right far enough to open the way; then "q" (freed by y) and "w" (freed
# by q) leave, and x comes back out to the left. Cars are (axis, x, y, length), the pieces of
# scenery (x, y). A 2 x 2 block is always a car along z (it spans two columns), so every car of
# the gadget is three or four long and stays what it is when the box is turned. The generator
# turns and mirrors the box.
GADGET = {
    "cars": [("Z", 4, 1, 3), ("X", 4, 4, 3), ("Z", 2, 3, 4), ("X", 1, 1, 3)],
    "white": [(4, 0), (5, 0), (0, 1), (2, 7), (9, 4)],
    "size": (10, 8),
}


def place_gadget(transpose, fx, fy, ox, oy):
    """The gadget's (car cells, scenery cells) turned, mirrored and moved to (ox, oy)."""
    bw, bh = GADGET["size"]

    def at(x, y):
        if fx:
            x = bw - 1 - x
        if fy:
            y = bh - 1 - y
        if transpose:
            x, y = y, x
        return ox + x, oy + y
    cars = []
    for axis, x, y, length in GADGET["cars"]:
        lane, pos = (x, y) if axis == "Z" else (y, x)
        cars.append([at(*c) for c in car_cells(axis, lane, pos, length)])
    return cars, [at(*c) for c in GADGET["white"]]


def gadget_pieces(rng, lot_w, lot_h):
    """The gadget turned and mirrored at random and placed at a random spot, or None when it does
    not fit."""
    bw, bh = GADGET["size"]
    transpose = rng.random() < 0.5
    fx, fy = rng.random() < 0.5, rng.random() < 0.5
    tw, th = (bh, bw) if transpose else (bw, bh)
    if tw > lot_w or th > lot_h:
        transpose = not transpose
        tw, th = th, tw
        if tw > lot_w or th > lot_h:
            return None
    return place_gadget(transpose, fx, fy, rng.randrange(0, lot_w - tw + 1), rng.randrange(0, lot_h - th + 1))


def trap_pieces(rng, lot_w, lot_h):
    """A trap: the pedestrian's path turns a corner into the lane of car K. Flicked the right way,
    K leaves without meeting her; flicked the wrong way, it runs down her path and parks on it
    against a piece of scenery, she walks up behind it and waits there, and K can no longer back
    out without running into her. Drawn for K along z in a box, then turned, mirrored and placed
    at a random spot of the lot: (K's cells, scenery cells, path cells in walking order), or None
    when it does not fit."""
    transpose = rng.random() < 0.5
    fx, fy = rng.random() < 0.5, rng.random() < 0.5
    cw, ch = (lot_h, lot_w) if transpose else (lot_w, lot_h)
    length = rng.choice((2, 3))
    leg_across = rng.randint(3, 5)           # her path's run across K's lane, from the corner
    below = rng.randrange(length)            # her path ends that far above K's parked end
    above = rng.randint(1, 3)                # path cells between K parked and the corner
    gap = rng.randrange(2)                   # rows between the corner and K at the start
    # In the box: K's other column is x = 0, her path comes down x = 1; the scenery piece that
    # stops K is at (0, 0), so K parks on rows 1 .. length.
    bw, bh = 2 + leg_across, 1 + length + above + 1 + gap + length
    if bw > cw or bh > ch:
        return None
    ox, oy = rng.randrange(cw - bw + 1), rng.randrange(ch - bh + 1)
    corner = length + above
    k_from = corner + 1 + gap

    def at(x, y):
        x, y = ox + x, oy + y
        if fx:
            x = cw - 1 - x
        if fy:
            y = ch - 1 - y
        return (y, x) if transpose else (x, y)
    k_cells = [at(x, y) for x in (0, 1) for y in range(k_from, k_from + length)]
    path = [at(1, y) for y in range(1 + below, corner + 1)] + [at(1 + k, corner) for k in range(1, leg_across + 1)]
    if corner - below < 3:
        return None  # she needs three cells of the leg to stand clear of cars crossing it
    return k_cells, [at(0, 0)], path


def full_lot(brief, pix):
    """The Lot the level builder would read from pix (the far corner marked so the lot has its
    full size)."""
    w, h = brief.width, brief.height
    full = {(x, y): BLACK_CELL for x in range(w) for y in range(h)}
    full.update(pix)
    return Lot(w, h, full)


def judge(brief, pix):
    """(score, record of the solve, lot) of a winnable lot the player can always time, else None:
    no flick meets the pedestrian where she cannot be waited out, and parking on her path never
    wins faster."""
    lot = full_lot(brief, pix)
    if lot.problems():
        return None
    r = Solver(lot).solve(limit=STATE_LIMIT)
    if r is None or r["minMoves"] is None or r["unsafeMoves"] or r["parkedShorter"]:
        return None
    if lot.red and pedestrian_problems(lot):
        return None
    extra = r["minMoves"] - len(lot.cars)
    share = r["deadEnds"] / r["states"]
    score = 100 * min(extra, brief.extra) - 100 * max(0, extra - brief.extra - 1)
    score += (40 + 100 * min(share, 0.4)) if r["deadEnds"] else (-200 if brief.trap else 0)
    if lot.red:
        score += 0 if r["pathAvoidable"] else 60
        score += 10 * min(3, sum(r["crossing"]))
    # More flicks is harder; a lot with many more positions is rather looser, and slow to prove.
    score += r["minMoves"] - 0.004 * max(0, r["states"] - 5000)
    return score, r, lot


def plan_path(brief, rng):
    """A straight path through the lot's inside, long enough for her to step clear of any lane."""
    w, h = brief.width, brief.height
    if brief.path == "row":
        y = rng.randrange(2, h - 2)
        n = rng.randint(max(5, w - 3), w - 1)
        x0 = rng.randrange(0, w - n + 1)
        return [(x0 + k, y) for k in range(n)]
    if brief.path == "column":
        x = rng.randrange(2, w - 2)
        n = rng.randint(5, min(h - 2, 8))
        y0 = rng.randrange(1, h - n)
        return [(x, y0 + k) for k in range(n)]
    return []


def runs_along(axis, lane, path):
    """Whether a car of that axis in that lane would lie along her path (two path cells next to
    each other along its axis inside its lanes)."""
    cells = set(path)
    lanes = (lane, lane + 1)
    for x, y in path:
        if axis == "Z" and x in lanes and (x, y + 1) in cells:
            return True
        if axis == "X" and y in lanes and (x + 1, y) in cells:
            return True
    return False


def random_car(brief, rng, pix, color, path):
    """A car at a random free spot (not lying along the path), or None."""
    w, h = brief.width, brief.height
    for _ in range(60):
        length = rng.choices((2, 3, 4), weights=(3, 5, 3))[0]
        axis = "Z" if length == 2 else rng.choice(("X", "Z"))
        if axis == "Z":
            lane, pos = rng.randrange(0, w - 1), rng.randrange(0, h - length + 1)
        else:
            lane, pos = rng.randrange(0, h - 1), rng.randrange(0, w - length + 1)
        if path and runs_along(axis, lane, path):
            continue
        cells = car_cells(axis, lane, pos, length)
        if any(c in pix for c in cells):
            continue
        out = dict(pix)
        for c in cells:
            out[c] = color
        return out
    return None


def crossing_car(brief, rng, pix, color, path):
    """A car whose only way out crosses her path: it stands across the path, a cell or more off
    it, with a piece of scenery (or a railing) at its back. None when none fits."""
    w, h = brief.width, brief.height
    cells_on_path = set(path)
    for _ in range(60):
        x, y = rng.choice(path)
        # Across the path: along z where she walks along x there, and the other way round.
        along_x = (x + 1, y) in cells_on_path or (x - 1, y) in cells_on_path
        axis = "Z" if along_x else "X"
        length = rng.choice((2, 3)) if axis == "Z" else 3
        lane = (x - rng.randrange(2)) if axis == "Z" else (y - rng.randrange(2))
        limit_across, limit_along = (w, h) if axis == "Z" else (h, w)
        if lane < 0 or lane + 1 >= limit_across or runs_along(axis, lane, path):
            continue
        at = y if axis == "Z" else x
        gap = rng.randint(1, 3)
        if rng.random() < 0.5:
            pos, back = at + gap, at + gap + length      # past the path; held from behind further on
        else:
            pos, back = at - gap - length + 1, at - gap - length
        if pos < 0 or pos + length > limit_along or not 0 <= back < limit_along:
            continue
        cells = car_cells(axis, lane, pos, length)
        stopper = (lane + rng.randrange(2), back) if axis == "Z" else (back, lane + rng.randrange(2))
        if any(c in pix for c in cells) or stopper in pix or stopper in cells_on_path:
            continue
        out = dict(pix)
        for c in cells:
            out[c] = color
        out[stopper] = WHITE
        return out
    return None


def attempt(brief, rng):
    """One build: the gadgets, the trap or the path, railings, then cars and scenery added one at a
    time, each the best of a few tries that keeps the lot winnable and safe. None when it gets
    stuck."""
    w, h = brief.width, brief.height
    pix = {(w - 1, h - 1): WHITE}  # the lot's extent is set by its farthest non-black cell
    placed = 0
    path = []
    best = judge(brief, pix)
    if best is None:
        return None
    # The gadgets, each kept only where it works in this lot (it adds its extra flick).
    for _ in range(brief.extra):
        if placed + 4 > brief.cars:
            break
        for _ in range(25):
            g = gadget_pieces(rng, w, h)
            if g is None:
                break
            cars, white = g
            if any(c in pix and pix[c] != WHITE for c in white) or any(c in pix for cc in cars for c in cc):
                continue
            cand = dict(pix)
            for c in white:
                cand[c] = WHITE
            for k, cc in enumerate(cars):
                for c in cc:
                    cand[c] = PALETTE[placed + k] + (255,)
            j = judge(brief, cand)
            if j and j[1]["minMoves"] - len(j[2].cars) > best[1]["minMoves"] - len(best[2].cars):
                pix, best, placed = cand, j, placed + 4
                break
    floor = best[1]["minMoves"] - len(best[2].cars)
    if floor < min(brief.extra, brief.cars // 4):
        return None
    # The trap: a car, a piece of scenery and the whole path, kept where the extra flicks stay.
    if brief.trap:
        judged = 0
        for _ in range(400):
            t = trap_pieces(rng, w, h)
            if t is None:
                continue
            k_cells, white, cells = t
            if any(c in pix for c in k_cells + cells) or any(pix.get(c, WHITE) != WHITE for c in white):
                continue
            judged += 1
            if judged > 30:
                break
            cand = dict(pix)
            cand.update({c: RED for c in cells})
            cand.update({c: WHITE for c in white})
            cand.update({c: PALETTE[placed] + (255,) for c in k_cells})
            j = judge(brief, cand)
            if j and j[1]["deadEnds"] and j[1]["minMoves"] - len(j[2].cars) >= floor:
                pix, best, path, placed = cand, j, cells, placed + 1
                break
        if not path:
            return None
    if brief.path and not path:
        for _ in range(80):
            cells = plan_path(brief, rng)
            if any(c in pix for c in cells):
                continue
            cand = dict(pix)
            cand.update({c: RED for c in cells})
            j = judge(brief, cand)
            if j and j[1]["minMoves"] - len(j[2].cars) >= floor:
                pix, best, path = cand, j, cells
                break
        if not path:
            return None

    def keeps(j):
        return j and j[1]["minMoves"] - len(j[2].cars) >= floor and (j[1]["deadEnds"] or not brief.trap)
    # A car whose only way out crosses her path, so that timing is part of the puzzle.
    if path and placed < brief.cars:
        for _ in range(30):
            cand = crossing_car(brief, rng, pix, PALETTE[placed] + (255,), path)
            if cand is None:
                continue
            j = judge(brief, cand)
            if keeps(j) and not j[1]["pathAvoidable"]:
                pix, best, placed = cand, j, placed + 1
                break
    # Railing runs along the border, each kept only when the lot stays as good.
    for _ in range(brief.railings):
        side = rng.choice(("left", "right", "bottom", "top"))
        n = rng.randint(2, 4)
        if side in ("left", "right"):
            x = 0 if side == "left" else w - 1
            y0 = rng.randrange(0, h - n + 1)
            cells = [(x, y0 + k) for k in range(n)]
        else:
            y = 0 if side == "bottom" else h - 1
            x0 = rng.randrange(0, w - n + 1)
            cells = [(x0 + k, y) for k in range(n)]
        if any(c in path for c in cells):
            continue
        cand = dict(pix)
        for c in cells:
            cand.setdefault(c, WHITE)
        j = judge(brief, cand)
        if keeps(j) and j[0] >= best[0] - 1:
            pix, best = cand, j
    scenery = 0
    while placed < brief.cars or scenery < brief.scenery:
        tries = []
        for _ in range(TRIES):
            if scenery < brief.scenery and (placed >= brief.cars or rng.random() < 0.3):
                c = (rng.randrange(1, w - 1), rng.randrange(1, h - 1))
                if c in pix:
                    continue
                cand = dict(pix)
                cand[c] = WHITE
                kind = "s"
            else:
                cand = random_car(brief, rng, pix, PALETTE[placed] + (255,), path)
                kind = "c"
                if cand is None:
                    continue
            j = judge(brief, cand)
            if keeps(j):
                tries.append((j[0], len(tries), kind, cand, j))
        if not tries:
            if placed >= brief.cars - 1 and scenery >= brief.scenery - 1:
                break  # close enough: the lot is full
            return None
        _, _, kind, pix, best = max(tries, key=lambda t: (t[0], -t[1]))
        if kind == "c":
            placed += 1
        else:
            scenery += 1
    return pix, best


def meets(brief, j):
    _, r, lot = j
    extra = r["minMoves"] - len(lot.cars)
    ok = extra >= brief.extra and bool(r["deadEnds"]) == brief.trap and len(lot.cars) >= brief.cars - 1
    return ok and (not lot.red or not r["pathAvoidable"])


def generate(args):
    index, brief = args
    rng = random.Random(7000 + index)
    best = None
    built = 0
    for k in range(ATTEMPTS):
        a = attempt(brief, rng)
        if a is None:
            continue
        built += 1
        pix, j = a
        key = (meets(brief, j), j[0])
        if best is None or key > best[0]:
            best = (key, pix, j)
        if best[0][0] or built >= 3:
            break
    if best is None or (best[1] and best[2][2].red and best[2][1]["pathAvoidable"]):
        return None  # a pedestrian nobody has to wait for is not wanted: a lighter brief instead
    return index, best[1], best[2][2], best[2][1], best[0][0]


def relaxed(brief):
    """The same brief, one demand lighter: a bigger lot first (16 high, then wider), then the
    extra flicks, then the trap, then the pedestrian, then a car less."""
    b = copy.copy(brief)
    if (b.extra or b.trap) and b.height < MAX_SIDE:
        b.height = MAX_SIDE
    elif (b.extra or b.trap) and b.width < 10:
        b.width += 1
    elif b.extra:
        b.extra -= 1
    elif b.trap:
        b.trap = False
        b.path = "row"
    elif b.path:
        b.path = ""
    else:
        b.cars -= 1
    return b


def generate_level(args):
    """Level index's lot: its brief, or the nearest lighter brief that can be met."""
    index, brief = args
    b = brief
    while True:
        r = generate((index, b))
        if r:
            return r[:4] + (r[4] and b is brief,)
        b = relaxed(b)


def record(n, lot, r, path):
    return {
        "level": n, "file": path, "width": lot.width, "height": lot.height, "cars": len(lot.cars),
        "lengths": [c.length for c in lot.cars], "railings": len(lot.white), "pedestrian": bool(lot.red),
        "pathCells": len(lot.red),
        "minMoves": r["minMoves"], "rounds": Solver(lot).rounds(), "states": r["states"],
        "deadEnds": r["deadEnds"], "crossings": r["crossings"],
        "trap": None if r["trap"] is None else {"car": r["trap"][0], "move": direction_name(lot.cars[r["trap"][0]], r["trap"][1])},
        "solution": [dict({"car": i, "move": direction_name(lot.cars[i], step)}, **({"crossesPath": True} if x else {}))
                     for (i, step), x in zip(r["solution"], r["crossing"])],
    }


# ---- the curve, for the designers ----

DOC_PATH = os.path.join(ROOT, "docs", "levels.md")

DOC_HEAD = """# Levels and their difficulty curve

The game shows the level images `assets/Level/1.png` .. `105.png` in order, then again from level
106 on. `tools/content/make_levels.py` makes all 105 (the image format and the solver are in
`tools/content/levels.py`), and the level bot (`tests/scenario/test_level_bot.cpp`) wins every
one of them in the game with the solution recorded in `assets/Level/levels.json`, waiting for the
pedestrian before each flick across her path; on every level with a trap it also plays the trap
and shows the car boxed in. This page is written by the same tool; the numbers are the solver's.

How the curve is built:

- **Teaching (1..5).** 1: one car, free. 2: a car held by a railing with a car across its way: the
  blocker goes first. 3: a car that must move twice: it slides aside to let a car out, then comes
  back out the other way once the cars that held that way are gone. 4 and 5 put these together.
- **Ten waves of ten (6..105).** Within a wave the levels rise (more cars, bigger lots, more
  cars that must make way and come back, scenery inside the lot, traps) to a peak at the wave's
  ninth level; the tenth is a relief level, small and direct. Each wave starts a little above the
  one before, and later waves leave more room round the cars.
- **Extra flicks** are flicks beyond one per car: cars that must make way and come back.
- **The pedestrian** walks her path back and forth. On every level with her, the lot cannot be
  emptied without crossing her path, so the player times those flicks; every level stays
  winnable by waiting until she has walked clear (one end of her path always runs three cells or
  more outside the lanes of any car that can meet it). She waits in front of a car that stands on
  her path, for as long as it stands there.
- **Dead ends** are reachable positions from which the lot can no longer be emptied (the restart
  button answers them); the share is of all reachable positions. Sliding cars alone never make
  one: a car that has slid can always slide back, and the solver has found no position of any
  lot, generated or random, from which a wrong flick of cars alone loses the level. The traps
  are the pedestrian's: her path turns a corner into the lane of a car; flicked the wrong way, the
  car runs down her path and parks on it against a piece of scenery, she walks up behind it and
  waits, and the car can no longer back out without running into her. From the third wave on
  such a trap is part of the peaks, from the sixth of nearly every level.
- Lots are 6 to 10 cells wide and up to 16 high: a car slides at most 15 cells in one flick, and
  the camera frames the lot with its road on a phone's portrait screen.
"""


def write_curve(records, briefs):
    lines = [DOC_HEAD]
    # The waves at a glance.
    lines.append("\n| wave | levels | cars | fewest flicks | levels with extra flicks | with dead ends | "
                 "with the pedestrian |\n|---|---|---|---|---|---|---|\n")
    groups = [("teaching", [r for r in records if r["level"] <= 5])]
    for k in range(10):
        groups.append((str(k + 1), [r for r in records if 6 + 10 * k <= r["level"] <= 15 + 10 * k]))
    for name, recs in groups:
        if not recs:
            continue
        lo, hi = recs[0]["level"], recs[-1]["level"]
        cars = [r["cars"] for r in recs]
        moves = [r["minMoves"] for r in recs]
        lines.append(f"| {name} | {lo}..{hi} | {min(cars)}..{max(cars)} | {min(moves)}..{max(moves)} | "
                     f"{sum(r['minMoves'] > r['cars'] for r in recs)} | {sum(r['deadEnds'] > 0 for r in recs)} | "
                     f"{sum(r['pedestrian'] for r in recs)} |\n")
    lines.append("\nEvery level (the bar is the fewest flicks):\n\n"
                 "| level | lot | cars | fewest flicks | extra | positions | dead ends | dead-end share | pedestrian | "
                 "wave | curve |\n|---|---|---|---|---|---|---|---|---|---|---|\n")
    for rec in records:
        n = rec["level"]
        b = briefs.get(n)
        extra = rec["minMoves"] - rec["cars"]
        wave = "teaching" if n <= 5 else f"{(n - 6) // 10 + 1}" + (f" ({b.note})" if b and b.note else "")
        if b and (extra < b.extra or bool(rec["deadEnds"]) != b.trap or rec["pedestrian"] != bool(b.path)
                  or rec["cars"] < b.cars):
            wave += ", lighter than its brief"
        share = rec["deadEnds"] / rec["states"]
        lines.append(f"| {n} | {rec['width']} x {rec['height']} | {rec['cars']} | {rec['minMoves']} | {extra} | "
                     f"{rec['states']} | {rec['deadEnds']} | {100 * share:.0f} % | {'yes' if rec['pedestrian'] else ''} | "
                     f"{wave} | `{'#' * rec['minMoves']}` |\n")
    with open(DOC_PATH, "w") as f:
        f.write("".join(lines))


# ---- fixtures for the game's tests ----

def fixtures():
    """Tiny lots that each show one thing; the README beside them says what to expect."""
    c0, c1 = PALETTE[0] + (255,), PALETTE[1] + (255,)
    out = {}
    # 1: one 2x2 car in the top-right corner of a 4 x 6 lot; it leaves with one flick either way.
    out[1] = (4, 6, {(x, y): c0 for x in (2, 3) for y in (4, 5)})
    # 2: a Z car of length 3 blocked downwards by a railing row and upwards by an X car of length 4.
    p = {(x, 0): WHITE for x in range(6)}
    p.update({(x, y): c0 for x in (2, 3) for y in (1, 2, 3)})
    p.update({(x, y): c1 for x in (1, 2, 3, 4) for y in (6, 7)})
    out[2] = (6, 8, p)
    # 3: a railing round the border with a two-cell gap at the top, one scenery cell inside.
    p = {}
    for x in range(6):
        for y in range(8):
            if x in (0, 5) or y in (0, 7):
                p[(x, y)] = WHITE
    del p[(2, 7)], p[(3, 7)]
    p[(4, 2)] = WHITE
    p.update({(x, y): c0 for x in (2, 3) for y in (4, 5)})
    out[3] = (6, 8, p)
    # 4: a red L path down the right edge and along the top; a car far from it, bottom-left.
    p = {(5, y): RED for y in (4, 5, 6, 7)}
    p[(4, 7)] = RED
    p.update({(x, y): c0 for x in (0, 1) for y in (0, 1)})
    out[4] = (6, 8, p)
    return out


def write_fixtures():
    os.makedirs(FIXTURE_DIR, exist_ok=True)
    lines = []
    for n, (w, h, pix) in sorted(fixtures().items()):
        data = lot_png(w, h, pix)
        with open(os.path.join(FIXTURE_DIR, f"{n}.png"), "wb") as f:
            f.write(data)
        lot = read_lot(data)
        r = Solver(lot).solve()
        entry = {"level": n, "xMax": lot.x_max, "yMax": lot.y_max,
                 "cars": [{"index": c.index, "carState": c.axis, "carLenth": c.length, "cells": sorted(c.cells)}
                          for c in lot.cars],
                 "white": sorted(lot.white), "path": lot.walk_path(), "minMoves": r["minMoves"]}
        lines.append(" " + json.dumps(entry, separators=(", ", ": ")))
    with open(os.path.join(FIXTURE_DIR, "fixtures.json"), "w") as f:
        f.write('{"fixtures": [\n' + ",\n".join(lines) + "\n]}\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="re-solve the shipped images and compare with levels.json")
    ap.add_argument("--doc", action="store_true", help="write docs/levels.md again from levels.json")
    args = ap.parse_args()
    if args.doc:
        with open(os.path.join(LEVEL_DIR, "levels.json")) as f:
            write_curve(json.load(f)["levels"], curve())
        return 0
    if args.check:
        with open(os.path.join(LEVEL_DIR, "levels.json")) as f:
            shipped = json.load(f)["levels"]
        bad = 0
        for rec in shipped:
            with open(os.path.join(LEVEL_DIR, f"{rec['level']}.png"), "rb") as f:
                lot = read_lot(f.read())
            r = Solver(lot).solve(limit=1000000)
            ok = (r and r["minMoves"] == rec["minMoves"] and r["deadEnds"] == rec.get("deadEnds")
                  and not r["unsafeMoves"])
            print(f"level {rec['level']}: {'ok' if ok else 'MISMATCH'} ({r and r['minMoves']} flicks)")
            bad += not ok
        return 1 if bad else 0
    os.makedirs(LEVEL_DIR, exist_ok=True)
    briefs = curve()
    made = {}
    for n, (w, h, pix) in teaching_levels().items():
        lot = full_lot(Brief(w, h, 0), pix)
        made[n] = (pix, lot, Solver(lot).solve(), True)
    # Each level has its own seed, so the parallel run gives the same levels as a serial one.
    with multiprocessing.Pool(min(len(briefs), os.cpu_count() or 1, WORKERS)) as pool:
        for n, pix, lot, r, ok in pool.imap_unordered(generate_level, sorted(briefs.items())):
            made[n] = (pix, lot, r, ok)
            print(f"level {n}: built{'' if ok else ' (short of its brief)'}", flush=True)
    records = []
    for n in sorted(made):
        if n > SHIPPED_LEVELS:
            stale = os.path.join(LEVEL_DIR, f"{n}.png")
            if os.path.exists(stale):
                os.remove(stale)
            continue
        pix, lot, r, ok = made[n]
        with open(os.path.join(LEVEL_DIR, f"{n}.png"), "wb") as f:
            f.write(lot_png(lot.width, lot.height, pix))
        records.append(record(n, lot, r, f"Level/{n}"))
        rec = records[-1]
        print(f"level {n}: {lot.width}x{lot.height}, {rec['cars']} cars, {rec['minMoves']} flicks, "
              f"{rec['deadEnds']} dead ends of {rec['states']} positions{', pedestrian' if lot.red else ''}"
              f"{'' if ok else ', SHORT OF ITS BRIEF'}")
    write_curve(records, briefs)
    with open(os.path.join(LEVEL_DIR, "levels.json"), "w") as f:
        json.dump({"levels": records}, f, indent=1)
        f.write("\n")
    write_fixtures()
    return 0


if __name__ == "__main__":
    sys.exit(main())
