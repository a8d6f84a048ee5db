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
- the test fixture level images read;
- the string tables (assets/Text/<language>.json) hold the same keys with the same placeholders;
  every key a layout or the game's code names is in them; every character of every table has a
  glyph in the UI font (its cmap read directly).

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
LANGUAGES = ["zh", "en"]
UI_FONT = "Fonts/ui.ttf"
PLACEHOLDER = re.compile(r"\{(\d+)\}")
CPP_LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
MAIN_SCENE_MANAGERS = ["GameManager", "UIManager", "UIRoot", "LoadScene", "AudioManager", "RoadManager", "TipManager"]


def font_characters(data):
    """The code points a TrueType font maps to a glyph (cmap formats 4 and 12)."""
    tables = {}
    count = struct.unpack(">H", data[4:6])[0]
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag] = (offset, length)
    base = tables[b"cmap"][0]
    chars = set()
    for i in range(struct.unpack(">H", data[base + 2:base + 4])[0]):
        _, _, sub_offset = struct.unpack(">HHI", data[base + 4 + 8 * i:base + 12 + 8 * i])
        at = base + sub_offset
        form = struct.unpack(">H", data[at:at + 2])[0]
        if form == 4:
            segs = struct.unpack(">H", data[at + 6:at + 8])[0] // 2
            ends = struct.unpack(f">{segs}H", data[at + 14:at + 14 + 2 * segs])
            starts_at = at + 16 + 2 * segs
            starts = struct.unpack(f">{segs}H", data[starts_at:starts_at + 2 * segs])
            deltas = struct.unpack(f">{segs}h", data[starts_at + 2 * segs:starts_at + 4 * segs])
            ranges_at = starts_at + 4 * segs
            offsets = struct.unpack(f">{segs}H", data[ranges_at:ranges_at + 2 * segs])
            for k in range(segs):
                for c in range(starts[k], ends[k] + 1):
                    if c == 0xFFFF:
                        continue
                    if offsets[k] == 0:
                        glyph = (c + deltas[k]) & 0xFFFF
                    else:
                        where = ranges_at + 2 * k + offsets[k] + 2 * (c - starts[k])
                        glyph = struct.unpack(">H", data[where:where + 2])[0]
                        glyph = (glyph + deltas[k]) & 0xFFFF if glyph else 0
                    if glyph:
                        chars.add(chr(c))
        elif form == 12:
            groups = struct.unpack(">I", data[at + 12:at + 16])[0]
            for k in range(groups):
                first, last, glyph = struct.unpack(">III", data[at + 16 + 12 * k:at + 28 + 12 * k])
                chars.update(chr(c) for c in range(first, last + 1) if glyph + c - first)
    return chars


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

    # -- the publisher's settings (read by game/data/settings.cpp) --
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

    # -- string tables --
    def text_keys_in_trees(self):
        """(where, key) for every Text component with a key in the templates and scenes."""
        found = []

        def walk(where, value):
            if isinstance(value, dict):
                if value.get("type") == "Text" and isinstance(value.get("key"), str) and value["key"]:
                    found.append((where, value["key"]))
                for item in value.values():
                    walk(where, item)
            elif isinstance(value, list):
                for item in value:
                    walk(where, item)

        for dirpath, _, files in os.walk(self.assets):
            for name in sorted(files):
                if name.endswith(".json") and not os.path.relpath(dirpath, self.assets).startswith("Text"):
                    full = os.path.join(dirpath, name)
                    try:
                        with open(full, encoding="utf-8") as f:
                            walk(os.path.relpath(full, self.assets)[:-5], json.load(f))
                    except (ValueError, OSError):
                        pass  # reported by check_trees
        return found

    def text_keys_in_code(self, areas):
        """(where, key) for every string literal of the game's code that names a table key: one
        whose first part is an area of the tables ("home." of "home.level"). A literal ending in
        a dot is a prefix the code completes ("task." + index)."""
        found = []
        for dirpath, _, files in os.walk(os.path.join(self.root, "game")):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                full = os.path.join(dirpath, name)
                with open(full, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        if line.lstrip().startswith("//"):
                            continue
                        for literal in CPP_LITERAL.findall(line):
                            head = literal.split(".", 1)[0]
                            if "." in literal and head in areas and re.fullmatch(r"[a-z]+\.[A-Za-z0-9.]*", literal):
                                found.append((f"{os.path.relpath(full, self.root)}:{number}", literal))
        return found

    def check_texts(self):
        tables = {}
        for language in LANGUAGES:
            where = f"Text/{language}"
            try:
                with open(os.path.join(self.assets, where + ".json"), encoding="utf-8") as f:
                    table = json.load(f)
            except (ValueError, OSError) as e:
                self.problem(where, f"unreadable string table: {e}")
                continue
            if not isinstance(table, dict) or not all(isinstance(v, str) for v in table.values()):
                self.problem(where, "is not an object of key -> text")
                continue
            tables[language] = table
            self.checked["string tables"] = self.checked.get("string tables", 0) + 1
        if len(tables) != len(LANGUAGES):
            return
        first, *others = LANGUAGES
        for other in others:
            for key in sorted(set(tables[first]) ^ set(tables[other])):
                missing = other if key in tables[first] else first
                self.problem(f"Text/{missing}", f"has no text for '{key}'")
            for key in sorted(set(tables[first]) & set(tables[other])):
                a = set(PLACEHOLDER.findall(tables[first][key]))
                b = set(PLACEHOLDER.findall(tables[other][key]))
                if a != b:
                    self.problem(f"Text/{other}", f"'{key}' has placeholders {sorted(b)}, Text/{first} {sorted(a)}")
        keys = set(tables[first])
        areas = {key.split(".", 1)[0] for key in keys}
        for where, key in self.text_keys_in_trees() + self.text_keys_in_code(areas):
            known = any(k.startswith(key) for k in keys) if key.endswith(".") else key in keys
            if not known:
                self.problem(where, f"names the text '{key}', which the string tables lack")
        try:
            with open(os.path.join(self.assets, UI_FONT), "rb") as f:
                glyphs = font_characters(f.read())
        except (OSError, KeyError, struct.error) as e:
            return self.problem(UI_FONT, f"unreadable font: {e}")
        for language, table in tables.items():
            missing = sorted({c for text in table.values() for c in text if c not in glyphs and c != "\n"})
            if missing:
                self.problem(f"Text/{language}", f"characters the UI font lacks: {''.join(missing)}")

    def run(self):
        self.check_trees()
        self.check_car_footprints()
        self.check_sound_folder()
        self.check_documents()
        self.check_levels()
        self.check_main_scene()
        self.check_settings()
        self.check_fixtures()
        self.check_texts()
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
