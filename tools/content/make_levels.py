#!/usr/bin/env python3
"""Writes the level images assets/Level/<n>.png, their record assets/Level/levels.json, and the
small fixture levels for the game's tests (tests/game/fixtures/Level).

Each level is drawn by a seeded random generator to a brief (lot size, number of cars, how deep
the cars block each other, railings, scenery, a pedestrian) and kept only when the solver proves
it: winnable, no reachable dead end, and no flick that can ever sweep a cell of the pedestrian's
path (so the first pedestrians are harmless to meet). Of the candidates that pass, the hardest
within the brief is kept: the most rounds of "every car that can leave, leaves", the fewest cars
free at the start. levels.json records each level's size, cars, the
smallest number of flicks and one shortest solution as (car index, direction) pairs.

    tools/content/make_levels.py            write levels 1..10, levels.json and the fixtures
    tools/content/make_levels.py --check    solve the shipped images again and compare
"""

import argparse
import json
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from levels import RED, WHITE, Solver, direction_name, lot_png, read_lot  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
LEVEL_DIR = os.path.join(ROOT, "assets", "Level")
FIXTURE_DIR = os.path.join(ROOT, "tests", "game", "fixtures", "Level")

# Flat, opaque car colours: each car of a level takes its own.
PALETTE = [(30, 144, 255), (50, 205, 50), (255, 165, 0), (148, 0, 211), (0, 206, 209), (255, 20, 147),
           (255, 215, 0), (139, 69, 19), (0, 128, 128), (128, 128, 0), (70, 130, 180), (210, 105, 30),
           (154, 205, 50), (106, 90, 205), (199, 21, 133), (64, 224, 208)]


class Brief:
    def __init__(self, width, height, cars, depth=(1, 9), railings=1, scenery=0, path=None, free_max=None,
                 attempts=600):
        self.width, self.height, self.cars = width, height, cars
        self.depth = depth            # allowed range of rounds (see Solver.rounds)
        self.railings = railings      # border railing runs
        self.scenery = scenery        # white cells inside the lot
        self.path = path              # None, "right", "top" or "corner": where the pedestrian walks
        self.free_max = free_max      # at most this many cars may leave with their first flick
        self.attempts = attempts


# Rising difficulty: more cars that depend on each other more deeply, railings and scenery from
# the start, a harmless pedestrian from level 6.
BRIEFS = [
    Brief(6, 8, 3, depth=(2, 2), railings=1),
    Brief(6, 8, 4, depth=(2, 3), railings=2, scenery=1, free_max=2),
    Brief(6, 9, 5, depth=(3, 3), railings=2, scenery=1, free_max=2),
    Brief(6, 10, 6, depth=(3, 4), railings=2, scenery=2, free_max=2),
    Brief(8, 10, 7, depth=(3, 4), railings=2, scenery=2, free_max=2),
    Brief(8, 11, 7, depth=(3, 5), railings=2, scenery=1, path="right", free_max=2),
    Brief(8, 12, 8, depth=(4, 5), railings=3, scenery=2, free_max=2),
    Brief(8, 12, 9, depth=(4, 6), railings=2, scenery=2, path="top", free_max=2),
    Brief(8, 13, 10, depth=(4, 7), railings=3, scenery=2, free_max=2),
    Brief(8, 14, 11, depth=(5, 8), railings=3, scenery=3, path="corner", free_max=2),
]


def plan_path(brief, rng):
    w, h = brief.width, brief.height
    if brief.path == "right":
        n = rng.choice((3, 4))
        r0 = rng.randrange(h // 2, h - n)
        return [(w - 1, r0 + k) for k in range(n)]
    if brief.path == "top":
        n = rng.choice((3, 4))
        c0 = rng.randrange(1, w - n)
        return [(c0 + k, h - 1) for k in range(n)]
    if brief.path == "corner":
        return [(w - 1, h - 3), (w - 1, h - 2), (w - 1, h - 1), (w - 2, h - 1), (w - 3, h - 1)]
    return []


def candidate(brief, rng):
    w, h = brief.width, brief.height
    pix = {}
    path = plan_path(brief, rng)
    for p in path:
        pix[p] = RED
    path_rows = {y for _, y in path}
    path_cols = {x for x, _ in path}
    # Railing runs along the border, away from the path.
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
        for c in cells:
            if c not in pix:
                pix[c] = WHITE
    for _ in range(brief.scenery):
        c = (rng.randrange(1, w - 1), rng.randrange(1, h - 1))
        if c not in pix:
            pix[c] = WHITE
    # Cars, packed in at random places.
    placed = 0
    tries = 0
    while placed < brief.cars and tries < 4000:
        tries += 1
        length = rng.choices((2, 3, 4), weights=(3, 5, 3))[0]
        axis = "Z" if length == 2 else rng.choice(("X", "Z"))
        if axis == "Z":
            lane, pos = rng.randrange(0, w - 1), rng.randrange(0, h - length + 1)
            cells = [(lane + dx, pos + k) for k in range(length) for dx in (0, 1)]
            if path_cols & {lane, lane + 1}:
                continue
        else:
            lane, pos = rng.randrange(0, h - 1), rng.randrange(0, w - length + 1)
            cells = [(pos + k, lane + dy) for k in range(length) for dy in (0, 1)]
            if path_rows & {lane, lane + 1}:
                continue
        if any(c in pix for c in cells):
            continue
        color = PALETTE[placed] + (255,)
        for c in cells:
            pix[c] = color
        placed += 1
    if placed < brief.cars:
        return None
    if not any(x == w - 1 for x, _ in pix) or not any(y == h - 1 for _, y in pix):
        if (w - 1, h - 1) in pix:
            return None
        pix[(w - 1, h - 1)] = WHITE  # the lot's extent is set by its farthest non-black cell
    return pix


def quick_score(brief, pix):
    """A cheap first look: (score, lot) when the lot can be emptied by exits alone within the brief."""
    lot = read_lot(lot_png(brief.width, brief.height, pix))
    if lot.problems() or lot.width != brief.width or lot.height != brief.height:
        return None
    solver = Solver(lot)
    depth = solver.rounds()
    if depth is None or not brief.depth[0] <= depth <= brief.depth[1]:
        return None
    free = solver.free_at_start()
    if brief.free_max is not None and free > brief.free_max:
        return None
    return 10 * depth - free, lot


def proven(lot):
    """The full search: None unless winnable with no dead end and no flick over the path."""
    r = Solver(lot).solve(limit=300000)
    if r is None or r["minMoves"] is None or r["deadEnds"] or r["unsafeMoves"]:
        return None
    return r


def generate(index, brief):
    rng = random.Random(1000 + index)
    scored = []
    for _ in range(brief.attempts):
        pix = candidate(brief, rng)
        if pix is None:
            continue
        q = quick_score(brief, pix)
        if q:
            scored.append((q[0], len(scored), pix, q[1]))
    # The best first; the full proof runs only until one passes.
    for _, _, pix, lot in sorted(scored, key=lambda t: (-t[0], t[1])):
        r = proven(lot)
        if r:
            return pix, lot, r
    raise SystemExit(f"level {index}: no candidate met its brief")


def record(n, lot, r, path):
    return {
        "level": n, "file": path, "width": lot.width, "height": lot.height, "cars": len(lot.cars),
        "lengths": [c.length for c in lot.cars], "railings": len(lot.white), "pedestrian": bool(lot.red),
        "minMoves": r["minMoves"], "rounds": Solver(lot).rounds(), "states": r["states"],
        "solution": [{"car": i, "move": direction_name(lot.cars[i], step)} for i, step in r["solution"]],
    }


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
    args = ap.parse_args()
    if args.check:
        with open(os.path.join(LEVEL_DIR, "levels.json")) as f:
            shipped = json.load(f)["levels"]
        bad = 0
        for rec in shipped:
            with open(os.path.join(LEVEL_DIR, f"{rec['level']}.png"), "rb") as f:
                lot = read_lot(f.read())
            r = Solver(lot).solve()
            ok = r and r["minMoves"] == rec["minMoves"] and not r["deadEnds"] and not r["unsafeMoves"]
            print(f"level {rec['level']}: {'ok' if ok else 'MISMATCH'} ({r and r['minMoves']} flicks)")
            bad += not ok
        return 1 if bad else 0
    os.makedirs(LEVEL_DIR, exist_ok=True)
    records = []
    for n, brief in enumerate(BRIEFS, start=1):
        pix, lot, r = generate(n, brief)
        with open(os.path.join(LEVEL_DIR, f"{n}.png"), "wb") as f:
            f.write(lot_png(brief.width, brief.height, pix))
        records.append(record(n, lot, r, f"Level/{n}"))
        print(f"level {n}: {lot.width}x{lot.height}, {len(lot.cars)} cars, {r['minMoves']} flicks, "
              f"{records[-1]['rounds']} rounds, {r['states']} positions{', pedestrian' if lot.red else ''}")
    with open(os.path.join(LEVEL_DIR, "levels.json"), "w") as f:
        json.dump({"levels": records}, f, indent=1)
        f.write("\n")
    write_fixtures()
    return 0


if __name__ == "__main__":
    sys.exit(main())
