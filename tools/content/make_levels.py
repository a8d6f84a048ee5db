#!/usr/bin/env python3
"""Writes the level images assets/Level/<n>.png, their record assets/Level/levels.json, the curve
in docs/levels.md with its plot docs/levels-curve.png, and the small fixture levels for the
game's tests (tests/game/fixtures/Level).

Levels 1..3 are drawn by hand (one free car, a blocker, a car that must move twice); 4 and 5,
the last teaching levels, are kept as they are. Levels 6..105 are mined by the level miner
(tools/miner, built with the game: build/native/tools/miner/level_miner), which searches lots in
the game's cell rules, takes each lot's deepest start, measures what it asks of a player, and
writes the images and levels.json. This tool then writes the page of the curve from the record.

levels.json records each level's size, cars, the cells of the pedestrian's path, fewest flicks,
reachable positions, dead ends, one shortest solution as (car index, direction) pairs with the
flicks that cross the pedestrian's path marked, a trap the level bot plays (a flick into a dead
end, after `after` flicks of the solution), and the miner's measures (see docs/levels.md).

    tools/content/make_levels.py            mine levels 6..105 and write everything
    tools/content/make_levels.py --check    solve the shipped images again and compare
    tools/content/make_levels.py --doc      write docs/levels.md and its plot again from levels.json
"""

import argparse
import json
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from levels import RED, WHITE, Lot, Solver, lot_png, read_lot  # noqa: E402
from pngkit import Canvas  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
LEVEL_DIR = os.path.join(ROOT, "assets", "Level")
FIXTURE_DIR = os.path.join(ROOT, "tests", "game", "fixtures", "Level")
MINER = os.path.join(ROOT, "build", "native", "tools", "miner", "level_miner")

# Flat, opaque car colours: each car of a level takes its own (the miner uses the same).
PALETTE = [(30, 144, 255), (50, 205, 50), (255, 165, 0), (148, 0, 211), (0, 206, 209), (255, 20, 147),
           (255, 215, 0), (139, 69, 19), (0, 128, 128), (128, 128, 0), (70, 130, 180), (210, 105, 30),
           (154, 205, 50), (106, 90, 205), (199, 21, 133), (64, 224, 208), (220, 20, 60), (0, 100, 0)]
BLACK_CELL = (0, 0, 0, 255)


def car_cells(axis, lane, pos, length):
    if axis == "Z":
        return [(lane + dx, pos + k) for k in range(length) for dx in (0, 1)]
    return [(pos + k, lane + dy) for k in range(length) for dy in (0, 1)]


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


# ---- the curve, for the designers ----

DOC_PATH = os.path.join(ROOT, "docs", "levels.md")
PLOT_PATH = os.path.join(ROOT, "docs", "levels-curve.png")

DOC_HEAD = """# Levels and their difficulty curve

The game shows the level images `assets/Level/1.png` .. `105.png` in order, then again from level
106 on. `tools/content/make_levels.py` makes them: levels 1..3 are drawn by hand, 4 and 5 are kept,
and levels 6..105 are mined by the level miner (`tools/miner`), which searches lots in the game's
cell rules and writes the images and `assets/Level/levels.json`. The level bot
(`tests/scenario/test_level_bot.cpp`) wins every level in the game with the recorded solution,
waiting for the pedestrian before each flick across her path, and plays each recorded trap after
the flicks of the solution that come before it. This page is written from the record; every
number on it is the miner's.

## How the levels are mined

Random lots are shallow: a random lot, even from its hardest arrangement of its cars, almost never
needs a car to move twice. So the miner builds from structure. It starts each lot from a car that
must make way and come back (a car held by scenery whose way out is crossed by a car that cannot
leave, but can slide aside), turned, mirrored and placed at random in a lot of its level's size,
and deepens it piece by piece: every design one piece away (each free spot for a car of each axis
and length, each white cell set or cleared, and a sample of a car and a white cell together) is
searched, and the first that needs a flick or a decision more is kept, until nothing nearby is
deeper. Each design is searched over its whole position space, back from the empty lot (every
arrangement of its cars from which the lot can be emptied, with the fewest flicks from each), and
its start is the deepest arrangement with every car in the lot. More cars are then added where
they keep the lot as deep, and on pedestrian levels her path is laid where she can always be
waited out and she has to be crossed. Each lot has its own seed. Two lots are mined per level
(three from level 66 on, where the deepest are dealt); the lots that no greedy + forced player
wins are ranked by the thought they ask for, and level j of wave k (both from 0) takes the free
lot nearest the rank quantile 0.1 + 0.07 k + 0.05 j, so each wave rises to its peak at its ninth
level and starts above where the one before started; each wave closes with a relief level built
plain and small (but with four cars or more). A second stage then lays the pedestrian's path as a
trap where one fits: a car flicked the wrong way parks on her path and she boxes it in. The trap
is a car of the lot along one of its lanes, or a car of its own brought in for it with a piece of
scenery that stops it; both are on offer from the first flick. So that a trap opens on the way,
the car brought in may wait behind a gate: a car in its lane between it and her path (a car of
the lot, with another holding its way out behind, or a gate car of its own), which has to leave
before the trap opens. A trap that opens on the way is preferred; it may cost a lot one
decision before level 71, none from there on. No path is laid where a car, at rest on the way of
the solution, is held by a car ahead in one of its lanes with her path right ahead in the other:
the game used to stop a car that ran into a car a little into the cell ahead, and she walked
into it there. It now rests on the last free cell as the cell rules say; the check stays so that
the set mined with it stays as it is.

## The measures

- **Fewest flicks**: breadth-first over every position reachable from the start.
- **Repositioning flicks**: flicks beyond one per car (cars that must make way and come back).
- **Decisions**: points on the recorded shortest solution where no car can leave and at least one
  legal flick leads away (it does not bring the lot nearer to empty, or it leads into a dead end).
- **Greedy**: a player who only ever flicks out a car whose way is free. **Greedy + forced**: one
  who also plays the only legal flick when no car can leave (and gives up when there are more).
- **Random flicker** (pedestrian levels): every flick that moves a car equally likely, timed past
  her as any flick; the chance it empties the lot before a trap or a flick into her ends it, and
  the flicks it takes when it wins.
- **Trap on offer**: the flicks of the solution before which a flick into a dead end is on offer
  (a car that parks on her path where she then boxes it in); "opens at" is the first of them.
- Lots are 6 to 10 cells wide and up to 16 high, taller than wide: a car slides at most 15 cells
  in one flick, and the camera frames the lot with its road on a phone's portrait screen.
- The pedestrian walks her path back and forth; every level stays winnable by waiting until she
  has walked clear (one end of her path always runs three cells or more outside the lanes of any
  car that can meet it), and on every level with her the lot cannot be emptied without crossing
  her path.

Before the miner, the same measures on the earlier set: greedy won 32 of 105 levels (19 of the 90
past the teaching levels outside the relief levels), greedy + forced 95 (71 of the 81 non-relief
levels 16..105); repositioning flicks 0 on 32 levels, 1 on 72, 2 on one (levels 71..105 outside
relief: median 1, median decisions 0); one decision in the whole set; the trap was on offer at the
first flick in 54 of its 55 trap levels.
"""


def relief(n):
    return n >= 6 and (n - 6) % 10 == 9


def wave_of(n):
    return "teaching" if n <= 5 else str((n - 6) // 10 + 1)


def opens_at(rec):
    offered = rec.get("trapsOffered") or []
    return offered[0] if offered else None


def inside_scenery(n):
    """Whether level n's image has white cells off the lot's border (scenery, or a corner walled off)."""
    with open(os.path.join(LEVEL_DIR, f"{n}.png"), "rb") as f:
        lot = read_lot(f.read())
    return any(0 < x < lot.x_max and 0 < y < lot.y_max for x, y in lot.white)


def summary(records):
    mined = [r for r in records if r["level"] > 5]
    past = [r for r in mined if not relief(r["level"])]
    g16 = [r for r in records if r["level"] >= 16 and not relief(r["level"])]
    late = [r for r in records if r["level"] >= 71 and not relief(r["level"])]
    traps = [r for r in records if r.get("trapsOffered")]
    return {
        "greedy": sum(r["greedyWins"] for r in records), "greedyPast": sum(r["greedyWins"] for r in past),
        "forced": sum(r["greedyForcedWins"] for r in records), "forced16": sum(r["greedyForcedWins"] for r in g16),
        "n16": len(g16), "lateRep": statistics.median(r["repositioning"] for r in late),
        "lateDec": statistics.median(r["decisions"] for r in late),
        "maxRep": max(r["repositioning"] for r in records), "decisions": sum(r["decisions"] for r in records),
        "trapLevels": len(traps), "trapMid": sum(1 for r in traps if opens_at(r) > 0),
        "rep": {k: sum(1 for r in records if r["repositioning"] == k) for k in range(0, 1 + max(r["repositioning"] for r in records))},
        "minCars": min(r["cars"] for r in mined), "maxCars": max(r["cars"] for r in mined),
        "minCarsPlain": min(r["cars"] for r in past), "maxCarsPlain": max(r["cars"] for r in past),
        "lengths": {k: sum(r["lengths"].count(k) for r in mined) for k in (2, 3, 4)},
        "scenery": sum(1 for r in mined if inside_scenery(r["level"])),
    }


def write_plot(records):
    """Repositioning flicks (blue) and decisions (orange) by level; relief levels on grey, a red
    dot under a level the greedy + forced player wins; a line between waves, one per unit."""
    bar, unit, left, bottom, top = 8, 22, 20, 30, 20
    hi = max(max(r["repositioning"], r["decisions"]) for r in records)
    w, h = left * 2 + bar * len(records), bottom + top + unit * max(hi, 1)
    c = Canvas(w, h, (1, 1, 1, 1))
    base = h - bottom
    for r in records:
        x = left + bar * (r["level"] - 1)
        if relief(r["level"]):
            c.rrect(x, top, x + bar, base, 0, (0.88, 0.88, 0.88, 1))
    for k in range(1, max(hi, 1) + 1):
        c.line(left, base - unit * k, w - left, base - unit * k, 1, (0.8, 0.8, 0.8, 1))
    for n in [6] + [6 + 10 * k for k in range(1, 10)]:
        x = left + bar * (n - 1)
        c.line(x, top, x, base, 1, (0.4, 0.4, 0.4, 1))
    for r in records:
        x = left + bar * (r["level"] - 1)
        if r["repositioning"]:
            c.rrect(x + 1, base - unit * r["repositioning"], x + 4, base, 0, (0.12, 0.45, 0.9, 1))
        if r["decisions"]:
            c.rrect(x + 4, base - unit * min(r["decisions"], hi), x + 7, base, 0, (1.0, 0.6, 0.1, 1))
        if r["greedyForcedWins"]:
            c.circle(x + bar / 2, base + 8, 2.5, (0.85, 0.1, 0.1, 1))
        if opens_at(r):
            c.circle(x + bar / 2, base + 17, 2.5, (0.2, 0.6, 0.2, 1))
    c.line(left, base, w - left, base, 1, (0, 0, 0, 1))
    c.save(PLOT_PATH)


def write_curve(record):
    records = record["levels"]
    s = summary(records)
    lines = [DOC_HEAD]
    lines.append(f"""
## This set

- Greedy wins {s['greedy']} of 105 levels: {s['greedyPast']} past the teaching levels outside the relief levels.
- Greedy + forced wins {s['forced']} of 105: {s['forced16']} of the {s['n16']} non-relief levels 16..105.
- Repositioning flicks: {', '.join(f'{v} levels with {k}' for k, v in s['rep'].items() if v)}; levels 71..105
  outside relief: median {s['lateRep']:g} repositioning flicks, median {s['lateDec']:g} decisions; the deepest
  level needs {s['maxRep']}.
- Decisions in the whole set: {s['decisions']}.
- Traps: on {s['trapLevels']} levels; on {s['trapMid']} of them the first trap opens on the way, not at the first flick.
- Cars: {s['minCars']}..{s['maxCars']} a level past the teaching levels ({s['minCarsPlain']}..{s['maxCarsPlain']} outside the relief levels); car lengths
  {', '.join(f'{k}: {v}' for k, v in s['lengths'].items())}; {s['scenery']} levels with scenery inside the lot.
""")
    mining = record.get("mining")
    if mining:
        lines.append(f"\nMining took {mining['seconds']:g} s on {mining['threads']} threads: {mining['designsSearched']} designs "
                     f"searched over their whole position space, {mining['positionsSearched']} positions in all; "
                     f"the second stage laid {mining.get('trapsLaid', 0)} traps. Levels that are an earlier level again "
                     f"after mirroring: {mining.get('sameAfterMirroring', 'not checked')}.\n")
    lines.append("\n![Repositioning flicks (blue) and decisions (orange) by level; relief levels on grey; a red "
                 "dot: the greedy + forced player wins; a green dot: a trap opens on the way; a line between "
                 "waves, one per unit](levels-curve.png)\n")
    lines.append("\n## The waves\n\n| wave | levels | cars | fewest flicks | repositioning (median, most) | decisions (median) "
                 "| greedy wins | greedy + forced wins | pedestrian | trap opens on the way |\n"
                 "|---|---|---|---|---|---|---|---|---|---|\n")
    groups = [("teaching", [r for r in records if r["level"] <= 5])]
    for k in range(10):
        groups.append((str(k + 1), [r for r in records if 6 + 10 * k <= r["level"] <= 15 + 10 * k]))
    for name, recs in groups:
        if not recs:
            continue
        cars = [r["cars"] for r in recs]
        moves = [r["minMoves"] for r in recs]
        rep = [r["repositioning"] for r in recs]
        dec = [r["decisions"] for r in recs]
        lines.append(f"| {name} | {recs[0]['level']}..{recs[-1]['level']} | {min(cars)}..{max(cars)} | "
                     f"{min(moves)}..{max(moves)} | {statistics.median(rep):g}, {max(rep)} | {statistics.median(dec):g} | "
                     f"{sum(r['greedyWins'] for r in recs)} | {sum(r['greedyForcedWins'] for r in recs)} | "
                     f"{sum(r['pedestrian'] for r in recs)} | {sum(1 for r in recs if opens_at(r))} |\n")
    lines.append("\n## Every level\n\n| level | wave | lot | cars | fewest flicks | repositioning | decisions | greedy | "
                 "greedy + forced | random win | random flicks | trap on offer before flick | positions | dead ends |\n"
                 "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n")
    for r in records:
        n = r["level"]
        wave = wave_of(n) + (" (relief)" if relief(n) else " (peak)" if n > 5 and (n - 6) % 10 == 8 else "")
        offered = r.get("trapsOffered") or []
        shown = ", ".join(str(j + 1) for j in offered[:6]) + (" .." if len(offered) > 6 else "")
        rw = f"{100 * r['randomWin']:.1f} %" if "randomWin" in r else ""
        rf = f"{r['randomFlicks']:g}" if "randomFlicks" in r else ""
        lines.append(f"| {n} | {wave} | {r['width']} x {r['height']} | {r['cars']} | {r['minMoves']} | {r['repositioning']} | "
                     f"{r['decisions']} | {'wins' if r['greedyWins'] else ''} | {'wins' if r['greedyForcedWins'] else ''} | "
                     f"{rw} | {rf} | {shown} | {r['states']} | {r['deadEnds']} |\n")
    with open(DOC_PATH, "w") as f:
        f.write("".join(lines))
    write_plot(records)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="re-solve the shipped images and compare with levels.json")
    ap.add_argument("--doc", action="store_true", help="write docs/levels.md and its plot again from levels.json")
    ap.add_argument("--threads", type=int, default=os.cpu_count() or 1, help="the miner's threads")
    args = ap.parse_args()
    record_path = os.path.join(LEVEL_DIR, "levels.json")
    if args.doc:
        with open(record_path) as f:
            write_curve(json.load(f))
        return 0
    if args.check:
        with open(record_path) as f:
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
    for n, (w, h, pix) in teaching_levels().items():
        full = {(x, y): BLACK_CELL for x in range(w) for y in range(h)}
        full.update(pix)
        lot = Lot(w, h, full)
        with open(os.path.join(LEVEL_DIR, f"{n}.png"), "wb") as f:
            f.write(lot_png(lot.width, lot.height, pix))
    if not os.path.exists(MINER):
        sys.exit(f"{MINER} is missing: build the native preset first")
    subprocess.run([MINER, "mine", LEVEL_DIR, str(args.threads)], check=True)
    with open(record_path) as f:
        write_curve(json.load(f))
    subprocess.run([sys.executable, os.path.join(HERE, "make_level_moves.py")], check=True)
    write_fixtures()
    return 0


if __name__ == "__main__":
    sys.exit(main())
