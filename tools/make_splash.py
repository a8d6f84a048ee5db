#!/usr/bin/env python3
"""Makes the splash scene: the logo picture (assets/UI/Splash/Logo.png, a toy car leaving a
parking bay above the game's name) and the scene file (assets/Scenes/Splash.json) that shows it
with a line of text under it. The Splash component fades both in and then loads the main scene.
Plain Python, no packages; the shapes are signed distances, as in the other picture tools.

  tools/make_splash.py
"""

import json
import math
from pathlib import Path

from make_home_page_sprites import box, circle, cover, segment, write_png
from make_result_pages import K, image, node, rect, stretch, text

ROOT = Path(__file__).resolve().parent.parent / "assets"

WIDTH, HEIGHT = 640, 720
PAPER = [0.97, 0.96, 0.92, 1]
STROKE = 11


def arc(cx, cy, r, start, end, steps=10):
    """Points along a circle, angles in degrees with y pointing down."""
    return [
        (cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
         cy + r * math.sin(math.radians(start + (end - start) * i / steps)))
        for i in range(steps + 1)
    ]


# The letters of the name as polylines in a 60 x 100 cell (y down).
LETTERS = {
    "U": [[(10, 0), (10, 70)] + arc(30, 70, 20, 180, 0)[1:] + [(50, 0)]],
    "N": [[(10, 100), (10, 0), (50, 100), (50, 0)]],
    "P": [[(10, 100), (10, 0), (30, 0)] + arc(30, 25, 25, -90, 90)[1:] + [(10, 50)]],
    "A": [[(6, 100), (30, 0), (54, 100)], [(16, 64), (44, 64)]],
    "R": [[(10, 100), (10, 0), (30, 0)] + arc(30, 25, 25, -90, 90)[1:] + [(10, 50)], [(30, 50), (54, 100)]],
    "K": [[(10, 0), (10, 100)], [(52, 0), (12, 60)], [(26, 44), (54, 100)]],
}


def title_segments(word, left, top, scale, advance):
    out = []
    for i, ch in enumerate(word):
        for line in LETTERS[ch]:
            pts = [(left + i * advance + x * scale, top + y * scale) for x, y in line]
            out.extend(zip(pts, pts[1:]))
    return out


TITLE = title_segments("UNPARK", 78, 560, 1.0, 84)
TITLE_BOX = (60, 540, 600, 680)


def title(x, y):
    if not (TITLE_BOX[0] <= x <= TITLE_BOX[2] and TITLE_BOX[1] <= y <= TITLE_BOX[3]):
        return math.inf
    return min(segment(x, y, a[0], a[1], b[0], b[1], STROKE) for a, b in TITLE)


def icon(x, y):
    """The rounded tile: a parking bay with its lines, a big P, and an orange car driving out."""
    tile = box(x, y, 320, 260, 220, 220, 64)
    if tile > 0.5:
        return None
    colour = (88, 170, 240)
    # Two bay lines, and the P sign in a white square.
    lines = min(box(x, y, 196, 300, 8, 118, 4), box(x, y, 444, 300, 8, 118, 4))
    sign = box(x, y, 320, 140, 62, 62, 18)
    p = min(segment(x, y, 298, 176, 298, 104, 11), segment(x, y, 298, 104, 324, 104, 11),
            segment(x, y, 298, 148, 324, 148, 11))
    bowl = abs(circle(x, y, 326, 126, 22)) - 11
    if x < 326:
        bowl = math.inf
    car_body = box(x, y, 320, 344, 62, 98, 34)
    cabin = box(x, y, 320, 330, 46, 44, 18)
    glass = box(x, y, 320, 300, 38, 14, 8)
    lights = min(circle(x, y, 290, 254, 9), circle(x, y, 350, 254, 9))
    wheels = min(box(x, y, 254, 296, 8, 22, 6), box(x, y, 386, 296, 8, 22, 6),
                 box(x, y, 254, 396, 8, 22, 6), box(x, y, 386, 396, 8, 22, 6))
    speed = min(segment(x, y, 268, 466, 268, 452, 5), segment(x, y, 320, 474, 320, 456, 5),
                segment(x, y, 372, 466, 372, 452, 5))
    layers = [
        (lines, (255, 255, 255)),
        (speed, (255, 255, 255)),
        (wheels, (52, 58, 82)),
        (car_body, (255, 146, 48)),
        (cabin, (255, 186, 92)),
        (glass, (196, 232, 255)),
        (lights, (255, 244, 170)),
        (sign, (255, 255, 255)),
        (min(p, bowl), (88, 170, 240)),
    ]
    for d, c in layers:
        t = cover(d)
        if t > 0:
            colour = tuple(a * t + b * (1 - t) for a, b in zip(c, colour))
    # A soft darker rim at the tile's bottom edge.
    if box(x, y, 320, 252, 220, 212, 60) > 0 and y > 260:
        colour = tuple(v * 0.82 for v in colour)
    return colour + (255 * cover(tile),)


def logo(x, y):
    lit = icon(x, y)
    if lit:
        return lit
    t = cover(title(x, y))
    return (40, 56, 96, 255 * t)


def splash_scene():
    return {
        "nodes": [
            {
                "name": "Splash Camera",
                "transform": {"position": [0, 10, 0], "rotation": [90, 0, 0]},
                "components": [{"type": "Camera", "backgroundColor": PAPER}],
            },
            node(
                "Canvas",
                [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "CanvasScaler"}],
                [
                    node("Background", [stretch(), image(color=PAPER)]),
                    node("Logo", [rect((0, 180), (640, 720)), image("UI/Splash/Logo", preserveAspect=True)]),
                    node(
                        "Text",
                        [
                            rect((0, -330), (-120, 80), anchor=(0, 0.5), anchor_max=(1, 0.5)),
                            text(K("splash.tagline"), 48, [0, 0, 0, 0]),
                        ],
                    ),
                    node(
                        "Advice",
                        [
                            rect((0, 90), (-80, 60), anchor=(0, 0), anchor_max=(1, 0)),
                            text(K("splash.health"), 30, [0.55, 0.57, 0.62, 1]),
                        ],
                    ),
                ],
            ),
            {"name": "Splash", "components": [{"type": "Splash", "image": "Logo", "text": "Text", "time": 2}]},
        ]
    }


def main():
    out = ROOT / "UI/Splash"
    out.mkdir(parents=True, exist_ok=True)
    write_png(out / "Logo.png", WIDTH, HEIGHT, logo)
    print(f"wrote {out / 'Logo.png'}")
    path = ROOT / "Scenes/Splash.json"
    path.write_text(json.dumps(splash_scene(), ensure_ascii=False, indent=2) + "\n", encoding="utf-8")
    print(f"wrote {path}")


if __name__ == "__main__":
    main()
