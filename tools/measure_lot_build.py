#!/usr/bin/env python3
"""Times how long the game takes to build the worst lot shapes, with the real program.

Each shape is drawn as a level picture at several sizes and handed to the game as its
--level-image; the game runs headless for two frames (the level is built in the first) and
exits. The run's wall time and peak memory are printed per size, and the time per cell, which
stays flat when building is linear in the lot's cells:

  all-red     every cell on the pedestrian's path (the path walk)
  all-white   every cell a railing or a piece of scenery
  one-car     every cell one car
  2x2-cars    the lot packed with 2 x 2 cars of their own colours

A picture beyond the largest lot is refused at once with exit code 2 (printed as "refused").

  tools/measure_lot_build.py [--binary build/native/game/unpark] [--sizes 64,128,256,257]
"""

import argparse
import sys
import tempfile
from pathlib import Path

from driverkit import DEFAULT_BINARY, driver_command, run_measured, write_png


def car_colour(i):
    return (20 + i % 200, 20 + (i // 200) % 200, 100 + i // 40000, 255)


SHAPES = {
    "all-red": lambda n: (lambda x, y: (255, 0, 0, 255)),
    "all-white": lambda n: (lambda x, y: (255, 255, 255, 255)),
    "one-car": lambda n: (lambda x, y: (40, 120, 250, 255)),
    "2x2-cars": lambda n: (lambda x, y: car_colour((y // 2) * (n // 2) + x // 2)),
}


def run(binary, picture, work):
    script = work / "script.txt"
    script.write_text("frames 2\n")
    data = work / "data"
    data.mkdir(exist_ok=True)
    command = driver_command(binary, data, script, work / "report.json", extra=("--level-image", picture))
    return run_measured(command, log=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default=str(DEFAULT_BINARY))
    parser.add_argument("--sizes", default="64,128,256,257")
    parser.add_argument("--shapes", default=",".join(SHAPES))
    args = parser.parse_args()
    binary = Path(args.binary)
    if not binary.exists():
        sys.exit(f"no program at {binary}; build it first (cmake --build --preset native)")
    sizes = [int(s) for s in args.sizes.split(",")]
    # An empty lot: what every run pays before building (start-up, the scene, the first frames).
    with tempfile.TemporaryDirectory(prefix="unpark-lots-") as tmp:
        work = Path(tmp)
        empty = work / "empty.png"
        write_png(empty, 1, 1, lambda x, y: (0, 0, 0, 255))
        _, base, _, _ = run(binary, empty, work)
        print(f"start-up with an empty lot: {base:.2f} s (taken off the times below)")
        print(f"{'shape':<10} {'size':>9} {'seconds':>8} {'us/cell':>8} {'peak MB':>8}")
        for shape in args.shapes.split(","):
            for n in sizes:
                picture = work / f"{shape}-{n}.png"
                write_png(picture, n, n, SHAPES[shape](n))
                code, seconds, peak_kb, log = run(binary, picture, work)
                size = f"{n}x{n}"
                if code == 2:
                    reason = next((line for line in log.splitlines() if "unpark:" in line), log.strip()[:120])
                    print(f"{shape:<10} {size:>9}  refused: {reason[:100]}")
                    continue
                if code != 0:
                    print(f"{shape:<10} {size:>9}  exit code {code}: {log.strip()[-200:]}")
                    continue
                built = max(0.0, seconds - base)
                print(f"{shape:<10} {size:>9} {built:8.2f} {built * 1e6 / (n * n):8.1f} {peak_kb / 1024:8.0f}")


if __name__ == "__main__":
    main()
