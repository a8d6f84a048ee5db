#!/usr/bin/env python3
"""Writes web/first_stage.txt: the asset files that the game reads from its start to the first
level on screen under the sign-in calendar, with no input: the splash, the main scene, the home
page, the calendar, level 1 and the sounds the game loads up front. The web package loads these
first; every other file comes behind them (docs/web.md, Two stages).

    tools/make_first_stage.py [--binary PATH] [--check]

It runs the real game on the headless driver through its splash (a fresh data folder, so the
calendar opens, every frame drawn) under strace, and keeps every file of assets/ that was opened
or looked at. --check only says whether the list is current (exit 1 when it is not).
Run it again when the start of the game reads other files; the browser test test_stages fails
when the list misses one.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

from driverkit import DEFAULT_BINARY, ROOT, game_env

LIST = os.path.join(ROOT, "web", "first_stage.txt")
HEADER = "# Asset files the web package loads first (tools/make_first_stage.py writes this list).\n"
# The splash's 210 frames, then the main scene's first 210: the lot, the home page, the calendar.
FRAMES = 420
TOUCHED = re.compile(r'^\d+\s+(?:openat|newfstatat|stat|access)\((?:AT_FDCWD, )?"([^"]*)".*= (\d+)', re.M)


def first_stage(binary):
    """The files a first start reads in either language (each has its own string table)."""
    return sorted(set(touched(binary, "zh-CN")) | set(touched(binary, "en-US")))


def touched(binary, locale):
    if not shutil.which("strace"):
        sys.exit("make_first_stage: strace not found (Debian package strace)")
    with tempfile.TemporaryDirectory() as tmp:
        trace = os.path.join(tmp, "trace")
        data = os.path.join(tmp, "data")
        os.mkdir(data)
        command = ["strace", "-f", "-e", "trace=openat,newfstatat,stat,access", "-o", trace, binary, "--headless",
                   "--splash", "--draw", "--frames", str(FRAMES), "--size", "390x844", "--data-dir", data, "--locale", locale]
        subprocess.run(command, cwd=ROOT, env=game_env(), check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        with open(trace, encoding="utf-8", errors="replace") as f:
            text = f.read()
    files = set()
    for path, _ in TOUCHED.findall(text):
        rel = os.path.relpath(os.path.join(ROOT, path), os.path.join(ROOT, "assets"))
        if not rel.startswith("..") and os.path.isfile(os.path.join(ROOT, "assets", rel)):
            files.add(rel)
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", default=DEFAULT_BINARY)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    text = HEADER + "".join(f + "\n" for f in first_stage(args.binary))
    old = open(LIST, encoding="utf-8").read() if os.path.exists(LIST) else ""
    if args.check:
        print("first_stage.txt is current" if old == text else "first_stage.txt is out of date")
        sys.exit(0 if old == text else 1)
    if old != text:
        with open(LIST, "w", encoding="utf-8") as f:
            f.write(text)
    print(f"first stage: {text.count(chr(10)) - 1} files")


if __name__ == "__main__":
    main()
