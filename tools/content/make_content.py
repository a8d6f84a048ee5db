#!/usr/bin/env python3
"""Remakes all generated content, then checks it: models and templates, pictures, sounds,
levels (with their fixtures) and the table of their fewest moves that the game reads. Every
generator is seeded, so a second run writes the same bytes.

    tools/content/make_content.py            everything (pictures take about a minute)
    tools/content/make_content.py --skip-pictures
"""

import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def run(script, *args):
    print(f"== {script} {' '.join(args)}".rstrip(), flush=True)
    subprocess.run([sys.executable, os.path.join(HERE, script), *args], check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--skip-pictures", action="store_true")
    args = ap.parse_args()
    run("make_models.py")
    run("houses.py")
    if not args.skip_pictures:
        run("make_pictures.py")
    run("make_sounds.py")
    run("make_levels.py")
    run("make_level_moves.py")
    run("check_assets.py")


if __name__ == "__main__":
    main()
