#!/usr/bin/env python3
"""Writes the fourteen game sounds, one per SoundType, as assets/Sound/<SoundType name>.ogg:
synthesised from tones, noise and envelopes with a fixed seed into 16-bit mono PCM at 22050 Hz,
then encoded to Ogg Vorbis by oggenc (Debian package vorbis-tools) at a fixed stream serial, so
each run writes the same bytes on the same encoder version. Sea is the background loop: its end
runs into its start. Old .wav copies of the sounds are removed (the engine would prefer the .ogg
anyway, but they would still ship).

    tools/content/make_sounds.py            write the sounds
    tools/content/make_sounds.py --wav DIR  also keep the PCM files in DIR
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

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "Sound")
RATE = 22050
# Vorbis quality (-1..10): short synthetic effects at 22 kHz mono keep their character at 1 (the
# web download holds every sound; 3 costs 40 % more), and most of each file is then the codec's
# own headers (about 3.5 KB a file).
QUALITY = 1
TAU = 2.0 * math.pi

# In SoundType order: the index is the sound's value.
SOUND_TYPES = ["CarOver", "BuildHouse", "OnButtonClick", "CarDrift", "CarEnginel", "CarHit", "Confetti", "CarHorn",
               "Win", "Sea", "LevelUp", "Woman", "Fail", "CollectCoin"]


def frames(seconds):
    return int(RATE * seconds)


def env(t, attack, decay):
    """Fast attack, exponential decay."""
    return (t / attack if t < attack else 1.0) * math.exp(-max(0.0, t - attack) * decay)


def tone(f, t, kind="sine"):
    ph = (f * t) % 1.0
    if kind == "sine":
        return math.sin(TAU * ph)
    if kind == "square":
        return 1.0 if ph < 0.5 else -1.0
    if kind == "triangle":
        return 4.0 * abs(ph - 0.5) - 1.0
    return 2.0 * ph - 1.0  # saw


class Lowpass:
    """One-pole low-pass; k near 0 is dull, near 1 lets everything through."""

    def __init__(self, k):
        self.k, self.y = k, 0.0

    def __call__(self, x):
        self.y += self.k * (x - self.y)
        return self.y


def note(freq, start, length, out, kind="sine", gain=0.5, decay=6.0, attack=0.005, vibrato=0.0):
    phase = 0.0
    for i in range(frames(length)):
        t = i / RATE
        j = frames(start) + i
        if j >= len(out):
            break
        f = freq * (1.0 + vibrato * math.sin(TAU * 5.5 * t))
        phase += f / RATE
        ph = phase % 1.0
        if kind == "sine":
            v = math.sin(TAU * ph)
        elif kind == "square":
            v = 1.0 if ph < 0.5 else -1.0
        elif kind == "triangle":
            v = 4.0 * abs(ph - 0.5) - 1.0
        else:
            v = 2.0 * ph - 1.0
        out[j] += gain * v * env(t, attack, decay)


def car_over():
    out = [0.0] * frames(0.55)
    note(880, 0.0, 0.45, out, "triangle", 0.45, 7)
    note(1318.5, 0.12, 0.43, out, "triangle", 0.45, 6)
    note(2637, 0.12, 0.3, out, "sine", 0.08, 9)
    return out


def build_house():
    rng = random.Random(11)
    out = [0.0] * frames(0.7)
    for k, start in enumerate((0.0, 0.16, 0.32)):
        lp = Lowpass(0.25)
        for i in range(frames(0.14)):
            t = i / RATE
            j = frames(start) + i
            knock = math.sin(TAU * (190 - 400 * t) * t) * env(t, 0.002, 38)
            out[j] += 0.55 * knock + 0.35 * lp(rng.uniform(-1, 1)) * env(t, 0.001, 60)
    for k, f in enumerate((1568, 2093, 2637)):
        note(f, 0.46 + 0.05 * k, 0.22, out, "sine", 0.16, 14)
    return out


def click():
    rng = random.Random(3)
    out = [0.0] * frames(0.07)
    lp = Lowpass(0.5)
    for i in range(len(out)):
        t = i / RATE
        out[i] = 0.6 * math.sin(TAU * (1400 - 5000 * t) * t) * env(t, 0.001, 70) + 0.25 * lp(rng.uniform(-1, 1)) * env(
            t, 0.0005, 200)
    return out


def car_drift():
    """Tyres squealing: a wobbling high tone over filtered noise, falling away."""
    rng = random.Random(5)
    out = [0.0] * frames(0.42)
    lp, hp_prev = Lowpass(0.6), 0.0
    phase = 0.0
    for i in range(len(out)):
        t = i / RATE
        f = 1650 - 500 * t + 90 * math.sin(TAU * 23 * t)
        phase += f / RATE
        n = lp(rng.uniform(-1, 1))
        hp = n - hp_prev
        hp_prev = n
        e = env(t, 0.02, 5.0) * (1.0 - t / 0.42)
        out[i] = e * (0.32 * math.sin(TAU * phase) + 0.12 * math.sin(TAU * 2 * phase) + 0.35 * hp)
    return out


def car_engine():
    """An engine revving up and off: a saw with harmonics through a low-pass, pitch rising."""
    out = [0.0] * frames(0.75)
    lp = Lowpass(0.18)
    phase = 0.0
    for i in range(len(out)):
        t = i / RATE
        f = 55 + 70 * (1 - math.exp(-t * 4.0)) + 6 * math.sin(TAU * 9 * t)
        phase += f / RATE
        ph = phase % 1.0
        saw = 2.0 * ph - 1.0
        pulse = 1.0 if ph < 0.3 else -0.4
        e = min(1.0, t / 0.05) * (1.0 if t < 0.45 else math.exp(-(t - 0.45) * 10))
        out[i] = 0.8 * e * lp(0.6 * saw + 0.5 * pulse)
    return out


def car_hit():
    rng = random.Random(9)
    out = [0.0] * frames(0.3)
    lp = Lowpass(0.3)
    phase = 0.0
    for i in range(len(out)):
        t = i / RATE
        phase += (150 - 260 * t) / RATE
        out[i] = 0.75 * math.sin(TAU * phase) * env(t, 0.002, 16) + 0.45 * lp(rng.uniform(-1, 1)) * env(t, 0.001, 35)
    note(620, 0.0, 0.15, out, "square", 0.06, 30)
    return out


def confetti():
    """A party popper: a pop of noise, then sparkles."""
    rng = random.Random(13)
    out = [0.0] * frames(0.9)
    lp = Lowpass(0.7)
    for i in range(frames(0.12)):
        t = i / RATE
        out[i] += 0.7 * lp(rng.uniform(-1, 1)) * env(t, 0.001, 40)
    scale = [1568, 1760, 2093, 2349, 2637, 3136]
    for k in range(14):
        note(rng.choice(scale), 0.06 + rng.uniform(0, 0.6), 0.18, out, "sine", 0.12, 18)
    return out


def car_horn():
    """Beep-beep: two dual-tone honks."""
    out = [0.0] * frames(0.5)
    for start, length in ((0.0, 0.16), (0.22, 0.24)):
        lp = Lowpass(0.35)
        for i in range(frames(length)):
            t = i / RATE
            j = frames(start) + i
            e = min(1.0, t / 0.01) * min(1.0, (length - t) / 0.02)
            v = 0.5 * tone(392, t, "square") + 0.5 * tone(494, t, "square")
            out[j] += 0.5 * e * lp(v)
    return out


def win():
    out = [0.0] * frames(1.15)
    seq = [(523.25, 0.0), (659.25, 0.12), (783.99, 0.24), (1046.5, 0.36)]
    for f, s in seq:
        note(f, s, 0.35, out, "square", 0.14, 7)
        note(f, s, 0.35, out, "triangle", 0.22, 6)
    for f in (523.25, 659.25, 783.99, 1046.5):
        note(f, 0.5, 0.65, out, "triangle", 0.16, 4.5, vibrato=0.004)
    return out


def sea(seconds=2.4):
    """Waves on a beach: swelling filtered noise, two swells per loop; the loop joins seamlessly."""
    rng = random.Random(17)
    n = frames(seconds)
    fade = frames(0.4)
    raw = []
    lp1, lp2 = Lowpass(0.08), Lowpass(0.3)
    for i in range(n + fade):
        t = i / RATE
        swell = 0.55 + 0.45 * math.sin(TAU * t / (seconds / 2.0) - math.pi / 2) ** 2
        x = rng.uniform(-1, 1)
        raw.append(0.5 * swell * (0.8 * lp1(x) * 3.0 + 0.25 * lp2(x) * swell))
    out = raw[:n]
    # The tail past the loop point is faded into the head, so the last sample leads into the first.
    for i in range(fade):
        w = i / fade
        out[i] = raw[n + i] * (1.0 - w) + raw[i] * w
    return out


def level_up():
    out = [0.0] * frames(0.75)
    for k, f in enumerate((659.25, 783.99, 987.77, 1318.5, 1567.98)):
        note(f, k * 0.08, 0.35, out, "square", 0.1, 9)
        note(f * 2, k * 0.08, 0.25, out, "sine", 0.08, 12)
    return out


def woman():
    """A startled 'oh!': a voiced buzz through two vowel formants, pitch jumping up then falling."""
    out = [0.0] * frames(0.5)
    phase = 0.0
    f1, f2 = Lowpass(0.22), Lowpass(0.5)
    for i in range(len(out)):
        t = i / RATE
        pitch = 420 + 260 * math.exp(-((t - 0.08) ** 2) / 0.002) - 180 * t
        phase += pitch / RATE
        buzz = 2.0 * (phase % 1.0) - 1.0
        a = f1(buzz)
        b = f2(buzz) - a
        e = min(1.0, t / 0.02) * math.exp(-max(0.0, t - 0.25) * 10)
        out[i] = e * (0.9 * a + 0.35 * b) * (1.0 + 0.1 * math.sin(TAU * 7 * t))
    return out


def fail():
    """A sad trombone: three falling steps and a long wobbling last note."""
    out = [0.0] * frames(1.05)
    steps = [(392.0, 0.0, 0.21), (369.99, 0.23, 0.21), (349.23, 0.46, 0.21), (329.63, 0.69, 0.36)]
    for f, s, length in steps:
        lp = Lowpass(0.2)
        phase = 0.0
        for i in range(frames(length)):
            t = i / RATE
            j = frames(s) + i
            if j >= len(out):
                break
            vib = 0.012 * math.sin(TAU * 6 * t) if length > 0.3 else 0.0
            phase += f * (1.0 + vib) / RATE
            e = min(1.0, t / 0.02) * min(1.0, (length - t) / 0.05)
            out[j] += 0.6 * e * lp(2.0 * (phase % 1.0) - 1.0)
    return out


def collect_coin():
    out = [0.0] * frames(0.4)
    note(987.77, 0.0, 0.08, out, "square", 0.22, 4)
    note(1318.5, 0.07, 0.33, out, "square", 0.22, 9)
    return out


BUILDERS = {
    "CarOver": car_over, "BuildHouse": build_house, "OnButtonClick": click, "CarDrift": car_drift,
    "CarEnginel": car_engine, "CarHit": car_hit, "Confetti": confetti, "CarHorn": car_horn, "Win": win, "Sea": sea,
    "LevelUp": level_up, "Woman": woman, "Fail": fail, "CollectCoin": collect_coin,
}


def trim_tail(samples, floor=0.006):
    """Drops the tail once it stays below floor of the peak (the decays' inaudible end)."""
    top = max(1e-9, max(abs(s) for s in samples))
    end = len(samples)
    while end > 1 and abs(samples[end - 1]) < floor * top:
        end -= 1
    return samples[:min(len(samples), end + frames(0.01))]


def write_wav(path, samples, peak=0.85, fade=True):
    if fade:
        samples = trim_tail(samples)
    top = max(1e-9, max(abs(s) for s in samples))
    gain = peak / top
    pcm = []
    n = len(samples)
    for i, s in enumerate(samples):
        if fade:
            # A few milliseconds of fade at both ends keep every start and stop free of clicks.
            g = min(1.0, i / 40.0, (n - 1 - i) / 80.0)
        else:
            g = 1.0
        pcm.append(max(-32767, min(32767, int(round(s * gain * g * 32767)))))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack(f"<{len(pcm)}h", *pcm))


def encode(wav_path, ogg_path):
    subprocess.run(["oggenc", "--quiet", "--quality", str(QUALITY), "--serial", "1", "--output", ogg_path, wav_path],
                   check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--wav", metavar="DIR", help="keep the PCM files in DIR")
    args = parser.parse_args()
    if not shutil.which("oggenc"):
        sys.exit("make_sounds: oggenc not found; install the Debian package vorbis-tools (tools/install-deps)")
    os.makedirs(OUT, exist_ok=True)
    if args.wav:
        os.makedirs(args.wav, exist_ok=True)
    total = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name in SOUND_TYPES:
            wav_path = os.path.join(args.wav or tmp, name + ".wav")
            write_wav(wav_path, BUILDERS[name](), peak=0.6 if name == "Sea" else 0.85, fade=name != "Sea")
            path = os.path.join(OUT, name + ".ogg")
            encode(wav_path, path)
            total += os.path.getsize(path)
            stale = os.path.join(OUT, name + ".wav")
            if os.path.exists(stale):
                os.remove(stale)
    print(f"sounds: {len(SOUND_TYPES)} files, {total / 1024:.0f} KB")


if __name__ == "__main__":
    main()
