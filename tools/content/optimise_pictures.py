#!/usr/bin/env python3
"""Rewrites the game's pictures (assets/**/*.png) in fewer bytes, pixel for pixel the same, with
pngkit.optimise_png (zopflipng, Debian package zopfli). Every tool that writes pictures already
does this as it writes; this pass catches pictures written before that, and is a no-op on the
rest (the result depends on the pixels alone). Level images and the samples' pictures are left
as their tools write them.

    tools/content/optimise_pictures.py [FOLDER...]   folders of assets/ (all when none are named)
"""

import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from pngkit import decode_png, optimise_png  # noqa: E402

ASSETS = os.path.join(os.path.dirname(os.path.dirname(HERE)), "assets")
SKIP = ("Level", "Samples", os.path.join("UI", "Samples"))


def main():
    roots = [os.path.join(ASSETS, folder) for folder in sys.argv[1:]] or [ASSETS]
    if not shutil.which("zopflipng"):
        sys.exit("optimise_pictures: zopflipng not found; install the Debian package zopfli (tools/install-deps)")
    before = after = count = 0
    for dirpath, dirnames, files in (entry for root in roots for entry in os.walk(root)):
        rel = os.path.relpath(dirpath, ASSETS)
        dirnames[:] = sorted(d for d in dirnames if os.path.normpath(os.path.join(rel, d)) not in SKIP)
        for name in sorted(files):
            if not name.endswith(".png"):
                continue
            path = os.path.join(dirpath, name)
            with open(path, "rb") as f:
                data = f.read()
            small = optimise_png(data)
            if decode_png(small) != decode_png(data):
                sys.exit(f"optimise_pictures: {path}: the optimised picture differs; left as it was")
            before, after, count = before + len(data), after + len(small), count + 1
            if small != data:
                with open(path, "wb") as f:
                    f.write(small)
    print(f"pictures: {count} files, {before / 1024:.0f} KB -> {after / 1024:.0f} KB")


if __name__ == "__main__":
    main()
