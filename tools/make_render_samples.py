#!/usr/bin/env python3
"""Makes the models and pictures of the renderer's samples, under assets/Samples/:

  Models/ToyCar.glb       a low-poly toy car, 2 units wide and 3 long, front towards +z; its
                          materials are Paint (white, so a renderer's colour paints it), Glass,
                          Tyre and Lamp, in that order (Paint is material slot 0)
  Pictures/Asphalt.png    a seamless grey asphalt tile
  Pictures/LaneDash.png   one dash of a lane marking: white over the top half, clear below,
                          for a transparent strip with a texture scale of (1, n)

glTF is right-handed with the model's front along +z and its right side along -x; the engine
mirrors x on loading, so the car's right is +x there. Plain Python, no packages; the output is
the same on every run.

  tools/make_render_samples.py
"""

import json
import math
import random
import struct
from pathlib import Path

from driverkit import write_png

OUT = Path(__file__).resolve().parent.parent / "assets/Samples"


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def triangle(out, a, b, c, outward):
    """Appends a triangle wound counter-clockwise seen from outside (glTF's front faces)."""
    if dot(cross(sub(b, a), sub(c, a)), outward) < 0:
        b, c = c, b
    out.extend([a, b, c])


def quad(out, a, b, c, d, outward):
    triangle(out, a, b, c, outward)
    triangle(out, a, c, d, outward)


def box(out, centre, size, taper=0.0):
    """A box; taper shrinks the top face along z (a windscreen slope) by that much each end."""
    cx, cy, cz = centre
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2

    def corner(sx, sy, sz):
        z = hz - (taper if sy > 0 else 0.0)
        return (cx + sx * hx, cy + sy * hy, cz + sz * z)

    for axis in range(3):
        for s in (-1, 1):
            outward = [0, 0, 0]
            outward[axis] = s
            pts = []
            for u, v in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                k = [0, 0, 0]
                k[axis] = s
                k[(axis + 1) % 3] = u
                k[(axis + 2) % 3] = v
                pts.append(corner(*k))
            face_centre = tuple(sum(p[i] for p in pts) / 4 for i in range(3))
            quad(out, *pts, sub(face_centre, centre))


def wheel(out, centre, radius, width, segments=10):
    """A cylinder along x."""
    cx, cy, cz = centre
    hw = width / 2

    def rim(i, x):
        a = 2 * math.pi * i / segments
        return (x, cy + math.sin(a) * radius, cz + math.cos(a) * radius)

    for i in range(segments):
        a0, a1 = rim(i, cx - hw), rim(i + 1, cx - hw)
        b0, b1 = rim(i, cx + hw), rim(i + 1, cx + hw)
        mid = (cx, (a0[1] + a1[1]) / 2, (a0[2] + a1[2]) / 2)
        quad(out, a0, a1, b1, b0, sub(mid, centre))
        triangle(out, (cx - hw, cy, cz), a0, a1, (-1, 0, 0))
        triangle(out, (cx + hw, cy, cz), b0, b1, (1, 0, 0))


def toy_car():
    paint, glass, tyre, lamp = [], [], [], []
    box(paint, (0, 0.5, 0), (1.8, 0.55, 2.9))                 # body
    box(glass, (0, 0.98, -0.15), (1.5, 0.42, 1.55), taper=0.18)  # cabin windows
    box(paint, (0, 1.23, -0.2), (1.36, 0.1, 1.1))             # roof
    box(paint, (0, 0.5, 1.47), (1.7, 0.22, 0.06))             # front bumper
    box(paint, (0, 0.5, -1.47), (1.7, 0.22, 0.06))            # rear bumper
    for x in (-0.93, 0.93):
        for z in (-0.95, 0.95):
            wheel(tyre, (x, 0.32, z), 0.32, 0.26)
    for x in (-0.6, 0.6):
        box(lamp, (x, 0.62, 1.46), (0.3, 0.14, 0.04))         # headlights
    return [("Paint", (1, 1, 1, 1), paint), ("Glass", (0.18, 0.26, 0.38, 1), glass),
            ("Tyre", (0.16, 0.16, 0.18, 1), tyre), ("Lamp", (1.0, 0.92, 0.55, 1), lamp)]


def write_glb(path, parts):
    """One mesh with a primitive per material; positions only (the engine shades flat)."""
    binary = bytearray()
    doc = {"asset": {"version": "2.0", "generator": "tools/make_render_samples.py"},
           "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0, "name": "ToyCar"}],
           "meshes": [{"primitives": []}], "materials": [], "buffers": [], "bufferViews": [], "accessors": []}
    for index, (name, colour, tris) in enumerate(parts):
        doc["materials"].append({"name": name, "pbrMetallicRoughness": {"baseColorFactor": list(colour),
                                                                        "metallicFactor": 0, "roughnessFactor": 1}})
        offset = len(binary)
        for p in tris:
            binary += struct.pack("<3f", *p)
        doc["bufferViews"].append({"buffer": 0, "byteOffset": offset, "byteLength": len(binary) - offset, "target": 34962})
        lo = [min(p[i] for p in tris) for i in range(3)]
        hi = [max(p[i] for p in tris) for i in range(3)]
        doc["accessors"].append({"bufferView": index, "componentType": 5126, "count": len(tris), "type": "VEC3",
                                 "min": lo, "max": hi})
        doc["meshes"][0]["primitives"].append({"attributes": {"POSITION": index}, "material": index})
    doc["buffers"].append({"byteLength": len(binary)})
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    binary += b"\0" * (-len(binary) % 4)
    total = 12 + 8 + len(text) + 8 + len(binary)
    glb = struct.pack("<4sII", b"glTF", 2, total) + struct.pack("<I4s", len(text), b"JSON") + text
    glb += struct.pack("<I4s", len(binary), b"BIN\0") + bytes(binary)
    path.write_bytes(glb)


def asphalt(size, seed):
    """Soft grey speckle that tiles: noise on a torus, smoothed once."""
    rng = random.Random(seed)
    raw = [[rng.random() for _ in range(size)] for _ in range(size)]
    smooth = [[sum(raw[(y + dy) % size][(x + dx) % size] for dx in (-1, 0, 1) for dy in (-1, 0, 1)) / 9
               for x in range(size)] for y in range(size)]
    return lambda x, y: int(200 + 40 * (smooth[y % size][x % size] - 0.5) + 12 * (raw[y % size][x % size] - 0.5))


def main():
    (OUT / "Models").mkdir(parents=True, exist_ok=True)
    (OUT / "Pictures").mkdir(parents=True, exist_ok=True)
    write_glb(OUT / "Models/ToyCar.glb", toy_car())

    grey = asphalt(64, 7)
    write_png(OUT / "Pictures/Asphalt.png", 64, 64, lambda x, y: (grey(x, y),) * 3 + (255,))
    def lane(x, y):
        # Soft-edged dash so the strip's ends do not alias when it repeats.
        edge = min(x - 3.5, 28.5 - x, y + 0.5, 32.5 - y)
        return (250, 250, 244, int(255 * max(0.0, min(1.0, edge))))
    write_png(OUT / "Pictures/LaneDash.png", 32, 64, lane)


if __name__ == "__main__":
    main()
