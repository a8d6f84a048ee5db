#!/usr/bin/env python3
"""Makes the game's UI font, assets/Fonts/ui.ttf: only the characters the game can show.

The characters are collected from every string in the JSON files under assets/ and from the
string literals of the C++ sources (engine/, game/, samples/), plus printable ASCII. Chinese
characters come from Droid Sans Fallback (Debian package fonts-droid-fallback), which has no
Latin letters; those come from DejaVu Sans (fonts-dejavu-core). Each is cut down with
`python3 -m fontTools.subset` (python3-fonttools) and the two are merged into one font.

The list of characters is written beside the font as assets/Fonts/ui.chars (one a line); the UI
tests check that the font has a glyph for each, and `--check` that the list is still complete.

  tools/make_font_subset.py           collect, subset, write ui.ttf and ui.chars
  tools/make_font_subset.py --check   exit 1 when a character in use is missing from ui.chars
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CJK_FONT = Path("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf")
LATIN_FONT = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
OUT_FONT = ROOT / "assets/Fonts/ui.ttf"
OUT_CHARS = ROOT / "assets/Fonts/ui.chars"
SOURCE_DIRS = ("engine", "game", "samples")
# A fixed timestamp keeps the generated font byte-for-byte reproducible.
REPRODUCIBLE_EPOCH = "1700000000"

ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")


def strings_in_json(value):
    """Every string in a JSON document, keys included."""
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for item in value:
            yield from strings_in_json(item)
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from strings_in_json(item)


def string_literals(source):
    """The bodies of the C++ string literals in source (comments and character literals skipped)."""
    i, n = 0, len(source)
    while i < n:
        c = source[i]
        if source.startswith("//", i):
            i = source.find("\n", i)
            i = n if i < 0 else i
        elif source.startswith("/*", i):
            i = source.find("*/", i + 2)
            i = n if i < 0 else i + 2
        elif c == "'" and not (i > 0 and (source[i - 1].isalnum())):
            # A character literal; a quote after a digit is a digit separator (1'000).
            j = i + 1
            while j < n and source[j] != "'" and source[j] != "\n":
                j += 2 if source[j] == "\\" else 1
            i = j + 1
        elif c == '"':
            raw = i > 0 and source[i - 1] == "R"
            if raw:
                open_paren = source.find("(", i)
                delimiter = source[i + 1:open_paren]
                end = source.find(")" + delimiter + '"', open_paren)
                end = n if end < 0 else end
                yield source[open_paren + 1:end]
                i = end + len(delimiter) + 2
            else:
                j = i + 1
                while j < n and source[j] != '"' and source[j] != "\n":
                    j += 2 if source[j] == "\\" else 1
                body = source[i + 1:j]
                yield ESCAPE.sub(lambda m: chr(int(m.group(1) or m.group(2), 16)), body)
                i = j + 1
        else:
            i += 1


def collect_characters(root=ROOT):
    """The set of characters the game can show."""
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in sorted((root / "assets").rglob("*.json")):
        try:
            document = json.loads(path.read_text(encoding="utf-8"))
        except (ValueError, UnicodeDecodeError) as error:
            sys.exit(f"make_font_subset: cannot read {path.relative_to(root)}: {error}")
        for text in strings_in_json(document):
            chars.update(text)
    for folder in SOURCE_DIRS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in (".cpp", ".h") and path.is_file():
                for literal in string_literals(path.read_text(encoding="utf-8")):
                    chars.update(literal)
    return {c for c in chars if c.isprintable() or c == " "}


def read_char_list(path=OUT_CHARS):
    if not path.exists():
        return set()
    return {line for line in path.read_text(encoding="utf-8").split("\n") if len(line) == 1}


def ensure_fonttools():
    """Runs this script again under Debian's python3 when the current one lacks fontTools."""
    try:
        import fontTools  # noqa: F401
        return
    except ImportError:
        pass
    system = "/usr/bin/python3"
    if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
        os.execv(system, [system, __file__] + sys.argv[1:])
    sys.exit("make_font_subset: fontTools is missing (apt-get install python3-fonttools)")


def subset(font, chars, output, env, keep_notdef):
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as text:
        text.write("".join(sorted(chars)))
    try:
        command = [sys.executable, "-m", "fontTools.subset", str(font), f"--text-file={text.name}",
                   f"--output-file={output}", "--no-hinting", "--layout-features=", "--name-IDs=",
                   "--name-legacy", "--drop-tables+=GDEF,GPOS,GSUB,MATH,vhea,vmtx,gasp,kern,FFTM"]
        if keep_notdef:
            command.append("--notdef-outline")
        subprocess.run(command, check=True, env=env)
    finally:
        os.unlink(text.name)


def build(chars):
    ensure_fonttools()
    from fontTools import merge
    from fontTools.ttLib import TTFont
    from fontTools.ttLib.scaleUpem import scale_upem

    for font in (CJK_FONT, LATIN_FONT):
        if not font.exists():
            sys.exit(f"make_font_subset: {font} is missing (apt-get install fonts-droid-fallback fonts-dejavu-core)")
    latin_cmap = TTFont(LATIN_FONT).getBestCmap()
    cjk_cmap = TTFont(CJK_FONT).getBestCmap()
    missing = sorted(c for c in chars if ord(c) not in latin_cmap and ord(c) not in cjk_cmap)
    if missing:
        listed = " ".join(f"{c} (U+{ord(c):04X})" for c in missing)
        sys.exit(f"make_font_subset: no font has {listed}")
    # Latin letters and punctuation from the Latin font; Chinese (and anything it lacks) from Droid.
    latin = {c for c in chars if ord(c) in latin_cmap and ord(c) < 0x2E80}
    cjk = chars - latin

    env = dict(os.environ, SOURCE_DATE_EPOCH=REPRODUCIBLE_EPOCH)
    os.environ["SOURCE_DATE_EPOCH"] = REPRODUCIBLE_EPOCH
    with tempfile.TemporaryDirectory() as work:
        latin_path, cjk_path, scaled_path = (os.path.join(work, n) for n in ("latin.ttf", "cjk.ttf", "scaled.ttf"))
        subset(LATIN_FONT, latin, latin_path, env, keep_notdef=True)
        subset(CJK_FONT, cjk or {"\u4e00"}, cjk_path, env, keep_notdef=False)
        # Merging needs one unit size; scaling Droid's 256 units up to DejaVu's 2048 loses nothing.
        upem = TTFont(latin_path)["head"].unitsPerEm
        scaled = TTFont(cjk_path)
        scale_upem(scaled, upem)
        scaled["OS/2"].version = TTFont(latin_path)["OS/2"].version
        scaled.save(scaled_path)
        merged = merge.Merger().merge([latin_path, scaled_path])
        OUT_FONT.parent.mkdir(parents=True, exist_ok=True)
        merged.save(str(OUT_FONT))
    OUT_CHARS.write_text("".join(c + "\n" for c in sorted(chars)), encoding="utf-8")
    print(f"{OUT_FONT.relative_to(ROOT)}: {len(chars)} characters, {OUT_FONT.stat().st_size} bytes")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="only check that ui.chars lists every character in use")
    args = parser.parse_args()
    chars = collect_characters()
    if args.check:
        missing = sorted(chars - read_char_list())
        if missing:
            listed = " ".join(f"{c} (U+{ord(c):04X})" for c in missing)
            print(f"assets/Fonts/ui.chars lacks {listed}; run tools/make_font_subset.py", file=sys.stderr)
            return 1
        print(f"assets/Fonts/ui.chars lists all {len(chars)} characters in use")
        return 0
    build(chars)
    return 0


if __name__ == "__main__":
    sys.exit(main())
