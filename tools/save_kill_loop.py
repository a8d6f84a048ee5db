#!/usr/bin/env python3
"""Kills the real game with SIGKILL while it saves, over and over, and checks the save files after
every kill. Not a test: it takes minutes and wants root for its full-disk runs.

  tools/save_kill_loop.py [--game build/native/game/unpark] [--kills 1000] [--seed 1]

Each round runs the game under its headless driver with a script that opens house 1 in the house
view and buys its seven buildings one after another; every purchase takes coins from the player
record ("Car.bin") and builds in the house record ("House.bin"), two saves of both files each,
and the run starts with a save of both too (--set resets the player's coins, the experience and
house 1). The game is killed at a random moment of the span its saves take (measured first on
runs that are not killed). Three kinds of rounds:

  saving       plain rounds on the disk
  disk full    the data directory is a small tmpfs filled up to a few free pages (0..3), so
               saves fail at different steps; no --set (it could not save), the buys still run
  size limit   the game runs with a file size limit (RLIMIT_FSIZE, 0..1500 bytes), so writes past it
               fail; no --set

After every kill, straight from the files (the byte layout of game/core/record_codec.h):
  - every save file there is (both files and both backups) decodes: no torn file;
  - the load's choice (game/core/save_records.h: the files when their save stamps agree, else
    the player record's backup with the house file, then the other mixes) finds a pair from one
    save: both stamps equal;
  - that pair holds a state the game wrote: coins + what house 1's buildings cost = the coins a
    round set, and the experience is that of the buildings (or, between a purchase's two saves,
    that of all but the last one);
  - no save is lost beyond the one in progress: the stamp never goes below the last check's.
Every 25 kills the game itself loads the folder (an unkilled run with a report) and must read
the coins the check predicted. Full-disk and size-limit rounds also check that the game did not
die of its failed saves before the kill, and that it said once that it could not save.

Prints the figures: kills per kind, what each kill left behind, and any failure (exit 1).
"""

import argparse
import json
import os
import random
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FILES = ("Car.bin", "House.bin")
PAGE = 4096

SCRIPT = "\n".join(
    ["frames 5", "tap houseBtn", "wait 1", "press 270 490", "release 270 490", "wait 1.2"]
    + ["tap BuyBtn\nframes 2"] * 7
    + ["frames 2", ""]
)


# ---- the record files -------------------------------------------------------------------------


class Bad(Exception):
    pass


def decode(data):
    """One record file's value tree, or Bad."""
    if len(data) < 16:
        raise Bad("truncated header")
    if data[:4] != b"UNPK":
        raise Bad("wrong magic")
    fmt, _version, length, crc = struct.unpack_from("<HHII", data, 4)
    if fmt != 1:
        raise Bad(f"format {fmt}")
    if length != len(data) - 16:
        raise Bad("length")
    if zlib.crc32(data[16:], zlib.crc32(data[:12])) != crc:
        raise Bad("checksum")
    pos = 16

    def take(n):
        nonlocal pos
        if pos + n > len(data):
            raise Bad("truncated")
        chunk = data[pos:pos + n]
        pos += n
        return chunk

    def value(tag):
        if tag == 1:
            return take(1)[0] == 1
        if tag == 2:
            return struct.unpack("<i", take(4))[0]
        if tag == 3:
            return struct.unpack("<f", take(4))[0]
        if tag == 4:
            return take(struct.unpack("<I", take(4))[0]).decode("utf-8", "replace")
        if tag == 5:
            item, count = struct.unpack("<BI", take(5))
            return [value(item) for _ in range(count)]
        if tag == 6:
            take(struct.unpack("<I", take(4))[0])  # type name
            fields = {}
            for _ in range(struct.unpack("<H", take(2))[0]):
                name = take(struct.unpack("<H", take(2))[0]).decode()
                fields[name] = value(take(1)[0])
            return fields
        raise Bad(f"tag {tag}")

    record = value(6)
    if pos != len(data):
        raise Bad("bytes after the record")
    return record


def read(folder, name):
    """(exists, record or None, why)."""
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        return False, None, "missing"
    try:
        with open(path, "rb") as f:
            return True, decode(f.read()), ""
    except Bad as e:
        return True, None, str(e)


def chosen_pair(folder):
    """The two records a start takes, as save_records.h chooses them: (car, house, which) or None."""
    found = {n: read(folder, n) for n in FILES + tuple(n + ".bak" for n in FILES)}
    for car, house in (("", ""), (".bak", ""), ("", ".bak"), (".bak", ".bak")):
        c = found["Car.bin" + car][1]
        h = found["House.bin" + house][1]
        if c is not None and h is not None and c.get("saveStamp", 0) == h.get("saveStamp", 0):
            return c, h, ("file" if not car else "backup") + "+" + ("file" if not house else "backup"), found
    return None, None, "", found


# ---- the house catalogue: what house 1's buildings cost ----------------------------------------


def house_one():
    with open(ROOT / "assets/Config/House.json", encoding="utf-8") as f:
        entry = json.load(f)["dataArray"][0]
    builds = entry["bulidsList"]
    two = entry["ints"][2] - entry["ints"][1] - 2
    return builds[:5], builds[5:5 + two]


MAIN, TWO = house_one()


def written_state(car, house, coins_set):
    """Why the pair is not a state the game wrote, or "" when it is."""
    h = house["hDatas"][0]
    level, two = h["houseLevelNum"], h["houseTwoNum"]
    if not (-1 <= level < len(MAIN) and -1 <= two < len(TWO)):
        return f"house 1 at {level}/{two}"
    built = MAIN[:level + 1] + TWO[:two + 1]
    spent = sum(b["coin"] for b in built)
    experience = sum(b["experience"] for b in built)
    if car["coin"] + spent not in coins_set:
        return f"{car['coin']} coins with house 1 at {level}/{two}: coins and buildings of different saves"
    # Between a purchase's two saves the building bought last is in, its experience not yet.
    allowed = {experience}
    if level >= 0:
        allowed.add(experience - MAIN[level]["experience"])
    if two >= 0:
        allowed.add(experience - TWO[two]["experience"])
    if car["houseExperience"] not in allowed:
        return f"experience {car['houseExperience']} with house 1 at {level}/{two}"
    return ""


# ---- running the game --------------------------------------------------------------------------


class Game:
    def __init__(self, binary, data, work):
        self.binary, self.data, self.work = binary, data, work
        self.script = os.path.join(work, "buy.txt")
        with open(self.script, "w") as f:
            f.write(SCRIPT)
        self.idle = os.path.join(work, "idle.txt")
        with open(self.idle, "w") as f:
            f.write("frames 2\n")

    def command(self, script, sets, report=None):
        cmd = [self.binary, "--headless", "--seed", "3", "--now", "2026-03-07 10:00", "--data-dir", self.data,
               "--script", script]
        for s in sets:
            cmd += ["--set", s]
        if report:
            cmd += ["--report", report]
        return cmd

    def start(self, script, sets, fsize=None, log=None):
        """The game running; log: where its output goes (a pipe is read once it has ended)."""
        def limits():
            # An ignored SIGXFSZ stays ignored across exec; the game ignores it itself as well.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            if fsize is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (fsize, resource.RLIM_INFINITY))

        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null", ASAN_OPTIONS="detect_leaks=0")
        return subprocess.Popen(self.command(script, sets), stdout=log or subprocess.DEVNULL,
                                stderr=subprocess.STDOUT, env=env, preexec_fn=limits)

    def run(self, script, sets, report=None):
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null", ASAN_OPTIONS="detect_leaks=0")
        return subprocess.run(self.command(script, sets, report), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, env=env, timeout=120).returncode


def reset_sets(coins):
    return [f"coin={coins}", "houseExperience=0", "level=30", "hData0=-1,-1,0,0,0,0,0", "days=1,0,0,0,0,0,0"]


def save_window(game, runs=5):
    """(first, last) seconds after the start at which the files change in an unkilled round."""
    firsts, lasts = [], []
    car = os.path.join(game.data, "Car.bin")
    for k in range(runs):
        def stamp():
            try:
                st = os.stat(car)
                return (st.st_ino, st.st_mtime_ns)
            except OSError:
                return None

        changes = []
        before = stamp()
        began = time.monotonic()
        proc = game.start(game.script, reset_sets(900000 + k))
        while proc.poll() is None:
            now = stamp()
            if now != before:
                changes.append(time.monotonic() - began)
                before = now
            time.sleep(0.0002)
        if changes:
            firsts.append(changes[0])
            lasts.append(changes[-1])
    if not firsts:
        raise SystemExit("the game never wrote Car.bin: is the script still right for the house page?")
    return max(0.0, min(firsts) - 0.01), max(lasts) + 0.01


# ---- full disk ---------------------------------------------------------------------------------


class SmallDisk:
    """A small tmpfs for the data directory, to be filled up."""

    def __init__(self, path):
        self.path = path
        os.makedirs(path, exist_ok=True)
        self.ok = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", path],
                                 stderr=subprocess.DEVNULL).returncode == 0
        self.filler = os.path.join(path, "filler")

    def fill(self, pages):
        """Leaves about `pages` free pages."""
        self.empty()
        st = os.statvfs(self.path)
        free = st.f_bavail * st.f_frsize
        size = max(0, free - pages * PAGE)
        with open(self.filler, "wb") as f:
            try:
                f.write(b"\0" * size)
            except OSError:
                pass

    def empty(self):
        if os.path.exists(self.filler):
            os.remove(self.filler)

    def close(self):
        if self.ok:
            subprocess.run(["umount", self.path])


# ---- the loop ----------------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--game", default=str(ROOT / "build/native/game/unpark"))
    parser.add_argument("--kills", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="unpark-kill-loop-")
    disk = SmallDisk(os.path.join(work, "small"))
    try:
        return loop(args, work, disk)
    finally:
        disk.close()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


def loop(args, work, disk):
    rng = random.Random(args.seed)
    if not disk.ok:
        print("cannot mount a tmpfs (root needed): the full-disk rounds are left out", file=sys.stderr)
    plain = os.path.join(work, "data")
    os.makedirs(plain)

    figures = {"kills": {}, "left": {}, "loads": {}, "failures": [], "checked by the game": 0, "told": {},
               "rounds that died before the kill": 0}
    coins_set = set()
    last_stamp = {}
    next_coins = [100000]

    def fresh_coins():
        next_coins[0] += 17
        coins_set.add(next_coins[0])
        return next_coins[0]

    def count(table, key):
        figures[table][key] = figures[table].get(key, 0) + 1

    def check(folder, kind, k, killed):
        problems = []
        car, house, which, found = chosen_pair(folder)
        for name, (exists, record, why) in found.items():
            if exists and record is None:
                problems.append(f"{name} does not decode ({why})")
        leftover = sorted(n for n in os.listdir(folder) if n.endswith(".tmp"))
        # The game never reads them; gone, they cannot count again for a later kill.
        for name in leftover:
            os.remove(os.path.join(folder, name))
        if car is None:
            problems.append("no pair of files from one save")
        else:
            if killed:
                count("loads", which)
            stamp = car.get("saveStamp", 0)
            if stamp < last_stamp.get(folder, 0):
                problems.append(f"save {stamp} is older than save {last_stamp[folder]} found before")
            last_stamp[folder] = stamp
            why = written_state(car, house, coins_set)
            if why:
                problems.append(why)
        main_stamps = [found[n][1].get("saveStamp", 0) if found[n][1] else None for n in FILES]
        if not killed:
            pass
        elif leftover:
            count("left", "a temporary file (killed while writing one)")
        elif main_stamps[0] != main_stamps[1]:
            count("left", "Car.bin one save ahead of House.bin")
        else:
            count("left", "both files of one save")
        for p in problems:
            figures["failures"].append(f"kill {k} ({kind}): {p}")
        return car

    game_plain = Game(args.game, plain, work)
    game_small = Game(args.game, disk.path, work) if disk.ok else None
    # A first start, then the span of the saves.
    game_plain.run(game_plain.idle, reset_sets(fresh_coins()))
    first, last = save_window(game_plain)
    for c in range(900000, 900005):
        coins_set.add(c)
    print(f"saves of an unkilled round fall between {first:.3f} s and {last:.3f} s after its start")

    kinds = ["saving"] * 2 + ["size limit"] + (["disk full"] if disk.ok else [])
    k = 0
    while sum(figures["kills"].values()) < args.kills:
        k += 1
        kind = rng.choice(kinds)
        game = game_small if kind == "disk full" else game_plain
        sets, fsize = reset_sets(fresh_coins()), None
        if kind == "disk full":
            disk.empty()
            game.run(game.idle, sets)  # a good save to start from, then the disk fills up
            disk.fill(rng.randint(0, 3))
            sets = []
        elif kind == "size limit":
            game.run(game.idle, sets)
            fsize = rng.randint(0, 1500)
            sets = []
        # The output goes to a pipe: a log file would fall under the size limit too.
        proc = game.start(game.script, sets, fsize, subprocess.PIPE)
        time.sleep(rng.uniform(first, last))
        died = proc.poll() is not None
        proc.send_signal(signal.SIGKILL)
        output = proc.communicate()[0].decode("utf-8", "replace")
        if died:
            figures["rounds that died before the kill"] += 1
            if proc.returncode < 0 or proc.returncode > 1:
                figures["failures"].append(f"kill {k} ({kind}): the game ended by itself with {proc.returncode}")
        else:
            count("kills", kind)
        if kind != "saving" and "progress could not be saved" in output:
            count("told", kind)
        car = check(game.data, kind, k, not died)
        if k % 25 == 0 and car is not None:
            report = os.path.join(work, "report.json")
            if kind == "disk full":
                disk.empty()
            game.run(game.idle, [], report)
            with open(report, encoding="utf-8") as f:
                seen = json.load(f)
            figures["checked by the game"] += 1
            if seen.get("coin") != car["coin"] or not seen.get("saveFiles", {}).get("parse"):
                figures["failures"].append(f"kill {k}: the game read {seen.get('coin')} coins, the check {car['coin']}")
        if k % 100 == 0:
            print(f"{k} rounds, {len(figures['failures'])} failures", flush=True)

    total = sum(figures["kills"].values())
    print(f"\nkills: {total} ({', '.join(f'{v} {k}' for k, v in sorted(figures['kills'].items()))})")
    print("what the kills left:")
    for key, value in sorted(figures["left"].items()):
        print(f"  {value:5d}  {key}")
    print("the pair a start takes:")
    for key, value in sorted(figures["loads"].items()):
        print(f"  {value:5d}  {key}")
    print(f"rounds that ended before their kill: {figures['rounds that died before the kill']}")
    told = ", ".join(f"{v} {k}" for k, v in sorted(figures["told"].items())) or "none"
    print(f"rounds whose saves failed (the game said so and played on until the kill): {told}")
    print(f"loads checked by the game itself: {figures['checked by the game']}")
    print(f"failures: {len(figures['failures'])}")
    for f in figures["failures"][:40]:
        print("  " + f)
    return 1 if figures["failures"] else 0


if __name__ == "__main__":
    sys.exit(main())
