#!/usr/bin/env python3
"""Checks the game's content and exits non-zero on any problem.

- every template and scene file under assets/ parses as a node tree; its nodes use only known
  keys; every component type is registered by the engine or the game (read from their sources),
  with only declared fields where the registration lists them;
- every model, picture, clip and sound a template names exists and reads: .glb structure,
  PNG decoding, clip tracks, WAV / Ogg Vorbis headers; the game's sounds (assets/Sound) are
  Ogg Vorbis only;
- every path the game asks for by name exists (car templates and skins, road, railing, scenery,
  themes, pedestrian, barrier, expression faces, skin and theme pictures, the fourteen sounds);
- every car skin model stays on its cells: L long and under 2 wide, on the ground at y = -0.5;
- level images 1..N (the levels the level tool ships) are consecutive, portrait, six to sixteen cells
  wide and high, each car a two-wide block of its own colour, the pedestrian's path a simple
  chain; each is solved again and must be winnable in the number of flicks levels.json records,
  with the reachable positions and dead ends it records; every flick that meets the pedestrian's
  path must be one the player can time (she can stand clear of every car that crosses it), parking
  on her path must never win faster, and on a level with her the lot cannot be emptied without
  crossing her path (the recorded solution crosses it);
- the main scene holds each manager the game reaches through its Instance exactly once, and no
  source of the sound pool is set to loop (only the game's loop sound turns looping on);
- the test fixture level images read.

    tools/content/check_assets.py [--root DIR] [--quiet]
"""

import argparse
import json
import os
import re
import struct
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from levels import SHIPPED_LEVELS, LevelError, Solver, pedestrian_problems, read_lot  # noqa: E402
from meshkit import check_glb, glb_bounds  # noqa: E402
from pngkit import decode_png  # noqa: E402

# Half a car's width, from its axis: its two cells less a gap that keeps side-by-side cars apart.
CAR_HALF_WIDTH = 0.95
SOUND_TYPES = ["CarOver", "BuildHouse", "OnButtonClick", "CarDrift", "CarEnginel", "CarHit", "Confetti", "CarHorn",
               "Win", "Sea", "LevelUp", "Woman", "Fail", "CollectCoin"]
NODE_KEYS = {"name", "tag", "layer", "active", "persistent", "transform", "components", "children", "rect"}
TRANSFORM_KEYS = {"position", "rotation", "scale"}
MAX_PICTURE = 4096
MAIN_SCENE = "Scenes/Main"
SETTINGS = "Config/Settings"
# member -> (what it must be, the pattern it must match whole)
SETTINGS_FORMS = {
    "carCode": ("1..16 letters and digits", r"[A-Za-z0-9]{1,16}"),
    "themeCode": ("1..16 letters and digits", r"[A-Za-z0-9]{1,16}"),
    "splashParameterUrl": ("empty or an http(s):// address", r"(https?://[\x21-\x7e]{1,2040})?"),
}
MAIN_SCENE_MANAGERS = ["GameManager", "UIManager", "UIRoot", "LoadScene", "AudioManager", "RoadManager", "TipManager"]


def document_paths():
    """(game path, kind) of everything the game loads by a name it builds itself."""
    paths = []
    for length in (2, 3, 4):
        paths.append((f"Car/{length}x2", "json"))
        for skin in range(1, 13):
            paths.append((f"Car/{skin}/{length}x2", "json"))
    for name in ("Road", "RoadCorner", "line", "line1", "Railing", "Woman", "Barrier"):
        paths.append((f"Scene/{name}", "json"))
    paths += [(f"Scene/Scene/{k}", "json") for k in range(7)]
    paths += [(f"Scene/{t}/map_{t}/{p}", "json") for t in range(1, 10) for p in (1, 2, 3)]
    paths += [(f"Img/Good/{n}", "png") for n in range(1, 6)]
    paths += [(f"Img/Bad/{n}", "png") for n in range(1, 9)]
    paths += [(f"CarImage/{n}", "png") for n in range(12)]
    paths += [(f"Theme/{t}/{p}", "png") for t in range(1, 10) for p in (1, 2)]
    paths += [(f"Sound/{name}", "sound") for name in SOUND_TYPES]
    return paths


def vorbis_problem(data):
    """None when data starts as an Ogg Vorbis stream of one or two channels at 8..96 kHz, else
    what is wrong: the identification header is the first packet of the first page."""
    if len(data) < 27 or data[:4] != b"OggS" or data[4] != 0:
        return "not an Ogg file"
    segments = data[26]
    packet = data[27 + segments:]
    if len(packet) < 16 or packet[:7] != b"\x01vorbis":
        return "an Ogg file without a Vorbis stream"
    channels = packet[11]
    rate = struct.unpack("<I", packet[12:16])[0]
    if channels not in (1, 2) or not 8000 <= rate <= 96000:
        return f"Vorbis of {channels} channels at {rate} Hz"
    return None


def statement_end(text, pos):
    """Where the C++ statement running through pos ends: its ';' outside brackets (lambdas)."""
    depth = 0
    for i in range(pos, len(text)):
        ch = text[i]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
            if depth < 0:
                return i
        elif ch == ";" and depth == 0:
            return i
    return len(text)


class Checker:
    def __init__(self, root):
        self.root = root
        self.assets = os.path.join(root, "assets")
        self.problems = []
        self.checked = {"templates": 0, "models": 0, "pictures": 0, "sounds": 0, "clips": 0, "levels": 0}
        self.registry = self.read_registry()
        self._seen = set()

    def problem(self, where, text):
        self.problems.append(f"{where}: {text}")

    # -- what the code registers --
    def read_registry(self):
        """type name -> set of declared field names, or None when the fields cannot be read."""
        types = {}
        start = re.compile(r'Register<\s*[\w:]+\s*>\(\s*"(\w+)"\s*\)')
        field = re.compile(r'\.(?:Field|Property)\(\s*"(\w+)"')
        for top in ("engine", "game"):
            for dirpath, _, files in os.walk(os.path.join(self.root, top)):
                for name in files:
                    if not name.endswith(".cpp"):
                        continue
                    with open(os.path.join(dirpath, name), encoding="utf-8") as f:
                        text = f.read()
                    for m in start.finditer(text):
                        line_start = text.rfind("\n", 0, m.start()) + 1
                        assigned = "=" in text[line_start:m.start()]
                        end = statement_end(text, m.end())
                        fields = set(field.findall(text[m.end():end]))
                        # A registration kept in a variable gets more fields elsewhere: unknown.
                        types[m.group(1)] = None if assigned else fields
        return types

    def file(self, path, ext):
        return os.path.join(self.assets, path + ext)

    def exists(self, path, kind):
        if kind == "sound":
            return any(os.path.isfile(self.file(path, e)) for e in (".ogg", ".wav"))
        return os.path.isfile(self.file(path, "." + kind))

    # -- referenced files --
    def check_model(self, where, path):
        full = self.file(path, ".glb")
        if not os.path.isfile(full):
            return self.problem(where, f"missing model '{path}' ({os.path.relpath(full, self.root)})")
        if full in self._seen:
            return
        self._seen.add(full)
        self.checked["models"] += 1
        with open(full, "rb") as f:
            for p in check_glb(f.read()):
                self.problem(path, p)

    def check_picture(self, where, path):
        full = self.file(path, ".png")
        if not os.path.isfile(full):
            return self.problem(where, f"missing picture '{path}'")
        if full in self._seen:
            return
        self._seen.add(full)
        self.checked["pictures"] += 1
        try:
            with open(full, "rb") as f:
                w, h, _ = decode_png(f.read())
            if not (0 < w <= MAX_PICTURE and 0 < h <= MAX_PICTURE):
                self.problem(path, f"picture of {w} x {h} pixels")
        except (ValueError, OSError) as e:
            self.problem(path, f"unreadable picture: {e}")

    def check_sound(self, where, path):
        for ext in (".ogg", ".wav"):
            full = self.file(path, ext)
            if os.path.isfile(full):
                break
        else:
            return self.problem(where, f"missing sound '{path}'")
        if full in self._seen:
            return
        self._seen.add(full)
        self.checked["sounds"] += 1
        if ext == ".ogg":
            with open(full, "rb") as f:
                p = vorbis_problem(f.read())
            if p:
                self.problem(path, p)
            return
        try:
            with wave.open(full, "rb") as w:
                if w.getnchannels() not in (1, 2) or w.getsampwidth() not in (1, 2) or w.getnframes() == 0:
                    self.problem(path, "WAV is not 8/16-bit mono/stereo PCM with samples")
                if not 8000 <= w.getframerate() <= 96000:
                    self.problem(path, f"WAV rate {w.getframerate()} Hz")
        except (wave.Error, EOFError, struct.error) as e:
            self.problem(path, f"unreadable WAV: {e}")

    def check_clip(self, where, path):
        full = self.file(path, ".json")
        if not os.path.isfile(full):
            self.problem(where, f"missing clip '{path}'")
            return None
        try:
            with open(full, encoding="utf-8") as f:
                clip = json.load(f)
        except (ValueError, OSError) as e:
            self.problem(path, f"unreadable clip: {e}")
            return None
        if full not in self._seen:
            self._seen.add(full)
            self.checked["clips"] += 1
            for i, t in enumerate(clip.get("tracks", [])):
                keys = t.get("keys", [])
                if t.get("property") not in ("position", "rotation", "scale") or not keys:
                    self.problem(path, f"track {i}: needs a property position/rotation/scale and keys")
                times = [k.get("time", -1) for k in keys]
                if times != sorted(times) or any(len(k.get("value", [])) != 3 for k in keys):
                    self.problem(path, f"track {i}: keys must be in time order with 3-vector values")
        return clip.get("name") or path.rsplit("/", 1)[-1]

    # -- node trees --
    def check_node(self, where, node, depth=0):
        if not isinstance(node, dict):
            return self.problem(where, "a node is not a JSON object")
        label = f"{where} [{node.get('name', '?')}]"
        for key in node:
            if key not in NODE_KEYS:
                self.problem(label, f"unknown node key '{key}'")
        for key in node.get("transform", {}):
            if key not in TRANSFORM_KEYS:
                self.problem(label, f"unknown transform key '{key}'")
        for comp in node.get("components", []):
            self.check_component(label, comp)
        for child in node.get("children", []):
            self.check_node(where, child, depth + 1)

    def check_component(self, where, comp):
        kind = comp.get("type")
        if kind not in self.registry:
            return self.problem(where, f"component type '{kind}' is not registered by the engine or the game")
        fields = self.registry[kind]
        if fields is not None:
            for key in comp:
                if key not in ("type", "enabled") and key not in fields:
                    self.problem(where, f"{kind} has no field '{key}'")
        if kind == "MeshRenderer":
            if comp.get("mesh"):
                self.check_model(where, comp["mesh"])
            if comp.get("texture"):
                self.check_picture(where, comp["texture"])
        elif kind == "Image" and comp.get("sprite"):
            self.check_picture(where, comp["sprite"])
        elif kind == "AudioSource" and comp.get("clip"):
            self.check_sound(where, comp["clip"])
        elif kind == "AnimationClipPlayer":
            names = [self.check_clip(where, c) for c in comp.get("clips", [])]
            if comp.get("defaultClip") and comp["defaultClip"] not in names:
                self.problem(where, f"default clip '{comp['defaultClip']}' is not among its clips")
        for key, value in comp.items():
            # The game's own clip lists name sounds by path ("Sound/CarOver").
            if isinstance(value, str) and value.startswith("Sound/"):
                self.check_sound(where, value)

    def check_trees(self):
        for dirpath, _, files in os.walk(self.assets):
            for name in sorted(files):
                if not name.endswith(".json"):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, self.assets)[:-5]
                try:
                    with open(full, encoding="utf-8") as f:
                        doc = json.load(f)
                except (ValueError, OSError) as e:
                    self.problem(rel, f"unreadable JSON: {e}")
                    continue
                if isinstance(doc, dict) and "nodes" in doc and isinstance(doc["nodes"], list):
                    self.checked["templates"] += 1
                    for n in doc["nodes"]:
                        self.check_node(rel, n)
                elif isinstance(doc, dict) and ("components" in doc or "children" in doc):
                    self.checked["templates"] += 1
                    self.check_node(rel, doc)

    # -- named paths --
    def check_documents(self):
        for path, kind in document_paths():
            if kind == "sound":
                self.check_sound("required", path)
            elif kind == "png":
                self.check_picture("required", path)
            elif not self.exists(path, kind):
                self.problem("required", f"missing template '{path}'")

    # -- levels --
    def check_levels(self):
        level_dir = os.path.join(self.assets, "Level")
        record_path = os.path.join(level_dir, "levels.json")
        try:
            with open(record_path, encoding="utf-8") as f:
                records = {r["level"]: r for r in json.load(f)["levels"]}
        except (OSError, ValueError, KeyError, TypeError) as e:
            self.problem("Level/levels", f"unreadable level record: {e}")
            records = {}
        n = 0
        while os.path.isfile(os.path.join(level_dir, f"{n + 1}.png")):
            n += 1
        if n != SHIPPED_LEVELS:
            self.problem("Level", f"{n} consecutive level images from Level/1, the level tool ships {SHIPPED_LEVELS}")
        for i in range(1, n + 1):
            where = f"Level/{i}"
            self.checked["levels"] += 1
            try:
                with open(os.path.join(level_dir, f"{i}.png"), "rb") as f:
                    lot = read_lot(f.read())
            except (ValueError, LevelError, OSError) as e:
                self.problem(where, f"unreadable level image: {e}")
                continue
            for p in lot.problems():
                self.problem(where, p)
            if lot.width < 6 or lot.height <= lot.width:
                self.problem(where, f"lot of {lot.width} x {lot.height} is not portrait and at least 6 wide")
            if len(lot.cars) > 18:
                self.problem(where, f"{len(lot.cars)} cars: more than the level tool's palette")
            if not lot.cars:
                self.problem(where, "no cars")
            if lot.problems():
                continue
            r = Solver(lot).solve(limit=1000000)
            if r is None:
                self.problem(where, "too many positions to prove")
                continue
            if r["minMoves"] is None:
                self.problem(where, "cannot be won")
                continue
            if r["unsafeMoves"]:
                self.problem(where, f"{r['unsafeMoves']} flicks meet the pedestrian where she cannot be waited out")
            if r["parkedShorter"]:
                self.problem(where, "parking on the pedestrian's path wins in fewer flicks than levels.json records")
            if r["pathAvoidable"]:
                self.problem(where, "the lot can be emptied without crossing the pedestrian's path")
            for p in pedestrian_problems(lot):
                self.problem(where, p)
            rec = records.get(i)
            if rec is None:
                self.problem(where, "not in levels.json")
                continue
            for key in ("minMoves", "states", "deadEnds"):
                if rec.get(key) != r[key]:
                    self.problem(where, f"levels.json says {key} {rec.get(key)}, the solver finds {r[key]}")
            crossing = [m.get("crossesPath", False) for m in rec.get("solution", [])]
            if len(crossing) == len(r["crossing"]) and crossing != r["crossing"]:
                self.problem(where, "levels.json marks other flicks as crossing the pedestrian's path than the solver")
            if lot.red and not any(r["crossing"]):
                self.problem(where, "the solution never crosses the pedestrian's path")
        for extra in sorted(set(records) - set(range(1, n + 1))):
            self.problem("Level/levels", f"records level {extra}, which has no image")

    # -- the main scene --
    def check_main_scene(self):
        try:
            with open(self.file(MAIN_SCENE, ".json"), encoding="utf-8") as f:
                roots = json.load(f)["nodes"]
        except (OSError, ValueError, KeyError, TypeError) as e:
            return self.problem(MAIN_SCENE, f"unreadable main scene: {e}")
        counts = {}

        def walk(node, in_sound_pool):
            if not isinstance(node, dict):
                return
            kinds = [c.get("type") for c in node.get("components", []) if isinstance(c, dict)]
            for kind in kinds:
                counts[kind] = counts.get(kind, 0) + 1
            in_sound_pool = in_sound_pool or "AudioManager" in kinds
            for comp in node.get("components", []):
                if in_sound_pool and isinstance(comp, dict) and comp.get("type") == "AudioSource" and comp.get("loop"):
                    self.problem(f"{MAIN_SCENE} [{node.get('name', '?')}]",
                                 "a source of the sound pool is set to loop: the first effect it plays would never end")
            for child in node.get("children", []):
                walk(child, in_sound_pool)

        for root in roots if isinstance(roots, list) else []:
            walk(root, False)
        for manager in MAIN_SCENE_MANAGERS:
            n = counts.get(manager, 0)
            if n != 1:
                self.problem(MAIN_SCENE, f"holds {n} {manager} components; the game needs exactly one")

    # -- the publisher's settings (read by game/core/settings.cpp) --
    def check_settings(self):
        where = SETTINGS
        try:
            with open(self.file(SETTINGS, ".json"), encoding="utf-8") as f:
                doc = json.load(f)
        except (OSError, ValueError) as e:
            return self.problem(where, f"unreadable settings: {e}")
        if not isinstance(doc, dict):
            return self.problem(where, "is not a JSON object")
        for key in sorted(set(doc) - set(SETTINGS_FORMS)):
            self.problem(where, f"unknown member '{key}' (the game reads {', '.join(SETTINGS_FORMS)})")
        for key, (form, pattern) in SETTINGS_FORMS.items():
            value = doc.get(key)
            if value is None:
                continue
            if not isinstance(value, str) or not re.fullmatch(pattern, value):
                self.problem(where, f"'{key}' is not {form}; the game would keep its default")

    def check_fixtures(self):
        fixture_dir = os.path.join(self.root, "tests", "game", "fixtures", "Level")
        if not os.path.isdir(fixture_dir):
            return
        for name in sorted(os.listdir(fixture_dir)):
            if name.endswith(".png"):
                try:
                    with open(os.path.join(fixture_dir, name), "rb") as f:
                        lot = read_lot(f.read())
                    for p in lot.problems():
                        self.problem(f"fixture {name}", p)
                except (ValueError, OSError) as e:
                    self.problem(f"fixture {name}", f"unreadable: {e}")

    # -- the sound folder --
    def check_sound_folder(self):
        # Ogg Vorbis is a tenth of the size of PCM; a stray WAV would ship beside it, unused.
        folder = os.path.join(self.assets, "Sound")
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            if not name.endswith(".ogg"):
                self.problem(f"Sound/{name}", "the game's sounds ship as Ogg Vorbis (.ogg) only")

    # -- the car skins' footprints --
    def check_car_footprints(self):
        # A skin that reached past its cells would overlap the car beside it on the lot, where
        # cars touch end to end and side by side; the colliders are the templates', not the model's.
        for skin in range(1, 13):
            for length in (2, 3, 4):
                path = f"Models/Cars/{skin}/{length}x2"
                full = self.file(path, ".glb")
                if not os.path.isfile(full):
                    continue  # reported as missing by the template that names it
                try:
                    with open(full, "rb") as f:
                        lo, hi = glb_bounds(f.read())
                except ValueError as e:
                    self.problem(path, f"no bounds: {e}")
                    continue
                eps = 1e-3
                if max(-lo[0], hi[0]) > length / 2 + eps:
                    self.problem(path, f"reaches {max(-lo[0], hi[0]):.3f} along its axis, past the {length / 2} of "
                                       f"its {length} cells")
                if max(-lo[2], hi[2]) > CAR_HALF_WIDTH + eps:
                    self.problem(path, f"reaches {max(-lo[2], hi[2]):.3f} to the side, past {CAR_HALF_WIDTH}")
                if lo[1] < -0.5 - eps:
                    self.problem(path, f"reaches {lo[1]:.3f} below the ground at -0.5")

    def run(self):
        self.check_trees()
        self.check_car_footprints()
        self.check_sound_folder()
        self.check_documents()
        self.check_levels()
        self.check_main_scene()
        self.check_settings()
        self.check_fixtures()
        return self.problems


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", default=os.path.dirname(os.path.dirname(HERE)), help="the repository (default: this one)")
    ap.add_argument("--quiet", action="store_true", help="print problems only")
    args = ap.parse_args()
    checker = Checker(os.path.abspath(args.root))
    problems = checker.run()
    for p in problems:
        print(f"[content] {p}")
    if not args.quiet or problems:
        counts = ", ".join(f"{v} {k}" for k, v in checker.checked.items())
        print(f"[content] checked {counts}: {len(problems)} problem{'s' if len(problems) != 1 else ''}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
