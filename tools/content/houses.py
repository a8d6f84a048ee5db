#!/usr/bin/env python3
"""The house game's island: four houses with their five stages, their second buildings and their
decorations, the markers of plots not yet built, the island and the sea round it.

    tools/content/houses.py          writes assets/Models/House/** and assets/Scene/House/Houses.json

Only the house files are written, so the other models stay byte for byte as they are.

Layout (the house scene's local space; the camera pans along x between 30 and 70 and looks
towards +z): house h stands at HOUSE_SPOTS[h]; its stages are centred on the house node, its
second buildings and decorations stand round it, all inside PLOT (local x, z extents). Fronts
face -z, towards the camera. Template "Scene/House/Houses": node "Houses" (inactive) holding the
island ("Island", "Sea") and "House1".."House4", each with children
0 "Levels" (Level1..Level5), 1 "Others" (Other1..OtherN, then "max" with Two1..TwoT),
2 "Unbuilt"; every model carries HouseShow, every house node a trigger BoxCollider over its plot
and OnHouseClick.
"""

import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import meshkit  # noqa: E402
from meshkit import Model, ring_ellipse, translate, rot_y, rot_x, rot_z  # noqa: E402
import themes  # noqa: E402
from themes import C  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(ROOT, "assets")

# Height of the island's grass top.
GRASS_Y = 0.06
HOUSE_SPOTS = [(30.0, 2.0), (43.5, -2.0), (57.0, 2.0), (70.0, -2.0)]
PLOT = (-6.0, 6.0, -4.5, 5.0)
# Second buildings and decorations per house: the catalogue's two group and the record's flags.
TWO_COUNTS = [2, 2, 3, 3]
OTHER_COUNTS = [5, 4, 4, 5]

P = {
    "cottage": {"wall": (1.0, 0.93, 0.78, 1.0), "roof": (0.90, 0.30, 0.26, 1.0), "trim": C["wood_dark"],
                "base": C["stone"]},
    "farm": {"wall": C["barn"], "roof": (0.42, 0.47, 0.56, 1.0), "trim": C["white"], "base": C["wood_dark"]},
    "villa": {"wall": (0.98, 0.98, 0.98, 1.0), "roof": (0.22, 0.56, 0.92, 1.0), "trim": (0.30, 0.74, 0.86, 1.0),
              "base": C["sand"]},
    "castle": {"wall": (0.80, 0.78, 0.74, 1.0), "roof": (0.56, 0.38, 0.86, 1.0), "trim": (0.60, 0.58, 0.56, 1.0),
               "base": (0.62, 0.60, 0.58, 1.0)},
}
STYLES = ["cottage", "farm", "villa", "castle"]


# ---- building blocks ----

def gable(m, x, z, w, d, y, rise, wall, roof, over=0.14):
    """A pitched roof on a w x d box top at height y; the ridge runs along x."""
    a, b = x - w / 2 - over, x + w / 2 + over
    zf, zb = z - d / 2 - over, z + d / 2 + over
    m.polygon([(a, y, zf), (b, y, zf), (b, y + rise, z), (a, y + rise, z)], roof, outward=(0, 1, -1))
    m.polygon([(a, y, zb), (a, y + rise, z), (b, y + rise, z), (b, y, zb)], roof, outward=(0, 1, 1))
    for sx, s in ((x - w / 2, -1), (x + w / 2, 1)):
        m.polygon([(sx, y, z - d / 2), (sx, y + rise * (d / 2) / (d / 2 + over), z), (sx, y, z + d / 2)], wall,
                  outward=(s, 0, 0))
    m.box(a, y - 0.05, zf, b, y, zb, roof)


def front_gable(m, w, d, y, rise, wall, roof, trim, over=0.14):
    """A pitched roof on a w x d box top at height y with its ridge along z, so the gable end
    faces the front (-z) as a house's outline does."""
    drop = over * rise / (w / 2)
    zf, zb = -d / 2 - over, d / 2 + over
    for s in (-1, 1):
        eave = (s * (w / 2 + over), y - drop)
        m.polygon([(eave[0], eave[1], zf), (0, y + rise, zf), (0, y + rise, zb), (eave[0], eave[1], zb)], roof,
                  outward=(s, 1, 0))
        # Its underside, seen below the eaves.
        m.polygon([(eave[0], eave[1] - 0.04, zf), (0, y + rise - 0.04, zf), (0, y + rise - 0.04, zb),
                   (eave[0], eave[1] - 0.04, zb)], trim, outward=(-s, -1, 0))
    for z, s in ((-d / 2, -1), (d / 2, 1)):
        m.polygon([(-w / 2, y, z), (w / 2, y, z), (0, y + rise, z)], wall,
                  outward=(0, 0, s))


def hip(m, x, z, w, d, y, rise, roof, over=0.14):
    """A pyramid roof."""
    m.loft([meshkit.ring_rect(x - w / 2 - over, x + w / 2 + over, z - d / 2 - over, z + d / 2 + over, y),
            [(x, y + rise, z)]], roof)


def windows_front(m, x, z, w, y0, y1, d, glass=None, frame=None, step=0.8):
    """A row of windows on the front face (z - d/2) between heights y0 and y1."""
    glass = glass or C["glass"]
    n = max(1, int(w / step))
    for i in range(n):
        wx = x - w / 2 + (i + 0.5) * w / n
        if frame:
            m.decal_z(wx - 0.2, y0 - 0.04, wx + 0.2, y1 + 0.04, z - d / 2 - 0.005, frame)
        m.decal_z(wx - 0.15, y0, wx + 0.15, y1, z - d / 2 - 0.01, glass)


def door(m, x, z, d, h=0.8, color=None, w=0.22):
    m.decal_z(x - w, 0.0, x + w, h, z - d / 2 - 0.012, color or C["wood_dark"])


def chimney(m, x, z, y, h, color):
    m.box(x - 0.18, y, z - 0.18, x + 0.18, y + h, z + 0.18, color)
    m.box(x - 0.22, y + h, z - 0.22, x + 0.22, y + h + 0.08, z + 0.22, C["dark"])


def tower(m, x, z, r, h, wall, roof, n=8, cap=1.2):
    with m.copy(translate(x, 0, z)):
        m.cylinder(x, 0, z, r, h, wall, n=n)
        m.cylinder(x, h, z, r + 0.12, 0.12, wall, n=n)
        m.cylinder(x, h + 0.12, z, r + 0.12, cap, roof, n=n, top_radius=0.0)
        m.decal_z(x - 0.12, h * 0.55, x + 0.12, h * 0.55 + 0.35, z - r - 0.01, C["glass"])


def pennant(m, x, y, z, color):
    m.box(x - 0.02, y, z - 0.02, x + 0.02, y + 0.7, z + 0.02, C["white"])
    m.polygon([(x, y + 0.7, z), (x, y + 0.42, z), (x + 0.45, y + 0.56, z)], color, outward=(0, 0, -1))
    m.polygon([(x, y + 0.7, z), (x + 0.45, y + 0.56, z), (x, y + 0.42, z)], color, outward=(0, 0, 1))


def pad(m, w, d, color, h=0.12):
    """The plinth a stage stands on; it grows with the stage."""
    m.cbox(-w / 2, 0, -d / 2, w / 2, h, d / 2, color, c=0.05)


# ---- the four houses, five stages each: every stage bigger and richer than the one before ----

def cottage(stage):
    p = P["cottage"]
    m = Model(f"cottage{stage}")
    wall, roof, trim = p["wall"], p["roof"], p["trim"]
    if stage == 0:  # a little timber house: its gable to the front, a door, two windows, a chimney
        pad(m, 2.1, 1.9, p["base"])
        w, d, h, rise = 1.5, 1.3, 0.8, 0.75
        with m.at(translate(0, 0.12, 0)):
            m.box(-w / 2, 0, -d / 2, w / 2, h, d / 2, C["wood"])
            front_gable(m, w, d, h, rise, C["wood"], roof, trim)
            chimney(m, 0.38, 0.25, h + rise * 0.35, 0.55, C["stone"])
            m.decal_z(-0.25, 0.0, 0.25, 0.66, -d / 2 - 0.006, trim)
            door(m, 0, 0, d, 0.6, w=0.19)
            for wx in (-0.5, 0.5):
                m.decal_z(wx - 0.16, 0.3, wx + 0.16, 0.62, -d / 2 - 0.006, C["white"])
                m.decal_z(wx - 0.11, 0.35, wx + 0.11, 0.57, -d / 2 - 0.012, C["glass"])
            m.decal_z(-0.12, h + 0.12, 0.12, h + 0.36, -d / 2 - 0.006, C["white"])
            m.decal_z(-0.08, h + 0.16, 0.08, h + 0.32, -d / 2 - 0.012, C["glass"])
            m.box(-0.3, 0.0, -d / 2 - 0.22, 0.3, 0.06, -d / 2, C["stone"])  # the doorstep
        return m
    w, d, h = (2.6, 2.0, 1.3) if stage == 1 else (3.2, 2.4, 1.5) if stage == 2 else (3.4, 2.6, 2.6)
    pad(m, w + 0.6, d + 0.6, p["base"])
    with m.at(translate(0, 0.12, 0)):
        m.box(-w / 2, 0, -d / 2, w / 2, h, d / 2, wall)
        m.box(-w / 2 - 0.04, 0, -d / 2 - 0.04, w / 2 + 0.04, 0.18, d / 2 + 0.04, trim)
        gable(m, 0, 0, w, d, h, d * 0.45, wall, roof)
        door(m, 0, 0, d)
        windows_front(m, -w / 4 - 0.2, 0, w / 2 - 0.5, 0.45, 0.85, d, frame=C["white"])
        windows_front(m, w / 4 + 0.2, 0, w / 2 - 0.5, 0.45, 0.85, d, frame=C["white"])
        if stage >= 3:
            windows_front(m, 0, 0, w - 0.4, 1.6, 2.05, d, frame=C["white"])
            m.box(-w / 2 - 0.04, 1.3, -d / 2 - 0.04, w / 2 + 0.04, 1.38, d / 2 + 0.04, trim)
        if stage >= 2:
            chimney(m, w * 0.28, d * 0.15, h, 0.9, C["stone"])
            m.box(-0.6, 0.9, -d / 2 - 0.6, 0.6, 0.96, -d / 2, roof)  # porch roof
            for px in (-0.55, 0.55):
                m.box(px - 0.05, 0, -d / 2 - 0.58, px + 0.05, 0.9, -d / 2 - 0.48, C["white"])
        if stage == 4:  # a side wing with a round tower
            m.box(w / 2, 0, -0.8, w / 2 + 1.4, 1.5, 0.8, wall)
            gable(m, w / 2 + 0.7, 0, 1.4, 1.6, 1.5, 0.7, wall, roof, over=0.08)
            windows_front(m, w / 2 + 0.7, 0, 1.0, 0.5, 0.9, 1.6, frame=C["white"])
            tower(m, -w / 2 - 0.3, -d / 2 + 0.3, 0.6, 3.1, wall, roof, cap=1.3)
            pennant(m, -w / 2 - 0.3, 4.5, -d / 2 + 0.3, C["yellow"])
    return m


def farmhouse(stage):
    p = P["farm"]
    m = Model(f"farm{stage}")
    wall, roof = p["wall"], p["roof"]
    if stage == 0:  # a lean-to shed
        pad(m, 2.0, 1.8, C["sand"])
        m.box(-0.8, 0.12, -0.6, 0.8, 1.0, 0.6, C["wood"])
        m.polygon([(-0.95, 1.0, -0.75), (0.95, 1.0, -0.75), (0.95, 1.35, 0.75), (-0.95, 1.35, 0.75)], C["grey"],
                  outward=(0, 1, -0.3))
        m.box(-0.8, 1.0, 0.55, 0.8, 1.35, 0.6, C["wood"])
        door(m, 0, 0, 1.2, 0.7, C["wood_dark"])
        return m
    w, d, h = [(2.6, 2.0, 1.4), (3.2, 2.4, 1.7), (3.6, 2.6, 2.2), (3.8, 2.8, 2.4)][stage - 1]
    pad(m, w + 0.6, d + 0.6, C["sand"])
    with m.at(translate(0, 0.12, 0)):
        m.box(-w / 2, 0, -d / 2, w / 2, h, d / 2, wall)
        # The barn's bent roof: steep lower slopes, shallow upper ones.
        o = 0.14
        for s in (-1, 1):
            z0, z1, z2 = s * (d / 2 + o), s * d * 0.3, 0.0
            y0, y1, y2 = h, h + d * 0.35, h + d * 0.5
            m.polygon([(-w / 2 - o, y0, z0), (w / 2 + o, y0, z0), (w / 2 + o, y1, z1), (-w / 2 - o, y1, z1)], roof,
                      outward=(0, 0.5, s))
            m.polygon([(-w / 2 - o, y1, z1), (w / 2 + o, y1, z1), (w / 2 + o, y2, z2), (-w / 2 - o, y2, z2)], roof,
                      outward=(0, 1, s * 0.3))
        for sx, s in ((-w / 2, -1), (w / 2, 1)):
            m.polygon([(sx, h, -d / 2), (sx, h + d * 0.35 * (d / 2 - d * 0.3) / (d / 2 + o - d * 0.3) * 0.0 + d * 0.33,
                                          -d * 0.3), (sx, h + d * 0.48, 0), (sx, h + d * 0.33, d * 0.3), (sx, h, d / 2)],
                      wall, outward=(s, 0, 0))
        # The big cross-braced doors.
        dw = min(0.7, w * 0.22)
        m.decal_z(-dw, 0, dw, h * 0.7, -d / 2 - 0.01, C["white"])
        m.decal_z(-dw + 0.08, 0.08, dw - 0.08, h * 0.7 - 0.08, -d / 2 - 0.015, wall)
        m.polygon([(-dw + 0.08, 0.08, -d / 2 - 0.02), (-dw + 0.2, 0.08, -d / 2 - 0.02),
                   (dw - 0.08, h * 0.7 - 0.08, -d / 2 - 0.02), (dw - 0.2, h * 0.7 - 0.08, -d / 2 - 0.02)], C["white"],
                  outward=(0, 0, -1))
        m.decal_z(-0.25, h * 0.78, 0.25, h * 0.78 + 0.35, -d / 2 - 0.01, C["white"])
        if stage >= 2:
            windows_front(m, -w / 2 + 0.45, 0, 0.5, 0.5, 0.9, d, frame=C["white"])
            windows_front(m, w / 2 - 0.45, 0, 0.5, 0.5, 0.9, d, frame=C["white"])
        if stage >= 3:  # a silo beside it
            m.cylinder(w / 2 + 0.75, 0, 0.4, 0.6, h + 1.0, C["grey"], n=10)
            m.dome(w / 2 + 0.75, h + 1.0, 0.4, 0.6, 0.5, 0.6, roof, n=10, bands=2)
            for y in (0.6, 1.4, 2.2):
                if y < h + 0.9:
                    m.cylinder(w / 2 + 0.75, y, 0.4, 0.62, 0.07, C["white"], n=10)
        if stage == 4:  # the farmer's house in front on the left, and a weathervane
            m.box(-w / 2 - 1.7, 0, -d / 2 - 0.2, -w / 2 - 0.1, 1.4, -d / 2 + 1.3, (1.0, 0.95, 0.80, 1.0))
            gable(m, -w / 2 - 0.9, -d / 2 + 0.55, 1.6, 1.5, 1.4, 0.7, (1.0, 0.95, 0.80, 1.0), C["green_dark"], 0.1)
            door(m, -w / 2 - 0.9, -d / 2 + 0.55, 1.5, 0.75)
            m.box(-0.03, h + d * 0.5, -0.03, 0.03, h + d * 0.5 + 0.7, 0.03, C["dark"])
            m.polygon([(0, h + d * 0.5 + 0.7, -0.02), (0.35, h + d * 0.5 + 0.6, -0.02), (0, h + d * 0.5 + 0.5, -0.02)],
                      C["yellow"], outward=(0, 0, -1))
    return m


def villa(stage):
    p = P["villa"]
    m = Model(f"villa{stage}")
    wall, roof, trim = p["wall"], p["roof"], p["trim"]
    if stage == 0:  # a beach hut on stilts
        for px in (-0.6, 0.6):
            for pz in (-0.5, 0.5):
                m.box(px - 0.06, 0, pz - 0.06, px + 0.06, 0.5, pz + 0.06, C["wood_dark"])
        m.box(-0.85, 0.5, -0.75, 0.85, 0.6, 0.75, C["wood"])
        m.box(-0.7, 0.6, -0.55, 0.7, 1.5, 0.55, C["sky"])
        hip(m, 0, 0, 1.4, 1.1, 1.5, 0.6, C["white"])
        door(m, 0, 0, 1.1, 0.0, None)
        m.decal_z(-0.2, 0.6, 0.2, 1.25, -0.56, C["white"])
        return m
    pad(m, [3.2, 3.8, 4.2, 4.6][stage - 1], [2.6, 3.0, 3.2, 3.6][stage - 1], p["base"])
    with m.at(translate(0, 0.12, 0)):
        # Flat white blocks stacked wider and higher with each stage.
        blocks = [[(-1.2, -0.9, 1.2, 0.9, 1.2)],
                  [(-1.6, -1.1, 1.0, 1.1, 1.3), (0.2, -0.6, 1.6, 1.1, 2.2)],
                  [(-1.8, -1.2, 1.8, 1.2, 1.3), (-1.2, -0.7, 1.0, 1.2, 2.5)],
                  [(-2.0, -1.3, 2.0, 1.3, 1.3), (-1.4, -0.8, 1.4, 1.3, 2.5), (-0.6, -0.2, 0.8, 1.1, 3.6)]][stage - 1]
        for x0, z0, x1, z1, top in blocks:
            m.box(x0, 0, z0, x1, top, z1, wall)
            m.box(x0 - 0.08, top, z0 - 0.08, x1 + 0.08, top + 0.1, z1 + 0.08, roof)
            n = max(1, int((x1 - x0) / 0.9))
            for i in range(n):
                wx = x0 + (i + 0.5) * (x1 - x0) / n
                m.decal_z(wx - 0.28, top - 0.85, wx + 0.28, top - 0.25, z0 - 0.01, C["glass"])
        door(m, -0.6 if stage > 1 else 0.0, -0.9 if stage == 1 else -1.1 if stage == 2 else -1.2 if stage == 3 else -1.3,
             0.0, 0.75, trim)
        if stage >= 2:  # an awning
            m.polygon([(-1.5, 1.0, -1.6), (-0.2, 1.0, -1.6), (-0.2, 1.2, -1.05), (-1.5, 1.2, -1.05)], trim,
                      outward=(0, 1, -0.4))
        if stage >= 3:  # a sun deck with a parasol on the roof
            themes.umbrella(m, 1.2, -0.5, C["orange"], C["white"])
            for px in (-1.8, 1.8):
                m.box(px - 0.04, 1.4, -1.3, px + 0.04, 1.7, -1.2, C["white"])
            m.box(-1.8, 1.66, -1.3, 1.8, 1.72, -1.24, C["white"])
        if stage == 4:
            m.cylinder(0.1, 3.7, 0.45, 0.5, 0.6, trim, n=10)
            m.dome(0.1, 4.3, 0.45, 0.5, 0.4, 0.5, roof, n=10, bands=2)
            pennant(m, 1.7, 2.6, 0.9, C["orange"])
    return m


def castle(stage):
    p = P["castle"]
    m = Model(f"castle{stage}")
    wall, roof, trim = p["wall"], p["roof"], p["trim"]

    def battlements(x0, z0, x1, z1, y):
        step = 0.5
        x = x0
        while x < x1 - 0.1:
            with m.copy(translate(x, y, z0)):
                m.box(x, y, z0 - 0.02, x + 0.25, y + 0.25, z0 + 0.18, wall)
            x += step

    if stage == 0:  # a stone watch post
        pad(m, 1.8, 1.8, trim)
        m.cylinder(0, 0.12, 0, 0.6, 1.4, wall, n=8)
        m.cylinder(0, 1.52, 0, 0.72, 0.25, trim, n=8)
        m.decal_z(-0.18, 0.12, 0.18, 0.75, -0.62, C["wood_dark"])
        return m
    pad(m, [3.0, 3.6, 4.4, 5.0][stage - 1], [2.6, 3.0, 3.4, 3.8][stage - 1], trim)
    with m.at(translate(0, 0.12, 0)):
        w, d, h = [(2.2, 1.8, 1.6), (2.8, 2.0, 1.9), (3.0, 2.2, 2.2), (3.2, 2.4, 2.4)][stage - 1]
        m.box(-w / 2, 0, -d / 2, w / 2, h, d / 2, wall)
        battlements(-w / 2, -d / 2, w / 2, d / 2, h)
        m.decal_z(-0.35, 0, 0.35, 1.0, -d / 2 - 0.01, C["wood_dark"])
        m.polygon([(-0.35, 1.0, -d / 2 - 0.012), (0.35, 1.0, -d / 2 - 0.012), (0, 1.25, -d / 2 - 0.012)],
                  C["wood_dark"], outward=(0, 0, -1))
        windows_front(m, 0, 0, w - 0.6, h - 0.8, h - 0.3, d, frame=None, step=0.7)
        towers = [(-w / 2, -d / 2)] if stage == 1 else [(-w / 2, -d / 2), (w / 2, -d / 2)]
        if stage >= 3:
            towers += [(-w / 2, d / 2), (w / 2, d / 2)]
        for tx, tz in towers:
            tower(m, tx, tz, 0.5, h + 0.7, wall, roof, cap=1.0)
        if stage >= 2:
            gable(m, 0, 0.2, w - 0.8, d - 0.8, h, 0.8, wall, roof, over=0.05)
        if stage == 4:  # the keep and its banner
            m.box(-0.7, 0, -0.2, 0.7, h + 2.0, 1.0, wall)
            battlements(-0.7, -0.2, 0.7, 1.0, h + 2.0)
            windows_front(m, 0, 0.4, 0.8, h + 0.9, h + 1.5, 1.2, frame=None)
            tower(m, 0, 0.4, 0.35, h + 2.6, wall, roof, n=8, cap=1.1)
            pennant(m, 0, h + 3.8, 0.4, C["red"])
    return m


BUILDERS = [cottage, farmhouse, villa, castle]


# ---- second buildings: bought one after another, standing side by side ----

def two_model(h, j):
    m = Model(f"two{h}_{j}")
    style = STYLES[h]
    if style == "cottage":
        if j == 0:  # a vegetable garden
            themes.crops(m, -0.9, -0.8, 0.9, 0.8)
            themes.fence(m, -1.0, -0.9, 1.0, -0.9, C["white"])
            themes.fence(m, -1.0, 0.9, 1.0, 0.9, C["white"])
        else:  # a garage
            m.box(-0.9, 0, -0.8, 0.9, 1.1, 0.8, (0.95, 0.88, 0.72, 1.0))
            gable(m, 0, 0, 1.8, 1.6, 1.1, 0.5, (0.95, 0.88, 0.72, 1.0), C["wood_dark"], 0.08)
            m.decal_z(-0.6, 0, 0.6, 0.85, -0.81, C["grey"])
    elif style == "farm":
        if j == 0:  # hay bales and a trough
            themes.haybale(m, -0.5, -0.2, 15)
            themes.haybale(m, 0.45, 0.3, -20)
            m.cbox(-0.6, 0, 0.6, 0.6, 0.3, 0.95, C["wood"], c=0.03)
            m.decal_y(-0.5, 0.65, 0.5, 0.9, 0.305, C["water"], 0)
        else:  # a chicken coop on legs
            for px in (-0.55, 0.55):
                for pz in (-0.45, 0.45):
                    m.box(px - 0.05, 0, pz - 0.05, px + 0.05, 0.4, pz + 0.05, C["wood_dark"])
            m.box(-0.7, 0.4, -0.6, 0.7, 1.1, 0.6, C["yellow"])
            gable(m, 0, 0, 1.4, 1.2, 1.1, 0.45, C["yellow"], C["barn"], 0.08)
            m.polygon([(-0.15, 0.0, -1.0), (0.15, 0.0, -1.0), (0.15, 0.45, -0.6), (-0.15, 0.45, -0.6)],
                      C["wood"], outward=(0, 1, -1))
    elif style == "villa":
        if j == 0:  # a swimming pool
            m.cbox(-1.0, 0, -0.7, 1.0, 0.15, 0.7, C["white"], c=0.04)
            m.decal_y(-0.85, -0.55, 0.85, 0.55, 0.155, (0.36, 0.80, 0.98, 1.0), 0)
            m.decal_y(-0.6, -0.2, 0.2, -0.12, 0.16, C["water_light"], 0)
        elif j == 1:  # sun loungers under a parasol
            for px in (-0.5, 0.5):
                m.cbox(px - 0.25, 0.1, -0.6, px + 0.25, 0.2, 0.4, C["orange"] if px < 0 else C["pink"], c=0.03)
                m.polygon([(px - 0.25, 0.2, 0.4), (px + 0.25, 0.2, 0.4), (px + 0.25, 0.5, 0.7), (px - 0.25, 0.5, 0.7)],
                          C["orange"] if px < 0 else C["pink"], outward=(0, 1, -1))
            themes.umbrella(m, 0, 0.2, C["sky"], C["white"])
        else:  # a jetty with a boat
            m.box(-0.4, 0.0, -1.0, 0.4, 0.12, 1.0, C["wood"])
            for pz in (-0.9, 0.0, 0.9):
                for px in (-0.35, 0.35):
                    m.cylinder(px, -0.3, pz, 0.06, 0.5, C["wood_dark"], n=5)
            themes.boat(m, 1.0, 0.2, C["red"], 90)
    else:
        if j == 0:  # a stone wall with a gate
            for x0, x1 in ((-1.1, -0.35), (0.35, 1.1)):
                m.box(x0, 0, -0.2, x1, 0.7, 0.2, P["castle"]["wall"])
            for px in (-0.35, 0.35):
                m.box(px - 0.15, 0, -0.25, px + 0.15, 1.0, 0.25, P["castle"]["trim"])
            m.decal_z(-0.2, 0, 0.2, 0.6, -0.22, C["wood_dark"])
        elif j == 1:  # a stable
            m.box(-0.9, 0, -0.6, 0.9, 1.0, 0.6, C["wood"])
            gable(m, 0, 0, 1.8, 1.2, 1.0, 0.5, C["wood"], P["castle"]["roof"], 0.08)
            for px in (-0.45, 0.45):
                m.decal_z(px - 0.25, 0, px + 0.25, 0.7, -0.61, C["wood_dark"])
        else:  # a fountain
            m.cylinder(0, 0, 0, 0.9, 0.3, C["stone"], n=12)
            m.polygon(ring_ellipse(0, 0, 0.75, 0.75, 0.302, 12), C["water"], outward=(0, 1, 0))
            m.cylinder(0, 0.3, 0, 0.12, 0.6, C["stone"], n=8)
            m.cylinder(0, 0.9, 0, 0.35, 0.12, C["stone"], n=10)
            m.dome(0, 1.02, 0, 0.2, 0.3, 0.2, C["water_light"], n=8, bands=2)
    return m


# ---- decorations: unlocked one by one, each standing on its own spot ----

def decoration(h, k):
    m = Model(f"other{h}_{k}")
    rng = random.Random(h * 31 + k)
    style = STYLES[h]
    kind = [["tree", "well", "bench", "flowers", "swing"],
            ["tree", "windmill", "scarecrow", "pond", None],
            ["palm", "palm2", "beachball", "lighthouse", None],
            ["pine", "banner", "statue", "flowers", "tree"]][h][k]
    if kind == "tree":
        themes.round_tree(m, 0, 0, 1.3)
    elif kind == "palm":
        themes.palm(m, 0, 0, 1.2)
    elif kind == "palm2":
        themes.palm(m, 0, 0, 1.0)
        themes.palm(m, 0.7, 0.4, 0.8)
    elif kind == "pine":
        themes.pine(m, 0, 0, 1.4)
        themes.pine(m, 0.7, 0.5, 1.0)
    elif kind == "well":
        m.cylinder(0, 0, 0, 0.45, 0.5, C["stone"], n=10)
        m.polygon(ring_ellipse(0, 0, 0.36, 0.36, 0.5, 10), C["water"], outward=(0, 1, 0))
        for px in (-0.38, 0.38):
            m.box(px - 0.04, 0.5, -0.04, px + 0.04, 1.2, 0.04, C["wood_dark"])
        gable(m, 0, 0, 0.9, 0.8, 1.15, 0.35, C["wood"], C["barn"], 0.05)
    elif kind == "bench":
        from scenery import bench as _bench, lamp as _lamp  # noqa: E402
        m.merge(_bench(), translate(0, 0, 0))
        m.merge(_lamp(), translate(0.9, 0, 0.2))
    elif kind == "flowers":
        m.cbox(-0.6, 0, -0.45, 0.6, 0.15, 0.45, C["wood"], c=0.03)
        m.decal_y(-0.5, -0.35, 0.5, 0.35, 0.155, C["choco"], 0)
        themes.flowers(m, 0, 0, rng, n=7)
    elif kind == "swing":
        for px in (-0.6, 0.6):
            m.polygon([(px, 0, -0.4), (px, 1.3, 0), (px, 0, 0.4)], C["wood_dark"], outward=(-1 if px < 0 else 1, 0, 0))
        m.box(-0.65, 1.25, -0.05, 0.65, 1.35, 0.05, C["wood_dark"])
        for px in (-0.2, 0.2):
            m.box(px - 0.01, 0.4, -0.01, px + 0.01, 1.25, 0.01, C["dark"])
        m.box(-0.28, 0.36, -0.12, 0.28, 0.42, 0.12, C["red"])
    elif kind == "windmill":
        m.cylinder(0, 0, 0, 0.5, 1.8, C["white"], n=8, top_radius=0.35)
        m.cylinder(0, 1.8, 0, 0.4, 0.5, C["barn"], n=8, top_radius=0.0)
        with m.at(translate(0, 1.7, -0.45), rot_z(20)):
            for a in range(4):
                with m.at(rot_z(a * 90)):
                    m.box(-0.08, 0.05, -0.03, 0.08, 1.1, 0.0, C["wood"])
    elif kind == "scarecrow":
        m.box(-0.04, 0, -0.04, 0.04, 1.4, 0.04, C["wood_dark"])
        m.box(-0.55, 0.95, -0.04, 0.55, 1.03, 0.04, C["wood_dark"])
        m.cbox(-0.25, 0.6, -0.15, 0.25, 1.1, 0.15, C["blue"], c=0.04)
        m.ball(0, 1.28, 0, 0.18, color=C["hay"], n=6, bands=3)
        m.cylinder(0, 1.38, 0, 0.3, 0.04, C["hay"], n=8)
        m.cylinder(0, 1.42, 0, 0.16, 0.18, C["hay"], n=8)
        themes.crops(m, -0.9, 0.3, 0.9, 1.0)
    elif kind == "pond":
        themes.pond(m, 0, 0, 0.9, 0.6)
        themes.duck(m, 0.2, 0.1)
    elif kind == "beachball":
        themes.beach_ball(m, 0.3, -0.2)
        themes.towel(m, -0.3, 0.2, C["red"], C["white"], 10)
        themes.sandcastle(m, 0.5, 0.7)
    elif kind == "lighthouse":
        themes.lighthouse(m, 0, 0)
    elif kind == "banner":
        for px in (-0.5, 0.5):
            m.box(px - 0.05, 0, -0.05, px + 0.05, 1.8, 0.05, C["wood_dark"])
        m.polygon([(-0.45, 1.7, -0.06), (0.45, 1.7, -0.06), (0.45, 0.8, -0.06), (0, 0.6, -0.06), (-0.45, 0.8, -0.06)],
                  P["castle"]["roof"], outward=(0, 0, -1))
        m.decal_z(-0.15, 1.05, 0.15, 1.4, -0.07, C["yellow"], 0)
    elif kind == "statue":
        m.cbox(-0.4, 0, -0.4, 0.4, 0.5, 0.4, C["stone"], c=0.05)
        m.cylinder(0, 0.5, 0, 0.22, 0.6, C["grey"], n=8, top_radius=0.15)
        m.ball(0, 1.25, 0, 0.18, color=C["grey"], n=8, bands=3)
        m.box(-0.05, 0.9, -0.3, 0.05, 1.5, -0.22, C["yellow"])
    return m


# Where the second buildings and the decorations stand round a house, by house.
TWO_SPOTS = [
    [(-4.3, -1.8), (-4.3, 1.6)],
    [(-4.4, -1.9), (4.6, 2.6)],
    [(-4.3, -2.2), (-4.3, 0.9), (4.3, 2.8)],
    [(0.0, -4.0), (-4.4, 1.6), (4.5, -2.4)],
]
OTHER_SPOTS = [
    [(4.3, 2.3), (4.4, -2.2), (2.2, -3.8), (-2.2, -3.7), (0.2, 3.9)],
    [(-4.6, 1.9), (4.6, -1.8), (1.9, -3.9), (-1.6, 3.9)],
    [(2.0, 4.0), (4.6, -1.4), (2.3, -3.9), (-4.6, 3.4)],
    [(-4.6, -1.8), (2.4, -3.9), (-2.4, -3.9), (4.6, 1.3), (0.0, 4.3)],
]


def unbuilt():
    """The marker of a plot not built yet: pegs with a rope round a patch of earth, a sign."""
    m = Model("unbuilt")
    m.decal_y(-1.6, -1.3, 1.6, 1.3, 0.02, (0.72, 0.56, 0.38, 1.0), 0)
    pegs = [(-1.5, -1.2), (1.5, -1.2), (1.5, 1.2), (-1.5, 1.2)]
    for px, pz in pegs:
        m.box(px - 0.05, 0, pz - 0.05, px + 0.05, 0.5, pz + 0.05, C["wood"])
    for (x0, z0), (x1, z1) in zip(pegs, pegs[1:] + pegs[:1]):
        with m.at(translate(x0, 0.4, z0), rot_y(math.degrees(math.atan2(x1 - x0, z1 - z0)) - 90)):
            length = math.hypot(x1 - x0, z1 - z0)
            n = 6
            for i in range(n):
                m.box(i * length / n, -0.02, -0.02, (i + 1) * length / n, 0.02, 0.02,
                      C["orange"] if i % 2 == 0 else C["white"])
    # The sign with a plus on it.
    m.box(-0.04, 0, -1.0, 0.04, 1.1, -0.92, C["wood_dark"])
    m.cbox(-0.45, 0.7, -1.06, 0.45, 1.3, -0.98, C["yellow"], c=0.03)
    m.decal_z(-0.06, 0.82, 0.06, 1.18, -1.065, C["green_dark"], 0)
    m.decal_z(-0.18, 0.94, 0.18, 1.06, -1.066, C["green_dark"], 0)
    # A pile of bricks.
    for i, (bx, bz) in enumerate(((0.6, 0.3), (0.85, 0.3), (0.72, 0.55))):
        m.box(bx - 0.12, 0, bz - 0.08, bx + 0.12, 0.12, bz + 0.08, C["rock"])
    m.box(0.6, 0.12, 0.34, 0.84, 0.24, 0.5, C["rock_dark"])
    return m


def island():
    """The island: a sandy beach under a grass top, with paths between the houses and a few palms."""
    m = Model("island")
    cx, rx, rz = 50.0, 33.0, 9.0
    n = 28
    m.loft([ring_ellipse(cx, 0.0, rx + 2.0, rz + 2.0, -0.6, n), ring_ellipse(cx, 0.0, rx + 1.2, rz + 1.2, 0.02, n)],
           C["sand"], caps=(False, True))
    # The grass stays below the top of the stages' plinths (0.12), which would flicker in it.
    m.loft([ring_ellipse(cx, 0.0, rx, rz, 0.02, n), ring_ellipse(cx, 0.0, rx - 0.3, rz - 0.3, GRASS_Y, n)],
           C["green"], caps=(False, True))
    # Paths from house to house.
    for (x0, z0), (x1, z1) in zip(HOUSE_SPOTS, HOUSE_SPOTS[1:]):
        steps = 9
        for i in range(1, steps):
            t = i / steps
            px, pz = x0 + (x1 - x0) * t, z0 + (z1 - z0) * t - 5.6 + 0.5 * math.sin(math.pi * t)
            m.polygon(ring_ellipse(px, pz, 0.45, 0.3, GRASS_Y + 0.005, 6), C["sand"], outward=(0, 1, 0))
    rng = random.Random(7)
    # Flowers and small bushes between the plots and along the shore.
    for x in (23.5, 36.8, 50.2, 63.6, 76.5):
        for dz in (-7.0, 6.6):
            themes.flowers(m, x + rng.uniform(-1.0, 1.0), dz + rng.uniform(-0.4, 0.4), rng, n=6)
    for x, z in ((19.5, -2.0), (21.0, 4.5), (80.5, 2.0), (79.0, -4.5)):
        themes.palm(m, x, z, 1.3)
    for x, z, s in ((36.5, 6.5, 1.0), (50.5, 7.0, 1.2), (63.5, 6.5, 1.0), (24.0, -5.5, 0.9), (76.0, 5.5, 0.9),
                    (44.0, -7.6, 0.8), (30.0, -7.4, 0.7), (57.0, -7.2, 0.7), (70.0, -7.6, 0.8)):
        themes.bush(m, x, z, s)
    for x, z in ((17.0, -8.0), (83.5, 7.5), (36.0, -12.0), (71.0, 11.0)):
        themes.rock(m, x, z, 1.6, C["stone"])
    themes.boat(m, 26.0, -12.5, C["yellow"], 20)
    themes.boat(m, 52.0, -13.5, C["pink"], -5)
    themes.boat(m, 74.0, -12.8, C["red"], -15)
    del rng
    return m


def sea():
    # Open water and the shallows round the beach. No wave strokes: under the page's top bar a
    # lone thin stroke reads as a stray line, not as a wave.
    m = Model("sea")
    m.decal_y(-60.0, -80.0, 160.0, 120.0, -0.2, C["water"], 0)
    m.polygon(ring_ellipse(50.0, 0.0, 38.0, 13.0, -0.15, 28), C["water_light"], outward=(0, 1, 0))
    return m


# ---- files ----

def r3(v):
    return [round(float(c), 4) for c in v]


def model_node(name, mesh, position=(0.0, 0.0, 0.0), active=False):
    n = {"name": name}
    if not active:
        n["active"] = False
    if tuple(position) != (0.0, 0.0, 0.0):
        n["transform"] = {"position": r3(position)}
    n["components"] = [{"type": "MeshRenderer", "mesh": mesh}, {"type": "HouseShow"}]
    return n


def house_node(h):
    base = f"Models/House/{h + 1}"
    x, z = HOUSE_SPOTS[h]
    others = [model_node(f"Other{k + 1}", f"{base}/Other{k + 1}", (*OTHER_SPOTS[h][k][:1], 0.0, OTHER_SPOTS[h][k][1]))
              for k in range(OTHER_COUNTS[h])]
    twos = [model_node(f"Two{j + 1}", f"{base}/Two{j + 1}", (TWO_SPOTS[h][j][0], 0.0, TWO_SPOTS[h][j][1]))
            for j in range(TWO_COUNTS[h])]
    x0, x1, z0, z1 = PLOT
    return {
        "name": f"House{h + 1}",
        "transform": {"position": r3((x, 0.0, z))},
        "components": [
            {"type": "BoxCollider", "center": r3(((x0 + x1) / 2, 1.5, (z0 + z1) / 2)), "size": r3((x1 - x0, 3.0, z1 - z0)),
             "isTrigger": True},
            {"type": "OnHouseClick", "houseNum": h},
        ],
        "children": [
            {"name": "Levels", "children": [model_node(f"Level{k + 1}", f"{base}/Level{k + 1}") for k in range(5)]},
            {"name": "Others", "children": others + [{"name": "max", "children": twos}]},
            model_node("Unbuilt", "Models/House/Unbuilt", active=True),
        ],
    }


def houses_template():
    return {
        "name": "Houses",
        "active": False,
        "children": [
            {"name": "Sea", "components": [{"type": "MeshRenderer", "mesh": "Models/House/Sea", "castShadows": False}]},
            {"name": "Island", "components": [{"type": "MeshRenderer", "mesh": "Models/House/Island"}]},
        ] + [house_node(h) for h in range(4)],
    }


def all_models():
    """(asset path without extension, model) for every house file."""
    out = [("Models/House/Island", island()), ("Models/House/Sea", sea()), ("Models/House/Unbuilt", unbuilt())]
    for h in range(4):
        for k in range(5):
            out.append((f"Models/House/{h + 1}/Level{k + 1}", BUILDERS[h](k)))
        for j in range(TWO_COUNTS[h]):
            out.append((f"Models/House/{h + 1}/Two{j + 1}", two_model(h, j)))
        for k in range(OTHER_COUNTS[h]):
            out.append((f"Models/House/{h + 1}/Other{k + 1}", decoration(h, k)))
    return out


def write(path, data):
    full = os.path.join(ASSETS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data)


def main():
    total = 0
    for path, m in all_models():
        data = meshkit.glb_bytes(m, {0: "Paint"})
        write(path + ".glb", data)
        total += len(data)
    write("Scene/House/Houses.json", json.dumps(houses_template(), indent=1, ensure_ascii=False) + "\n")
    print(f"houses: {len(all_models())} models, {total / 1024:.0f} KB")


if __name__ == "__main__":
    main()
