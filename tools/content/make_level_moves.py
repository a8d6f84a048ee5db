#!/usr/bin/env python3
"""Writes assets/Config/LevelMoves.json, the fewest flicks of every level image, which the won
page shows against the player's own count. It is taken from the level tool's record
(assets/Level/levels.json, written by make_levels.py) and holds nothing else, so the game reads a
few hundred bytes instead of the solutions and statistics:

    {"minMoves": [1, 2, 5, ...]}      entry i: level image i + 1; 0 where no level is recorded

    tools/content/make_level_moves.py           write it from levels.json
    tools/content/make_level_moves.py --check   exit 1 when the shipped file differs from levels.json
"""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
RECORD = os.path.join(ROOT, "assets", "Level", "levels.json")
OUT = os.path.join(ROOT, "assets", "Config", "LevelMoves.json")


def table(record):
    """The fewest flicks by level image, from the level tool's record."""
    moves = {}
    for level in record["levels"]:
        n, fewest = level["level"], level["minMoves"]
        if not isinstance(n, int) or n < 1 or not isinstance(fewest, int) or fewest < 1:
            raise ValueError(f"levels.json: level {n!r} has no usable minMoves ({fewest!r})")
        moves[n] = fewest
    return {"minMoves": [moves.get(n, 0) for n in range(1, max(moves, default=0) + 1)]}


def text(data):
    return json.dumps(data, separators=(", ", ": ")) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="compare the shipped file with levels.json")
    args = ap.parse_args()
    with open(RECORD, encoding="utf-8") as f:
        want = text(table(json.load(f)))
    if args.check:
        try:
            with open(OUT, encoding="utf-8") as f:
                have = f.read()
        except FileNotFoundError:
            have = None
        if have != want:
            print(f"{os.path.relpath(OUT, ROOT)} is out of date: run tools/content/make_level_moves.py")
            return 1
        print(f"{os.path.relpath(OUT, ROOT)} matches levels.json")
        return 0
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(want)
    print(f"wrote {os.path.relpath(OUT, ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
