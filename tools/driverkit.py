"""What the measuring and picture-making tools share, with the Python standard library only: the
game's headless driver run from the checkout (its environment, its command line, a run timed with
its peak memory) and an RGBA PNG writer for the pictures handed to the driver or shipped as samples.
"""

import os
import struct
import subprocess
import time
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# The program the measuring tools run unless told otherwise.
DEFAULT_BINARY = ROOT / "build" / "native" / "game" / "unpark"


def game_env(extra=None):
    """The environment of a driven run: SDL's offscreen video, no sound device; extra on top."""
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
    env.update(extra or {})
    return env


def driver_command(binary, data, script, report=os.devnull, extra=(), draw=False):
    """The driver's command line: headless (drawing every frame with draw), records in data, the
    script run, the report written. Day one's gift counts as taken: the home page is on top, as in
    the scenario tests."""
    return [str(binary), "--headless", *(["--draw"] if draw else []), "--data-dir", str(data), "--script", str(script),
            "--report", str(report), "--set", "days=1,0,0,0,0,0,0", *map(str, extra)]


def run_measured(command, env=None, log=False):
    """Runs command from the checkout's root to its end: (exit code, wall seconds, peak resident
    KiB, its standard error as text when log, else "")."""
    start = time.monotonic()
    child = subprocess.Popen(command, env=env or game_env(), cwd=ROOT, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE if log else subprocess.DEVNULL)
    text = child.stderr.read().decode(errors="replace") if log else ""
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.monotonic() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    return child.returncode, seconds, usage.ru_maxrss, text  # ru_maxrss: KiB on Linux


def write_png(path, width, height, pixel):
    """Writes an 8-bit RGBA picture; pixel(x, y) -> (r, g, b, a) in 0..255, y = 0 the top row."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
                     chunk(b"IEND", b""))
