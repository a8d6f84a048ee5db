#!/usr/bin/env python3
"""Makes the samples' sounds: assets/Samples/Click.ogg (a short tap click, mono) and
assets/Samples/Chime.ogg (a two-note chime, stereo).

Each sound is synthesised into a 16-bit PCM WAV with Python's wave module, then encoded to Ogg
Vorbis with oggenc (Debian package vorbis-tools) at a fixed stream serial, so running it again
gives the same files on the same encoder version.

    tools/make_sounds.py            write both sounds
    tools/make_sounds.py --wav DIR  also keep the intermediate WAV files in DIR
"""

import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "Samples")
RATE = 22050


def click():
    """50 ms: a filtered noise transient over a fast-decaying 1.8 kHz tone."""
    rng = random.Random(7)
    frames = int(RATE * 0.05)
    out, low = [], 0.0
    for i in range(frames):
        t = i / RATE
        low += 0.35 * (rng.uniform(-1.0, 1.0) - low)  # one-pole low-pass keeps the noise soft
        noise = low * math.exp(-t * 220.0)
        tone = math.sin(2.0 * math.pi * 1800.0 * t) * math.exp(-t * 90.0)
        out.append(0.55 * tone + 0.45 * noise)
    return [out]


def chime():
    """0.6 s: E6 then B6 with soft attacks, the second note panned right of the first."""
    frames = int(RATE * 0.6)
    left, right = [], []
    for i in range(frames):
        t = i / RATE
        a = math.sin(2.0 * math.pi * 1318.5 * t) * min(1.0, t / 0.004) * math.exp(-t * 7.0)
        t2 = t - 0.12
        b = 0.0
        if t2 > 0.0:
            b = math.sin(2.0 * math.pi * 1975.5 * t2) * min(1.0, t2 / 0.004) * math.exp(-t2 * 6.0)
        left.append(0.5 * a + 0.2 * b)
        right.append(0.3 * a + 0.45 * b)
    return [left, right]


def write_wav(path, channels):
    peak = max(max(abs(s) for s in ch) for ch in channels) or 1.0
    scale = 0.9 * 32767.0 / peak
    data = bytearray()
    for frame in zip(*channels):
        for s in frame:
            data += struct.pack("<h", int(round(s * scale)))
    with wave.open(path, "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(data))


def encode(wav_path, ogg_path):
    subprocess.run(["oggenc", "--quiet", "--quality", "3", "--serial", "1", "--output", ogg_path, wav_path],
                   check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--wav", metavar="DIR", help="keep the WAV files in DIR")
    args = parser.parse_args()
    if not shutil.which("oggenc"):
        sys.exit("make_sounds: oggenc not found; install the Debian package vorbis-tools")
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, make in (("Click", click), ("Chime", chime)):
            wav_path = os.path.join(args.wav or tmp, name + ".wav")
            if args.wav:
                os.makedirs(args.wav, exist_ok=True)
            write_wav(wav_path, make())
            ogg_path = os.path.join(OUT, name + ".ogg")
            encode(wav_path, ogg_path)
            print(f"{os.path.relpath(ogg_path, ROOT)}: {os.path.getsize(ogg_path)} bytes")


if __name__ == "__main__":
    main()
