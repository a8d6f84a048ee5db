#!/usr/bin/env python3
"""Draws the pictures of the in-level page (assets/UI/Home/*.png): a raised round button and a
title pill (white, tinted by the images' colours), white icons for the six buttons, the red
"affordable" marker, a video badge for the advert buttons and the hint pointer. Shapes are
signed distance fields with anti-aliased edges; plain Python, no packages.

  tools/make_home_page_sprites.py
"""

import math
import struct
import sys
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent / "content"))
from pngkit import optimise_png  # noqa: E402  (the content tools' PNG kit)

OUT = Path(__file__).resolve().parent.parent / "assets/UI/Home"


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..255, y = 0 the top row, x and y at the pixel centre."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            r, g, b, a = pixel(x + 0.5, y + 0.5)
            rows.extend((clamp8(r), clamp8(g), clamp8(b), clamp8(a)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    path.write_bytes(optimise_png(png + chunk(b"IEND", b"")))


def clamp8(v):
    return max(0, min(255, round(v)))


def cover(d):
    """Inside-ness of a pixel centre at signed distance d (negative inside), anti-aliased."""
    return max(0.0, min(1.0, 0.5 - d))


# Signed distances (negative inside).
def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def box(x, y, cx, cy, hw, hh, r=0.0):
    qx = abs(x - cx) - (hw - r)
    qy = abs(y - cy) - (hh - r)
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def segment(x, y, ax, ay, bx, by, r):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t) - r


def polygon(x, y, points):
    """Distance to a simple polygon, negative inside."""
    d = float("inf")
    inside = False
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        d = min(d, segment(x, y, ax, ay, bx, by, 0.0))
        if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
            inside = not inside
    return -d if inside else d


def ring_arc(x, y, cx, cy, radius, width, start_deg, end_deg):
    """A stroke of a circle between two angles (degrees, counter-clockwise from +x, y down)."""
    angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
    a0, a1 = start_deg % 360, end_deg % 360
    on = a0 <= angle <= a1 if a0 <= a1 else angle >= a0 or angle <= a1
    if on:
        return abs(math.hypot(x - cx, y - cy) - radius) - width / 2
    ends = []
    for a in (a0, a1):
        ex = cx + radius * math.cos(math.radians(a))
        ey = cy - radius * math.sin(math.radians(a))
        ends.append(math.hypot(x - ex, y - ey) - width / 2)
    return min(ends)


def white(d):
    return (255, 255, 255, 255 * cover(d))


# The pictures.
def button(x, y):
    """A raised rounded square: a light face over a darker bottom rim."""
    body = box(x, y, 64, 66, 60, 58, 34)
    face = box(x, y, 64, 60, 58, 54, 32)
    shade = 255 if face < 0 else 188
    return (shade, shade, shade, 255 * cover(body))


def pill(x, y):
    return white(box(x, y, 128, 48, 124, 44, 44))


def restart(x, y):
    arc = ring_arc(x, y, 48, 50, 28, 12, 120, 420)
    head = polygon(x, y, [(14, 28), (44, 18), (30, 46)])
    return white(min(arc, head))


def hint(x, y):
    bulb = circle(x, y, 48, 40, 26)
    neck = box(x, y, 48, 66, 14, 8, 3)
    base = box(x, y, 48, 80, 10, 5, 3)
    shine = circle(x, y, 39, 31, 7)
    d = min(bulb, neck, base)
    if shine < 0 and bulb < 0:
        return (255, 255, 255, 255 * cover(d) * (0.55 + 0.45 * cover(-shine)))
    return white(d)


def skip(x, y):
    a = polygon(x, y, [(14, 22), (46, 48), (14, 74)])
    b = polygon(x, y, [(42, 22), (74, 48), (42, 74)])
    bar = box(x, y, 80, 48, 5, 26, 3)
    return white(min(a, b, bar))


def sign(x, y):
    outer = box(x, y, 48, 54, 36, 32, 8)
    inner = box(x, y, 48, 60, 28, 20, 4)
    frame = max(outer, -inner)
    rings = min(box(x, y, 32, 20, 5, 10, 4), box(x, y, 64, 20, 5, 10, 4))
    tick = min(segment(x, y, 35, 60, 45, 70, 5), segment(x, y, 45, 70, 62, 50, 5))
    return white(min(frame, rings, tick))


def shop(x, y):
    body = polygon(x, y, [(18, 36), (78, 36), (84, 84), (12, 84)])
    handle = ring_arc(x, y, 48, 36, 16, 8, 0, 180)
    hole = min(circle(x, y, 34, 48, 5), circle(x, y, 62, 48, 5))
    return white(min(max(body, -hole), handle))


def house(x, y):
    roof = polygon(x, y, [(48, 10), (88, 46), (8, 46)])
    walls = box(x, y, 48, 64, 28, 22)
    door = box(x, y, 48, 74, 9, 13, 3)
    return white(max(min(roof, walls), -door))


def video(x, y):
    """A small red badge with a play mark: the button shows an advert."""
    badge = box(x, y, 32, 32, 28, 22, 8)
    play = polygon(x, y, [(25, 20), (45, 32), (25, 44)])
    if play < 0:
        return (255, 255, 255, 255)
    t = cover(play)  # 1 at the mark's edge, 0 away from it: red there
    return (230 + 25 * t, 60 + 195 * t, 60 + 195 * t, 255 * cover(badge))


def marker(x, y):
    """The red dot on the shop button, with a white rim."""
    outer = circle(x, y, 24, 24, 21)
    inner = circle(x, y, 24, 24, 16)
    if inner < 0:
        return (236, 54, 54, 255)
    t = cover(inner)
    return (236 + 19 * (1 - t), 54 + 201 * (1 - t), 54 + 201 * (1 - t), 255 * cover(outer))


def pointer(x, y):
    """The hint pointer: a yellow arrow with a dark outline, pointing up."""
    shape = polygon(x, y, [(64, 8), (112, 62), (82, 62), (82, 120), (46, 120), (46, 62), (16, 62)])
    if shape < -6:
        glow = max(0.0, 1.0 - abs(x - 56) / 40)
        return (255, 214 + 30 * glow, 48 + 80 * glow, 255)
    return (70, 40, 20, 255 * cover(shape))


PICTURES = [
    ("Button", 128, 128, button),
    ("Pill", 256, 96, pill),
    ("Restart", 96, 96, restart),
    ("Hint", 96, 96, hint),
    ("Skip", 96, 96, skip),
    ("Sign", 96, 96, sign),
    ("Shop", 96, 96, shop),
    ("House", 96, 96, house),
    ("Video", 64, 64, video),
    ("Marker", 48, 48, marker),
    ("Pointer", 128, 128, pointer),
]


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, width, height, pixel in PICTURES:
        write_png(OUT / f"{name}.png", width, height, pixel)
    print(f"wrote {len(PICTURES)} pictures to {OUT}")


if __name__ == "__main__":
    main()
