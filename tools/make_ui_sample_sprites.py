#!/usr/bin/env python3
"""Draws the pictures of the UI sample (assets/UI/Samples/*.png): a rounded panel for nine-slice
buttons, a coin, a ring for radial fills and a dot for toggles. White shapes (tinted by the
images' colours) with soft, anti-aliased edges; plain Python, no packages.

  tools/make_ui_sample_sprites.py
"""

import math
from pathlib import Path

from driverkit import write_png

OUT = Path(__file__).resolve().parent.parent / "assets/UI/Samples"


def coverage(distance):
    """Anti-aliased inside-ness of a pixel centre at a signed distance (negative inside)."""
    return max(0.0, min(1.0, 0.5 - distance))


def rounded_box_distance(x, y, w, h, r):
    qx = abs(x - w / 2) - (w / 2 - r)
    qy = abs(y - h / 2) - (h / 2 - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def panel(x, y):
    d = rounded_box_distance(x + 0.5, y + 0.5, 64, 64, 20)
    shade = 255 if d < -5 else 190  # a grey rim inside the edge
    return (shade, shade, shade, round(255 * coverage(d)))


def coin(x, y):
    d = math.hypot(x + 0.5 - 32, y + 0.5 - 32) - 30
    inner = math.hypot(x + 0.5 - 32, y + 0.5 - 32) - 22
    light = max(0.0, 1.0 - math.hypot(x + 0.5 - 24, y + 0.5 - 22) / 14)
    if inner < 0:
        rgb = (255, 204 + round(40 * light), 40 + round(150 * light))
    else:
        rgb = (230, 160, 20)
    return rgb + (round(255 * coverage(d)),)


def ring(x, y):
    r = math.hypot(x + 0.5 - 64, y + 0.5 - 64)
    d = max(r - 62, 46 - r)
    return (255, 255, 255, round(255 * coverage(d)))


def dot(x, y):
    d = math.hypot(x + 0.5 - 16, y + 0.5 - 16) - 14
    return (255, 255, 255, round(255 * coverage(d)))


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    write_png(OUT / "Panel.png", 64, 64, panel)
    write_png(OUT / "Coin.png", 64, 64, coin)
    write_png(OUT / "Ring.png", 128, 128, ring)
    write_png(OUT / "Dot.png", 32, 32, dot)
    print(f"wrote 4 pictures to {OUT}")


if __name__ == "__main__":
    main()
