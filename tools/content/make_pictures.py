#!/usr/bin/env python3
"""Writes the game's pictures:

- Img/Good/1..5 and Img/Bad/1..8: the little car faces that pop up over a car (128 px);
- CarImage/0..11: a picture of each car skin, drawn from its model (192 px);
- Theme/1..9/1 (the theme, full colour) and /2 (the same, veiled: the theme still to win);
- Textures/ParkingBay: the bay lines the marking strip repeats across the lot.

    tools/content/make_pictures.py [--only faces|cars|themes|textures]
"""

import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import cars  # noqa: E402
import raster3d  # noqa: E402
import themes  # noqa: E402
from meshkit import Model, translate  # noqa: E402
from pngkit import Canvas  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(ROOT, "assets")

INK = (0.17, 0.16, 0.24, 1.0)
WHITE = (1.0, 1.0, 1.0, 1.0)
GLASS = (0.62, 0.86, 1.0, 1.0)
TYRE = (0.20, 0.20, 0.26, 1.0)
CHEEK = (1.0, 0.45, 0.55, 0.55)
TEAR = (0.45, 0.75, 1.0, 1.0)
HEART = (0.96, 0.22, 0.36, 1.0)
STAR = (1.0, 0.86, 0.15, 1.0)


def save(canvas, path):
    full = os.path.join(ASSETS, path + ".png")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    canvas.save(full, indexed=True)


def lighten(c, k):
    return tuple(c[i] + (1.0 - c[i]) * k for i in range(3)) + (c[3],)


def darken(c, k):
    return tuple(c[i] * (1.0 - k) for i in range(3)) + (c[3],)


# ---- faces: a car seen from the front, its headlights the eyes and its grille the mouth ----

EYE_L, EYE_R, EYE_Y = (44, 64), (84, 64), 64
MOUTH_Y = 88


def car_front(cv, body):
    """The face's car: wheels, body, windshield, mirrors."""
    for x in (30, 98):
        cv.rrect(x - 13, 92, x + 13, 120, 7, TYRE)
    cv.rrect(22, 22, 106, 42, 14, darken(body, 0.1))   # roof line behind the glass
    cv.rrect(12, 36, 116, 110, 24, body)
    cv.polygon([(30, 18), (98, 18), (108, 44), (20, 44)], body)
    cv.polygon([(36, 24), (92, 24), (100, 42), (28, 42)], GLASS)
    cv.polygon([(40, 26), (52, 26), (46, 40), (34, 40)], lighten(GLASS, 0.6))
    for x, d in ((8, -1), (120, 1)):
        cv.ellipse(x, 50, 8, 6, darken(body, 0.15))
    cv.rrect(30, 102, 98, 110, 4, darken(body, 0.25))


def eye_round(cv, x, y, r=10, look=(0, 0)):
    cv.circle(x, y, r + 2.5, INK)
    cv.circle(x, y, r, WHITE)
    cv.circle(x + look[0], y + look[1], r * 0.55, INK)
    cv.circle(x + look[0] - r * 0.2, y + look[1] - r * 0.25, r * 0.2, WHITE)


def eye_happy(cv, x, y):
    cv.arc(x, y + 4, 9, math.pi * 1.1, math.pi * 1.9, 5, INK)


def eye_closed(cv, x, y):
    cv.arc(x, y - 4, 9, math.pi * 0.15, math.pi * 0.85, 5, INK)


def eye_x(cv, x, y):
    cv.line(x - 8, y - 8, x + 8, y + 8, 5, INK)
    cv.line(x - 8, y + 8, x + 8, y - 8, 5, INK)


def eye_spiral(cv, x, y):
    pts = []
    for i in range(40):
        a = i * 0.42
        r = 1.0 + i * 0.26
        pts.append((x + r * math.cos(a), y + r * math.sin(a)))
    cv.circle(x, y, 13, WHITE)
    cv.polyline(pts, 2.6, INK)


def star(cv, x, y, r, color):
    pts = [(x + r * math.cos(-math.pi / 2 + k * 2 * math.pi / 5), y + r * math.sin(-math.pi / 2 + k * 2 * math.pi / 5))
           for k in range(5)]
    inner = [(x + r * 0.42 * math.cos(-math.pi / 2 + (k + 0.5) * 2 * math.pi / 5),
              y + r * 0.42 * math.sin(-math.pi / 2 + (k + 0.5) * 2 * math.pi / 5)) for k in range(5)]
    cv.polygon(inner, color)
    for k in range(5):
        cv.polygon([pts[k], inner[k], inner[k - 1]], color)


def heart(cv, x, y, s, color):
    cv.circle(x - s * 0.5, y - s * 0.2, s * 0.55, color)
    cv.circle(x + s * 0.5, y - s * 0.2, s * 0.55, color)
    cv.polygon([(x - s * 1.02, y - s * 0.05), (x + s * 1.02, y - s * 0.05), (x, y + s * 1.05)], color)


def mouth_smile(cv, open_=True, wide=1.0):
    if open_:
        cv.polygon([(64 - 18 * wide, MOUTH_Y - 4), (64 + 18 * wide, MOUTH_Y - 4), (64 + 12 * wide, MOUTH_Y + 8),
                    (64, MOUTH_Y + 12), (64 - 12 * wide, MOUTH_Y + 8)], INK)
        cv.ellipse(64, MOUTH_Y + 6, 8 * wide, 4, (1.0, 0.45, 0.5, 1.0))
    else:
        cv.arc(64, MOUTH_Y - 10, 16 * wide, math.pi * 0.2, math.pi * 0.8, 5, INK)


def mouth_frown():
    def draw(cv):
        cv.arc(64, MOUTH_Y + 12, 14, math.pi * 1.2, math.pi * 1.8, 5, INK)
    return draw


def brows(cv, angry=True, y=46):
    d = 6 if angry else -5
    cv.line(EYE_L[0] - 12, y - d, EYE_L[0] + 10, y + d, 5, INK)
    cv.line(EYE_R[0] - 10, y + d, EYE_R[0] + 12, y - d, 5, INK)


def cheeks(cv):
    cv.ellipse(26, 80, 8, 5, CHEEK)
    cv.ellipse(102, 80, 8, 5, CHEEK)


def sweat(cv, x=104, y=36):
    cv.circle(x, y + 6, 6, TEAR)
    cv.polygon([(x - 5.5, y + 5), (x + 5.5, y + 5), (x, y - 6)], TEAR)


def face(body, draw):
    cv = Canvas(128, 128)
    car_front(cv, body)
    draw(cv)
    cv.outline(3.0, WHITE)
    cv.outline(1.6, INK)
    return cv


def good_faces():
    yellow = (1.0, 0.80, 0.22, 1.0)
    green = (0.45, 0.86, 0.42, 1.0)
    sky = (0.38, 0.74, 1.0, 1.0)
    pink = (1.0, 0.60, 0.78, 1.0)
    orange = (1.0, 0.62, 0.25, 1.0)

    def happy(cv):
        eye_happy(cv, *EYE_L)
        eye_happy(cv, *EYE_R)
        mouth_smile(cv)
        cheeks(cv)

    def stars(cv):
        star(cv, EYE_L[0], EYE_Y, 13, STAR)
        star(cv, EYE_R[0], EYE_Y, 13, STAR)
        mouth_smile(cv, wide=1.15)

    def hearts(cv):
        heart(cv, EYE_L[0], EYE_Y, 11, HEART)
        heart(cv, EYE_R[0], EYE_Y, 11, HEART)
        mouth_smile(cv, open_=False)
        cheeks(cv)

    def wink(cv):
        eye_round(cv, *EYE_L, look=(1, 0))
        eye_happy(cv, *EYE_R)
        mouth_smile(cv, open_=False, wide=0.9)
        cv.ellipse(70, MOUTH_Y + 2, 5, 6, (1.0, 0.45, 0.5, 1.0))

    def laugh(cv):
        eye_closed(cv, EYE_L[0], EYE_Y + 2)
        eye_closed(cv, EYE_R[0], EYE_Y + 2)
        cv.ellipse(64, MOUTH_Y + 2, 16, 11, INK)
        cv.ellipse(64, MOUTH_Y + 7, 9, 5, (1.0, 0.45, 0.5, 1.0))
        star(cv, 112, 22, 8, WHITE)
        star(cv, 16, 24, 6, WHITE)

    return [face(yellow, happy), face(green, stars), face(pink, hearts), face(sky, wink), face(orange, laugh)]


def bad_faces():
    red = (0.98, 0.36, 0.32, 1.0)
    purple = (0.72, 0.52, 0.98, 1.0)
    blue = (0.45, 0.62, 0.95, 1.0)
    orange = (1.0, 0.62, 0.22, 1.0)
    coral = (1.0, 0.50, 0.40, 1.0)
    slate = (0.58, 0.66, 0.80, 1.0)
    lime = (0.62, 0.86, 0.40, 1.0)
    amber = (1.0, 0.74, 0.25, 1.0)

    def angry(cv):
        eye_round(cv, *EYE_L, r=9, look=(2, 1))
        eye_round(cv, *EYE_R, r=9, look=(-2, 1))
        brows(cv)
        cv.rrect(46, MOUTH_Y - 2, 82, MOUTH_Y + 10, 4, INK)
        for x in (52, 58, 64, 70, 76):
            cv.rrect(x - 2.5, MOUTH_Y + 0.5, x + 2.5, MOUTH_Y + 7.5, 1, WHITE)

    def dizzy(cv):
        eye_spiral(cv, *EYE_L)
        eye_spiral(cv, *EYE_R)
        cv.polyline([(48, MOUTH_Y + 4), (56, MOUTH_Y - 2), (64, MOUTH_Y + 4), (72, MOUTH_Y - 2), (80, MOUTH_Y + 4)],
                    4.5, INK)
        star(cv, 22, 20, 7, STAR)
        star(cv, 108, 16, 6, STAR)

    def crying(cv):
        eye_closed(cv, EYE_L[0], EYE_Y)
        eye_closed(cv, EYE_R[0], EYE_Y)
        for x in (EYE_L[0] - 4, EYE_R[0] + 4):
            cv.rrect(x - 4, EYE_Y + 2, x + 4, EYE_Y + 26, 4, TEAR)
        mouth_frown()(cv)

    def shocked(cv):
        eye_round(cv, *EYE_L, r=12)
        eye_round(cv, *EYE_R, r=12)
        cv.ellipse(64, MOUTH_Y + 3, 8, 10, INK)
        sweat(cv)

    def annoyed(cv):
        for x, y in (EYE_L, EYE_R):
            cv.circle(x, y, 12, INK)
            cv.circle(x, y, 9.5, WHITE)
            cv.circle(x, y + 3, 5, INK)
            cv.rrect(x - 13, y - 13, x + 13, y - 1, 3, coral)
            cv.line(x - 12, y - 1, x + 12, y - 1, 4, INK)
        cv.line(50, MOUTH_Y + 4, 78, MOUTH_Y + 1, 5, INK)
        for x, y in ((106, 18), (116, 28)):
            cv.circle(x, y, 6, WHITE)
            cv.circle(x + 5, y - 4, 4, WHITE)

    def grumpy(cv):
        eye_round(cv, EYE_L[0], EYE_Y + 2, r=8, look=(0, 2))
        eye_round(cv, EYE_R[0], EYE_Y + 2, r=8, look=(0, 2))
        brows(cv, y=50)
        mouth_frown()(cv)
        cv.ellipse(64, 14, 20, 8, (0.85, 0.87, 0.92, 1.0))
        cv.circle(52, 12, 9, (0.85, 0.87, 0.92, 1.0))
        cv.circle(74, 10, 10, (0.85, 0.87, 0.92, 1.0))

    def scared(cv):
        eye_round(cv, *EYE_L, r=12, look=(0, -1))
        eye_round(cv, *EYE_R, r=12, look=(0, -1))
        brows(cv, angry=False, y=44)
        cv.polyline([(46, MOUTH_Y + 2), (52, MOUTH_Y - 2), (58, MOUTH_Y + 2), (64, MOUTH_Y - 2), (70, MOUTH_Y + 2),
                     (76, MOUTH_Y - 2), (82, MOUTH_Y + 2)], 4, INK)
        sweat(cv, 20, 36)
        sweat(cv)

    def bumped(cv):
        eye_x(cv, *EYE_L)
        eye_x(cv, *EYE_R)
        cv.arc(64, MOUTH_Y + 10, 12, math.pi * 1.2, math.pi * 1.8, 4.5, INK)
        cv.ellipse(70, MOUTH_Y + 2, 5, 6, (1.0, 0.45, 0.5, 1.0))
        cv.polygon([(84, 26), (110, 14), (114, 24), (88, 36)], (1.0, 0.92, 0.80, 1.0))
        cv.polygon([(92, 14), (102, 36), (94, 38), (84, 18)], (1.0, 0.92, 0.80, 1.0))

    return [face(red, angry), face(purple, dizzy), face(blue, crying), face(amber, shocked), face(coral, annoyed),
            face(slate, grumpy), face(lime, scared), face(orange, bumped)]


# ---- car skin pictures, drawn from the models ----

def car_picture(skin, size=192):
    m = cars.build(skin, 3)
    body = cars.SIGNATURE[skin] if cars.RECOLOURABLE[skin] else None
    img = raster3d.render(m.faces, size=size, ss=3, yaw=-58.0, elevation=48.0, margin=14, body_color=body)
    out = Canvas(size, size)
    out.ellipse(size / 2, size * 0.62, size * 0.42, size * 0.2, (0.1, 0.1, 0.2, 0.18))
    out.paste(img)
    out.outline(2.5, WHITE)
    return out


# ---- theme pictures: a corner of the theme on a small tile ----

def theme_tile(theme):
    """The theme's landmark band (pieces 2 and 3) cut to a square tile, with a car on the road."""
    name, ground, _ = themes.THEMES[theme]
    x0, x1, z0, z1 = -1.5, 8.5, 4.0, 12.8
    src = Model("tile")
    src.merge(themes.piece(theme, 2))
    src.merge(themes.piece(theme, 3))
    keep = Model(f"tile_{name}")
    for f in src.faces:
        if all(x0 - 0.5 < p[0] < x1 + 0.5 and z0 - 0.5 < p[2] < z1 + 0.5 for p in f[2]):
            keep.faces.append(f)
    side = tuple(c * 0.78 for c in ground[:3]) + (1.0,)
    keep.loft([[(x0, -0.5, z0), (x0, -0.5, z1), (x1, -0.5, z1), (x1, -0.5, z0)],
               [(x0, 0.0, z0), (x0, 0.0, z1), (x1, 0.0, z1), (x1, 0.0, z0)]], side)
    keep.decal_y(x0, z0, x1, z1, 0.002, ground, 0)
    keep.decal_y(x0, z0, x1, z0 + 1.6, 0.006, themes.C["asphalt"], 0)
    keep.decal_y(x0, z0 + 0.1, x1, z0 + 0.16, 0.01, themes.C["line"], 0)
    car = cars.build(0, 3)
    paint = (1.0, 0.42, 0.40, 1.0)
    car.faces = [(f[0], tuple(f[1][i] * paint[i] for i in range(3)) + (1.0,) if f[0] == 0 else f[1], f[2])
                 for f in car.faces]
    keep.merge(car, translate(1.8, 0.5, z0 + 0.8))
    return keep


def theme_picture(theme, size=192):
    return raster3d.render(theme_tile(theme).faces, size=size, ss=2, yaw=-25.0, elevation=52.0, margin=6)


def veiled(img):
    """The picture of a theme still to win: a cool, dim silhouette with a question mark."""
    out = Canvas(img.w, img.h)
    out.paste(img)

    def tone(r, g, b):
        l = 0.3 * r + 0.59 * g + 0.11 * b
        return (0.30 + 0.28 * l, 0.34 + 0.30 * l, 0.52 + 0.30 * l)
    out.map_colors(tone)
    cx, cy, s = img.w / 2, img.h / 2, img.w / 192.0
    out.circle(cx, cy, 40 * s, (1.0, 1.0, 1.0, 0.92))
    out.arc(cx, cy - 8 * s, 14 * s, math.pi * 1.0, math.pi * 2.35, 9 * s, (0.32, 0.36, 0.58, 1.0))
    out.line(cx + 4 * s, cy + 4 * s, cx, cy + 12 * s, 9 * s, (0.32, 0.36, 0.58, 1.0))
    out.circle(cx, cy + 25 * s, 5.5 * s, (0.32, 0.36, 0.58, 1.0))
    return out


# ---- textures ----

def parking_bay():
    """256 x 128: x is the bay's depth (right = the lot's edge), y across two cells of bays.

    The bay's side lines sit at the top and bottom edges, half on each, so repeats join up.
    """
    w, h = 256, 128
    cv = Canvas(w, h, (1.0, 1.0, 1.0, 0.0))
    line = (1.0, 1.0, 1.0, 0.95)
    half = 3.4
    for y in (0.0, float(h)):
        cv.polyline([(w * 0.16, y), (w - 6.0, y)], 2 * half, line)
    cv.rrect(w * 0.72, h * 0.5 - 20, w * 0.72 + 10, h * 0.5 + 20, 4, (1.0, 1.0, 1.0, 0.55))
    # Keep the colour white where alpha is zero, so filtering never pulls in a dark fringe.
    for i in range(0, len(cv.px), 4):
        a = cv.px[i + 3]
        cv.px[i:i + 3] = [a, a, a]
    return cv


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--only", choices=["faces", "cars", "themes", "textures"])
    args = ap.parse_args()
    if args.only in (None, "faces"):
        for i, cv in enumerate(good_faces()):
            save(cv, f"Img/Good/{i + 1}")
        for i, cv in enumerate(bad_faces()):
            save(cv, f"Img/Bad/{i + 1}")
    if args.only in (None, "textures"):
        save(parking_bay(), "Textures/ParkingBay")
    if args.only in (None, "cars"):
        for skin in range(12):
            save(car_picture(skin), f"CarImage/{skin}")
    if args.only in (None, "themes"):
        for t in range(9):
            img = theme_picture(t)
            save(img, f"Theme/{t + 1}/1")
            save(veiled(img), f"Theme/{t + 1}/2")


if __name__ == "__main__":
    main()
