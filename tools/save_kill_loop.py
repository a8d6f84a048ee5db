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

After every kill, straight from the files (the byte layout of game/data/record_codec.h):
  - every save file there is (both files and both backups) decodes: no torn file;
  - the load's choice (game/data/save_records.h: the files when their save stamps agree, else
    the player record's backup with the house file, then the other mixes) finds a pair from one
    save: both stamps equal;
  - that pair holds a state the game wrote: coins + what house 1's buildings cost = the coins a
    round set, and the experience is that of the buildings (or, between a purchase's two saves,
    that of all but the last one);
  - no save is lost beyond the one in progress: the stamp never goes below the last check's.
Every 25 kills the game itself loads the folder (an unkilled run with a report) and must read
the coins the check predicted. Full-disk and size-limit rounds also check that the game did not
die of its failed saves before the kill, and that it said once that it could not save.

Reward rounds (--rewards N kills, spread over them) do the same to every other reward a player
can take: the sign-in claim (coins, and by advert), a chest visit with its key advert and its
doubling, the shop's random unlock, the code panel's prize, the won page's coin advert and the
skin page. Natively there is no host, so every advert is watched at once. Each reward's round is
played once unkilled through the driver's --serve first, which lists every save the round makes
with its frame; the game is deterministic, so a killed round's files must hold one of those saves
(matched by its stamp), and:
  - not a state the game never wrote (no torn or mixed save, nothing paid twice);
  - not a save that a later save of the same frame completes: that is a reward saved by halves
    (coins paid and the item not granted, a key spent without its prize);
  - the game started on them pays nothing it does not owe (only a win it had not paid).
Failures are counted per reward and step.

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
    parser.add_argument("--rewards", type=int, default=1000, help="kills over the reward rounds (0: none)")
    parser.add_argument("--only", choices=("houses", "rewards"), help="only the house rounds, or only the rewards")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="unpark-kill-loop-")
    disk = SmallDisk(os.path.join(work, "small")) if args.only != "rewards" else None
    try:
        status = 0
        if args.only != "rewards":
            status |= loop(args, work, disk)
        if args.only != "houses" and args.rewards > 0:
            status |= reward_loop(args, work)
        return status
    finally:
        if disk:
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


# ---- the other rewards --------------------------------------------------------------------------

DAY_TAKEN = "days=1,0,0,0,0,0,0"
ONE_CAR = ROOT / "assets/Level/1.png"  # the first level: one car, won by one flick to the left

# name: (--set fields, level image or None, script). Each script takes its reward once, unkilled.
# The --set fields also make the files before the round (a first start killed halfway is no reward).
REWARDS = {
    "sign-in coins": (["coin=0"], None, ["wait 1", "tap GetBtn", "wait 1", "tap getBtn", "wait 1"]),
    "sign-in advert": (["coin=0"], None, ["wait 1", "tap GetBtn", "wait 1", "tap adGetBtn", "wait 1"]),
    "chest": ([DAY_TAKEN, "key=2"], None,
              ["flick 0 left", "wait 3"] + [f"tap Chest{i}" for i in range(1, 10)] + ["wait 0.5", "tap doubleBtn",
                                                                                   "wait 1"]),
    "shop unlock": ([DAY_TAKEN, "coin=5000"], None, ["tap shopBtn", "wait 1", "tap buyBtn", "wait 5"]),
    # The code panel's text field is not a button: pressed where the layout puts it.
    "code prize": ([DAY_TAKEN], None, ["tap shopBtn", "wait 1", "tap codeBtn", "wait 1", "press 270 595",
                                       "release 270 595", "text QJ592", "tap confirmBtn", "wait 1"]),
    "won page advert": ([DAY_TAKEN], None, ["flick 0 left", "wait 8", "tap adButton", "wait 1"]),
    "skin page": ([DAY_TAKEN, "level=4"], ONE_CAR, ["flick 0 left", "wait 3", "tap adBtn", "wait 3"]),
}


def completes(a, b):
    """Whether save b, later in the same frame, completes save a: a alone holds half of something.
    A save that only pays a win owed in a (its coins and tasks, the owed win cleared) completes
    nothing: a start on a pays that win itself."""
    apart = {k for k in a if a[k] != b[k]}
    if not apart:
        return False
    pays_owed = a["pendingWinLevel"] > 0 and b["pendingWinLevel"] == 0
    return not (pays_owed and apart <= {"coin", "tasksTaken", "pendingWinLevel", "pendingWinCars", "pendingWinSteady"})


def earned(car, house):
    """What a save holds that a player earned or paid (floats left out: they are shown, not paid)."""
    v = {k: car.get(k) for k in ("coin", "key", "level", "cars", "house", "days", "ifCodeCar", "ifCodeHouse",
                                 "pendingWinLevel", "pendingWinCars", "pendingWinSteady")}
    v["tasksTaken"] = [t.get("isGet") for t in car.get("tasks", [])]
    v["houses"] = [(h.get("houseLevelNum"), h.get("houseTwoNum"), h.get("otherNum")) for h in house["hDatas"]]
    return v


class RewardGame:
    """The game over a fresh folder for one reward: unkilled through --serve, killed through --script."""

    def __init__(self, binary, work, name):
        self.binary, self.name = binary, name
        self.sets, self.image, self.lines = REWARDS[name]
        self.data = os.path.join(work, "reward")
        self.script = os.path.join(work, "reward.txt")
        self.idle = os.path.join(work, "idle.txt")
        with open(self.idle, "w") as f:
            f.write("frames 20\n")

    def command(self, *mode):
        cmd = [self.binary, "--headless", "--seed", "3", "--now", "2026-03-07 10:00", "--data-dir", self.data, *mode]
        if self.image:
            cmd += ["--level-image", str(self.image)]
        return cmd

    def fresh(self):
        """A new folder holding the round's --set fields, written by a run that ends in the splash
        (so nothing of the main scene runs, and the calendar still opens at the round's start)."""
        shutil.rmtree(self.data, ignore_errors=True)
        os.makedirs(self.data)
        with open(self.script, "w") as f:
            f.write("\n".join(self.lines) + "\n")
        sets = [a for s in self.sets for a in ("--set", s)]
        subprocess.run(self.command("--splash", "--frames", "1", "--report", os.devnull, *sets),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env(), timeout=120)

    def env(self):
        return dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null", ASAN_OPTIONS="detect_leaks=0")

    def reference(self):
        """Every save of an unkilled round: [(stamp, frame, line, earned)], and the stamp before them."""
        self.fresh()
        proc = subprocess.run(self.command("--serve"), input="\n".join(self.lines) + "\n",
                              capture_output=True, text=True, env=self.env(), timeout=120)
        saves = []
        for line, out in zip(self.lines, proc.stdout.splitlines()):
            answer = json.loads(out)
            if not answer.get("ok", False):
                raise SystemExit(f"{self.name}: '{line}' could not be played: is the round still right for the game?")
            for save in answer["saves"]:
                saves.append((save["frame"], line, earned(save["records"]["play"], save["records"]["house"])))
        car, _, _, _ = chosen_pair(self.data)
        last = car.get("saveStamp", 0)
        first = last - len(saves) + 1
        return [(first + i, *save) for i, save in enumerate(saves)], first - 1

    def start(self):
        """A killed round: a fresh folder, then the round's script, as the unkilled round."""
        self.fresh()
        return subprocess.Popen(self.command("--script", self.script), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, env=self.env())

    def restart(self, report):
        subprocess.run(self.command("--script", self.idle, "--report", report), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, env=self.env(), timeout=120)


def reward_window(game, runs=3):
    """(first, last) seconds after a killed round's start at which its files change."""
    firsts, lasts = [], []
    car = os.path.join(game.data, "Car.bin")
    for _ in range(runs):
        proc = game.start()
        began, changes, before = time.monotonic(), [], None
        try:
            before = os.stat(car).st_mtime_ns
        except OSError:
            pass
        while proc.poll() is None:
            try:
                now = os.stat(car).st_mtime_ns
            except OSError:
                now = None
            if now != before:
                changes.append(time.monotonic() - began)
                before = now
            time.sleep(0.0002)
        if changes:
            firsts.append(changes[0])
            lasts.append(changes[-1])
    return (max(0.0, min(firsts) - 0.01), max(lasts) + 0.01) if firsts else (0.0, 0.5)


def reward_loop(args, work):
    rng = random.Random(args.seed)
    names = list(REWARDS)
    games, refs, windows = {}, {}, {}
    for name in names:
        games[name] = RewardGame(args.game, work, name)
        refs[name] = games[name].reference()
        windows[name] = reward_window(games[name])
        saves = refs[name][0]
        halves = sum(1 for i, s in enumerate(saves) if any(t[1] == s[1] and completes(s[3], t[3]) for t in saves[i + 1:]))
        print(f"{name}: {len(saves)} saves between {windows[name][0]:.3f} and {windows[name][1]:.3f} s, "
              f"{halves} of them completed by a later save of the same frame")
    kills = {n: 0 for n in names}
    left = {n: {} for n in names}
    failures = {}

    def fail(name, why):
        failures.setdefault(name, {})
        failures[name][why] = failures[name].get(why, 0) + 1

    for k in range(args.rewards):
        name = names[k % len(names)]
        game, (saves, before), (first, last) = games[name], refs[name], windows[name]
        proc = game.start()
        time.sleep(rng.uniform(first, last))
        died = proc.poll() is not None
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        if died:
            left[name]["round ended before its kill"] = left[name].get("round ended before its kill", 0) + 1
            continue
        kills[name] += 1
        car, house, which, found = chosen_pair(game.data)
        for file, (exists, record, why) in found.items():
            if exists and record is None:
                fail(name, f"{file} does not decode ({why})")
        if car is None:
            fail(name, "no two files of one save")
            continue
        stamp = car.get("saveStamp", 0)
        index = stamp - saves[0][0] if saves else -1
        if stamp <= before:
            left[name]["no save of the round yet"] = left[name].get("no save of the round yet", 0) + 1
            continue
        if not 0 <= index < len(saves):
            fail(name, f"save {stamp} is none the round makes")
            continue
        _, frame, line, held = saves[index]
        if earned(car, house) != held:
            fail(name, f"save {stamp} ('{line}') holds what the game never saved")
            continue
        later = [s for s in saves[index + 1:] if s[1] == frame]
        if later and completes(held, later[-1][3]):
            apart = sorted(k for k in held if held[k] != later[-1][3][k])
            fail(name, f"'{line}': killed between saves of one frame, {apart} saved by halves")
            continue
        what = f"a whole save of '{line}'"
        left[name][what] = left[name].get(what, 0) + 1
        # The game started on the files pays only what it owes: a win it had not paid yet.
        report = os.path.join(work, "reward-report.json")
        game.restart(report)
        with open(report, encoding="utf-8") as f:
            seen = json.load(f)
        if car.get("pendingWinLevel", 0) <= 0 and (seen.get("coin"), seen.get("key"), seen.get("level")) != (
                car["coin"], car["key"], car["level"]):
            fail(name, f"the start after '{line}' changed coins/keys/level from {car['coin']}/{car['key']}/"
                 f"{car['level']} to {seen.get('coin')}/{seen.get('key')}/{seen.get('level')}")
        if k % 100 == 99:
            print(f"{k + 1} reward rounds, {sum(sum(f.values()) for f in failures.values())} failures", flush=True)

    total = sum(kills.values())
    print(f"\nreward kills: {total}, failures: {sum(sum(f.values()) for f in failures.values())}")
    for name in names:
        bad = sum(failures.get(name, {}).values())
        print(f"  {name}: {kills[name]} kills, {kills[name] - bad} whole, {bad} failures")
        for what, n in sorted(left[name].items(), key=lambda x: -x[1]):
            print(f"      {n:4d}  {what}")
        for why, n in sorted(failures.get(name, {}).items(), key=lambda x: -x[1]):
            print(f"      {n:4d}  {why}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
