#!/usr/bin/env python3
"""Measures the native game's start-up and memory on the headless driver (docs/performance.md).

    tools/measure_native.py first-frame [--runs 7] [--cold] [--binary PATH]
        Starts the game again and again, drawing every frame (540 x 960), and gives for each run,
        side by side, when the first frame (blank: the level is built in the main scene's second
        frame) and the first frame with the level were finished, in milliseconds from the start
        of the program, with the main thread's CPU time, then the medians. --cold gives every run
        an empty driver shader cache, as on a first start; without it the driver's own disk cache
        (~/.cache/mesa_shader_cache) is used as a player's second start would.

    tools/measure_native.py draws [--size 390x844] [--binary PATH]
        The draw calls of a drawn frame of the idle lot (the home page over level 1) and of the
        house page: all of them, and the UI's (its draws are the only indexed ones), with the
        frame's wall time.

    tools/measure_native.py memory [--frames 100,5000] [--binary PATH]
        Peak resident memory of drawn runs of the given lengths (540 x 960, level 1), and the
        ratio of the longest to the shortest.

The frames are timed by tools/frame_clock.c, compiled here with the C compiler and preloaded into
the program: it waits for each frame to be finished at its buffer swap and notes the time.
The default binary is build/native/game/unpark.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from driverkit import DEFAULT_BINARY, ROOT, driver_command, game_env, run_measured


def build_clock(work):
    compiler = shutil.which("cc") or shutil.which("gcc")
    if not compiler:
        sys.exit("measure_native: no C compiler (cc) to build tools/frame_clock.c")
    library = os.path.join(work, "frame_clock.so")
    subprocess.run([compiler, "-O2", "-shared", "-fPIC", "-o", library, str(ROOT / "tools" / "frame_clock.c"),
                    "-ldl"], check=True)
    return library


def first_frame(args):
    work = tempfile.mkdtemp(prefix="unpark-measure-")
    try:
        clock = build_clock(work)
        script = os.path.join(work, "script.txt")
        with open(script, "w") as f:
            f.write("frames 3\n")
        runs = []
        for i in range(args.runs):
            data = tempfile.mkdtemp(dir=work)
            extra = {"LD_PRELOAD": clock}
            if args.cold:
                extra["MESA_SHADER_CACHE_DIR"] = tempfile.mkdtemp(dir=work)
            read, write = os.pipe()
            extra["FRAME_CLOCK_FD"] = str(write)
            start = time.monotonic() * 1000.0
            process = subprocess.Popen(driver_command(args.binary, data, script, draw=True), env=game_env(extra),
                                       cwd=ROOT, pass_fds=(write,), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            os.close(write)
            with os.fdopen(read) as lines:
                frames = [line.split() for line in lines if line.startswith("frame ")]
            if process.wait() != 0 or len(frames) < 2:
                sys.exit(f"measure_native: run {i + 1} failed (exit {process.returncode})")
            (_, _, blank_at, blank_draws, blank_cpu), (_, _, level_at, level_draws, level_cpu) = (f[:5] for f in frames[:2])
            run = (float(blank_at) - start, float(level_at) - start, float(blank_cpu), float(level_cpu))
            runs.append(run)
            print(f"run {i + 1}: first frame {run[0]:6.1f} ms ({blank_draws} draws, cpu {run[2]:5.1f} ms), "
                  f"first frame with the level {run[1]:6.1f} ms ({level_draws} draws, cpu {run[3]:5.1f} ms), "
                  f"ratio {run[1] / run[0]:.2f}")
        blank = statistics.median(r[0] for r in runs)
        level = statistics.median(r[1] for r in runs)
        print(f"median of {len(runs)}{' (cold shader cache)' if args.cold else ''}: first frame {blank:.1f} ms, "
              f"first frame with the level {level:.1f} ms, ratio {level / blank:.2f} "
              f"(median of the runs' ratios {statistics.median(r[1] / r[0] for r in runs):.2f}); "
              f"main-thread cpu {statistics.median(r[2] for r in runs):.1f} ms and "
              f"{statistics.median(r[3] for r in runs):.1f} ms")
    finally:
        shutil.rmtree(work, ignore_errors=True)


# name: (script, options); the house button shows from level 5 on.
SCENES = {
    "idle lot": ("frames 30\n", ()),
    "house page": ("frames 5\ntap houseBtn\nwait 1\nframes 30\n", ("--set", "level=5", "--set", "coin=200")),
}


def draws(args):
    work = tempfile.mkdtemp(prefix="unpark-measure-")
    try:
        clock = build_clock(work)
        for name, (text, options) in SCENES.items():
            script = os.path.join(work, "script.txt")
            with open(script, "w") as f:
                f.write(text)
            read, write = os.pipe()
            extra = {"LD_PRELOAD": clock, "FRAME_CLOCK_FD": str(write)}
            process = subprocess.Popen(driver_command(args.binary, tempfile.mkdtemp(dir=work), script, draw=True,
                                                      extra=("--size", args.size, *options)),
                                       env=game_env(extra), cwd=ROOT, pass_fds=(write,), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            os.close(write)
            with os.fdopen(read) as lines:
                frames = [line.split() for line in lines if line.startswith("frame ")]
            if process.wait() != 0 or len(frames) < 12:
                sys.exit(f"measure_native: the {name} run failed (exit {process.returncode})")
            last = frames[-10:]
            times = [float(b[2]) - float(a[2]) for a, b in zip(last, last[1:])]
            ui = last[-1][5] if len(last[-1]) > 5 else "?"
            print(f"{name}: {last[-1][3]} draws, {ui} of them the UI's; frame {statistics.median(times):.1f} ms "
                  f"(median of the last {len(times)})")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def peak_kib(binary, frames, work):
    data = tempfile.mkdtemp(dir=work)
    script = os.path.join(work, f"frames-{frames}.txt")
    with open(script, "w") as f:
        f.write(f"frames {frames}\n")
    code, _, peak, _ = run_measured(driver_command(binary, data, script, draw=True))
    if code != 0:
        sys.exit(f"measure_native: the {frames}-frame run failed")
    return peak


def memory(args):
    work = tempfile.mkdtemp(prefix="unpark-measure-")
    try:
        counts = sorted(int(n) for n in args.frames.split(","))
        peaks = {}
        for n in counts:
            started = time.monotonic()
            peaks[n] = peak_kib(args.binary, n, work)
            print(f"{n} drawn frames: peak {peaks[n] / 1024.0:.1f} MiB ({time.monotonic() - started:.0f} s)")
        print(f"ratio {counts[-1]} / {counts[0]} frames: {peaks[counts[-1]] / peaks[counts[0]]:.2f}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    common = argparse.ArgumentParser(add_help=False)
    common.add_argument("--binary", default=str(DEFAULT_BINARY))
    sub = parser.add_subparsers(dest="what", required=True)
    p = sub.add_parser("first-frame", parents=[common])
    p.add_argument("--runs", type=int, default=7)
    p.add_argument("--cold", action="store_true")
    p.set_defaults(run=first_frame)
    p = sub.add_parser("draws", parents=[common])
    p.add_argument("--size", default="390x844")
    p.set_defaults(run=draws)
    p = sub.add_parser("memory", parents=[common])
    p.add_argument("--frames", default="100,5000")
    p.set_defaults(run=memory)
    args = parser.parse_args()
    if not os.path.isfile(args.binary):
        sys.exit(f"measure_native: no program at {args.binary}; build the native preset first")
    args.run(args)


if __name__ == "__main__":
    main()
