"""The nine scene themes, three pieces each, placed round the lot by the level builder.

Piece 1 stands at the lot's bottom-left corner + (2.5, 4) and fills the band below the road
ring (local z < -7); it also carries the theme's ground, a large plane under everything.
Pieces 2 and 3 stand at the top-left corner + (2.5, -2.5) and fill the band above the ring
(local z > 5.5); piece 2 also continues the exit lane (local x -5.5 .. -2.5) up off the screen.
In local x the lot's left edge is at -2.5 and the ring's at -5.5, whatever the lot's size, so
the bands are laid out from the left and run on far enough to the right for wide lots.
"""

import math
import random

from meshkit import Model, ring_ellipse, ring_oct, translate, rot_y, rot_z, rot_x, scale
import scenery

C = {
    "green": (0.36, 0.74, 0.30, 1.0), "green_light": (0.54, 0.85, 0.36, 1.0), "green_dark": (0.20, 0.55, 0.30, 1.0),
    "trunk": (0.55, 0.36, 0.22, 1.0), "wood": (0.82, 0.58, 0.34, 1.0), "wood_dark": (0.56, 0.36, 0.22, 1.0),
    "white": (0.98, 0.98, 0.98, 1.0), "red": (0.93, 0.22, 0.24, 1.0), "orange": (1.0, 0.55, 0.15, 1.0),
    "yellow": (1.0, 0.84, 0.22, 1.0), "blue": (0.25, 0.55, 0.95, 1.0), "sky": (0.50, 0.80, 1.0, 1.0),
    "water": (0.30, 0.66, 0.92, 1.0), "water_light": (0.55, 0.84, 0.98, 1.0), "pink": (1.0, 0.55, 0.74, 1.0),
    "purple": (0.66, 0.46, 0.95, 1.0), "grey": (0.64, 0.66, 0.70, 1.0), "dark": (0.28, 0.30, 0.34, 1.0),
    "stone": (0.74, 0.72, 0.70, 1.0), "sand": (0.98, 0.86, 0.58, 1.0), "snow": (0.96, 0.98, 1.0, 1.0),
    "ice": (0.78, 0.90, 1.0, 1.0), "rock": (0.84, 0.52, 0.34, 1.0), "rock_dark": (0.70, 0.40, 0.26, 1.0),
    "cactus": (0.36, 0.68, 0.36, 1.0), "hay": (0.98, 0.80, 0.36, 1.0), "barn": (0.86, 0.24, 0.22, 1.0),
    "mint": (0.55, 0.92, 0.78, 1.0), "lemon": (1.0, 0.93, 0.45, 1.0), "choco": (0.50, 0.30, 0.20, 1.0),
    "cream": (1.0, 0.95, 0.86, 1.0), "moon": (0.74, 0.74, 0.82, 1.0), "moon_dark": (0.58, 0.58, 0.68, 1.0),
    "asphalt": scenery.ASPHALT, "line": scenery.ROAD_LINE, "glass": (0.30, 0.46, 0.66, 1.0),
    "autumn1": (0.98, 0.55, 0.15, 1.0), "autumn2": (0.92, 0.30, 0.18, 1.0), "autumn3": (1.0, 0.78, 0.22, 1.0),
}

TOP_NEAR, TOP_FAR = 6.4, 9.0      # rows of the band above the ring (local z)
BOT_NEAR, BOT_FAR = -8.0, -10.6   # rows of the band below it
LANE = (-6.0, -2.0)               # local x kept free above the ring for the exit lane
X0, X1 = -8.5, 14.0               # how far the bands run: seen on every lot up to 12 cells wide


# ---- objects ----

def round_tree(m, x, z, s=1.0, leaf=None, leaf2=None):
    leaf, leaf2 = leaf or C["green"], leaf2 or C["green_light"]
    with m.at(translate(x, 0, z), rot_y(x * 37 % 90)), m.copy(scale(s)):
        m.cylinder(0, 0, 0, 0.12 * s, 0.6 * s, C["trunk"], n=6, top_radius=0.08 * s)
        m.ball(0, 0.95 * s, 0, 0.6 * s, 0.5 * s, 0.6 * s, leaf, n=7, bands=3)
        m.ball(0.1 * s, 1.35 * s, -0.05 * s, 0.36 * s, 0.3 * s, 0.36 * s, leaf2, n=6, bands=3)


def pine(m, x, z, s=1.0, leaf=None, snow=False):
    leaf = leaf or C["green_dark"]
    tiers = ((0.62, 0.3, 0.8), (0.42, 0.9, 0.7))
    with m.at(translate(x, 0, z), rot_y(x * 53 % 60)):
        with m.copy(scale(s)):
            m.cylinder(0, 0, 0, 0.1 * s, 0.35 * s, C["trunk"], n=6)
            for r, y, h in tiers:
                m.cylinder(0, y * s, 0, r * s, h * s, leaf, n=6, top_radius=0.0)
        if snow:  # the caps stand 0.01 higher whatever the size: not part of the copy
            for r, y, h in tiers:
                m.cylinder(0, (y + h * 0.55) * s, 0, r * 0.47 * s, h * 0.45 * s + 0.01, C["snow"], n=6, top_radius=0.0)


def palm(m, x, z, s=1.0):
    with m.at(translate(x, 0, z), rot_y(x * 41 % 360)), m.copy(scale(s)):
        for i in range(5):
            with m.at(translate(0.06 * i * s, 0.32 * i * s, 0), rot_z(-6 * i)):
                m.cylinder(0, 0, 0, (0.12 - 0.01 * i) * s, 0.34 * s, C["trunk"], n=6)
        with m.at(translate(0.35 * s, 1.62 * s, 0)):
            for k in range(6):
                with m.at(rot_y(k * 60), rot_z(-18)):
                    m.polygon([(0, 0, -0.12 * s), (0.9 * s, -0.15 * s, 0), (0, 0, 0.12 * s), (0.3 * s, 0.08 * s, 0)],
                              C["green"], outward=(0, 1, 0))
            m.ball(0, -0.05 * s, 0, 0.12 * s, color=C["choco"], n=6, bands=3)


def bush(m, x, z, s=1.0, color=None):
    color = color or C["green"]
    with m.copy(translate(x, 0, z), scale(s)):
        m.ball(x, 0.22 * s, z, 0.42 * s, 0.34 * s, 0.36 * s, color, n=6, bands=3)
        m.ball(x + 0.22 * s, 0.3 * s, z + 0.1 * s, 0.26 * s, 0.24 * s, 0.26 * s, C["green_light"], n=5, bands=2)


def rock(m, x, z, s=1.0, color=None):
    color = color or C["stone"]
    with m.at(translate(x, 0, z), rot_y(x * 71 % 180)), m.copy(scale(s)):
        m.ball(0, 0.05 * s, 0, 0.45 * s, 0.32 * s, 0.34 * s, color, n=6, bands=2)


def house(m, x, z, w, d, h, wall, roof, yaw=0.0, door=None, windows=True):
    """A box with a pitched roof whose ridge runs along local x."""
    with m.at(translate(x, 0, z), rot_y(yaw)):
        m.box(-w / 2, 0, -d / 2, w / 2, h, d / 2, wall)
        o, rh = 0.12, d * 0.42
        a, b = -w / 2 - o, w / 2 + o
        zf, zb = -d / 2 - o, d / 2 + o
        m.polygon([(a, h, zf), (b, h, zf), (b, h + rh, 0), (a, h + rh, 0)], roof, outward=(0, 1, -1))
        m.polygon([(a, h, zb), (a, h + rh, 0), (b, h + rh, 0), (b, h, zb)], roof, outward=(0, 1, 1))
        m.polygon([(a + o, h, -d / 2), (a + o, h + rh * (d / 2) / (d / 2 + o), 0), (a + o, h, d / 2)], wall,
                  outward=(-1, 0, 0))
        m.polygon([(b - o, h, -d / 2), (b - o, h + rh * (d / 2) / (d / 2 + o), 0), (b - o, h, d / 2)], wall,
                  outward=(1, 0, 0))
        m.box(a, h - 0.04, zf, b, h, zb, roof)
        m.decal_z(-0.18, 0, 0.18, min(0.55, h * 0.7), -d / 2 - 0.006, door or C["wood_dark"])
        if windows:
            for wx in (-w / 2 + 0.35, w / 2 - 0.35):
                if abs(wx) > 0.4:
                    m.decal_z(wx - 0.15, h * 0.45, wx + 0.15, h * 0.45 + 0.3, -d / 2 - 0.006, C["glass"])


def fence(m, x0, z0, x1, z1, color=None, h=0.45):
    color = color or C["white"]
    length = math.hypot(x1 - x0, z1 - z0)
    n = max(1, int(length / 0.6))
    yaw = math.degrees(math.atan2(x1 - x0, z1 - z0)) - 90
    with m.at(translate(x0, 0, z0), rot_y(yaw)):
        for i in range(n + 1):
            px = i * length / n
            m.box(px - 0.05, 0, -0.05, px + 0.05, h, 0.05, color)
        for y in (h * 0.45, h * 0.8):
            m.box(0, y, -0.03, length, y + 0.07, 0.03, color)


def flowers(m, x, z, rng, n=5, colors=None):
    colors = colors or [C["red"], C["yellow"], C["pink"], C["purple"], C["white"]]
    for i in range(n):
        fx, fz = x + rng.uniform(-0.5, 0.5), z + rng.uniform(-0.3, 0.3)
        with m.copy(translate(fx, 0, fz)):
            m.box(fx - 0.015, 0, fz - 0.015, fx + 0.015, 0.2, fz + 0.015, C["green_dark"])
            m.ball(fx, 0.22, fz, 0.08, 0.05, 0.08, colors[i % len(colors)], n=5, bands=2)


def pond(m, x, z, rx, rz):
    m.loft([ring_ellipse(x, z, rx + 0.25, rz + 0.25, 0.0, 14), ring_ellipse(x, z, rx + 0.18, rz + 0.18, 0.08, 14)],
           C["stone"], caps=(False, False))
    m.loft([ring_ellipse(x, z, rx + 0.18, rz + 0.18, 0.08, 14), ring_ellipse(x, z, rx, rz, 0.08, 14)], C["stone"],
           caps=(False, False))
    m.polygon(ring_ellipse(x, z, rx, rz, 0.05, 14), C["water"], outward=(0, 1, 0))
    m.polygon(ring_ellipse(x - rx * 0.3, z + rz * 0.2, rx * 0.25, rz * 0.12, 0.056, 8), C["water_light"],
              outward=(0, 1, 0))


def duck(m, x, z):
    with m.copy(translate(x, 0, z)):
        m.ball(x, 0.1, z, 0.16, 0.1, 0.12, C["yellow"], n=6, bands=3)
        m.ball(x - 0.12, 0.22, z, 0.08, color=C["yellow"], n=6, bands=3)
        m.box(x - 0.24, 0.2, z - 0.03, x - 0.18, 0.23, z + 0.03, C["orange"])


def umbrella(m, x, z, c1, c2):
    with m.copy(translate(x, 0, z)):
        m.cylinder(x, 0, z, 0.04, 1.1, C["white"], n=5)
        rings = [ring_ellipse(x, z, 0.75, 0.75, 0.9, 8), [(x, 1.2, z)]]
        m.loft(rings, c1, caps=(False, False))
        for k in range(0, 8, 2):
            a0, a1 = 2 * math.pi * (k + 0.5) / 8, 2 * math.pi * (k + 1.5) / 8
            m.polygon([(x + 0.75 * math.cos(a0), 0.9, z + 0.75 * math.sin(a0)), (x, 1.2, z),
                       (x + 0.75 * math.cos(a1), 0.9, z + 0.75 * math.sin(a1))], c2, outward=(0, 1, 0))


def towel(m, x, z, c1, c2, yaw=0):
    with m.at(translate(x, 0, z), rot_y(yaw)), m.copy():
        for i in range(4):
            m.decal_y(-0.35, -0.7 + i * 0.35, 0.35, -0.35 + i * 0.35, 0.01, c1 if i % 2 == 0 else c2, 0)


def beach_ball(m, x, z):
    with m.copy(translate(x, 0, z)):
        m.ball(x, 0.2, z, 0.2, color=C["white"], n=8, bands=4)
        m.ball(x, 0.2, z, 0.205, 0.12, 0.205, C["red"], n=8, bands=2)


def sandcastle(m, x, z):
    m.cbox(x - 0.5, 0, z - 0.4, x + 0.5, 0.35, z + 0.4, C["sand"], c=0.05)
    for dx in (-0.4, 0.4):
        for dz in (-0.3, 0.3):
            m.cylinder(x + dx, 0.3, z + dz, 0.14, 0.3, C["sand"], n=6)
            m.cylinder(x + dx, 0.6, z + dz, 0.14, 0.16, C["sand"], n=6, top_radius=0.0)
    m.box(x - 0.01, 0.35, z - 0.01, x + 0.01, 0.8, z + 0.01, C["dark"])
    m.polygon([(x, 0.8, z), (x, 0.66, z), (x + 0.22, 0.73, z)], C["red"], outward=(0, 0, -1))


def snowman(m, x, z, s=1.0):
    with m.copy(translate(x, 0, z), scale(s)):
        m.ball(x, 0.3 * s, z, 0.36 * s, color=C["snow"], n=8, bands=4)
        m.ball(x, 0.78 * s, z, 0.26 * s, color=C["snow"], n=8, bands=4)
        m.ball(x, 1.12 * s, z, 0.18 * s, color=C["snow"], n=8, bands=4)
        m.cylinder(x, 1.12 * s, z - 0.16 * s, 0.04 * s, 0.2 * s, C["orange"], n=5, top_radius=0.0)
        with m.at(translate(x, 1.12 * s, z - 0.14 * s), rot_x(-90)):
            m.cylinder(0, 0, 0, 0.04 * s, 0.22 * s, C["orange"], n=5, top_radius=0.0)
        m.cylinder(x, 1.25 * s, z, 0.2 * s, 0.03 * s, C["dark"], n=8)
        m.cylinder(x, 1.27 * s, z, 0.13 * s, 0.2 * s, C["dark"], n=8)
        m.cbox(x - 0.26 * s, 0.92 * s, z - 0.2 * s, x + 0.26 * s, 0.98 * s, z + 0.2 * s, C["red"], c=0.02)


def gift(m, x, z, color, s=1.0):
    with m.copy(translate(x, 0, z), scale(s)):
        m.cbox(x - 0.22 * s, 0, z - 0.22 * s, x + 0.22 * s, 0.36 * s, z + 0.22 * s, color, c=0.02)
        m.decal_y(x - 0.05 * s, z - 0.23 * s, x + 0.05 * s, z + 0.23 * s, 0.366 * s, C["yellow"], 0)
        m.decal_y(x - 0.23 * s, z - 0.05 * s, x + 0.23 * s, z + 0.05 * s, 0.367 * s, C["yellow"], 0)


def igloo(m, x, z):
    m.dome(x, 0, z, 1.0, 0.8, 1.0, C["ice"], n=10, bands=3)
    m.cbox(x - 0.35, 0, z - 1.25, x + 0.35, 0.5, z - 0.6, C["ice"], c=0.12)
    m.decal_z(x - 0.2, 0, x + 0.2, 0.36, z - 1.256, C["glass"])


def cactus(m, x, z, s=1.0):
    with m.copy(translate(x, 0, z), scale(s)):
        m.cylinder(x, 0, z, 0.16 * s, 1.1 * s, C["cactus"], n=6)
        m.dome(x, 1.1 * s, z, 0.16 * s, 0.12 * s, 0.16 * s, C["cactus"], n=6, bands=2)
        for side, y in ((-1, 0.45), (1, 0.65)):
            m.box(x + side * 0.14 * s, y * s, z - 0.07 * s, x + side * 0.38 * s, (y + 0.14) * s, z + 0.07 * s,
                  C["cactus"])
            m.cylinder(x + side * 0.36 * s, y * s, z, 0.08 * s, 0.42 * s, C["cactus"], n=6)
        m.ball(x, 1.2 * s, z, 0.07 * s, color=C["pink"], n=5, bands=2)


def mesa(m, x, z, s=1.0):
    with m.copy(translate(x, 0, z), scale(s)):
        for i, (w, d, h) in enumerate(((2.2, 1.6, 0.5), (1.8, 1.3, 0.5), (1.4, 1.0, 0.45))):
            y0 = sum(v[2] for v in ((2.2, 1.6, 0.5), (1.8, 1.3, 0.5), (1.4, 1.0, 0.45))[:i])
            m.cbox(x - w / 2 * s, y0 * s, z - d / 2 * s, x + w / 2 * s, (y0 + h) * s, z + d / 2 * s,
                   C["rock"] if i % 2 == 0 else C["rock_dark"], c=0.1 * s)


def barn(m, x, z):
    house(m, x, z, 2.2, 1.8, 1.1, C["barn"], C["white"], windows=False, door=C["white"])
    m.decal_z(-0.32 + x, 0.1, 0.32 + x, 0.7, z - 0.906, C["barn"])


def silo(m, x, z):
    m.cylinder(x, 0, z, 0.55, 1.8, C["grey"], n=10)
    m.dome(x, 1.8, z, 0.55, 0.45, 0.55, C["red"], n=10, bands=2)
    for y in (0.5, 1.1):
        m.cylinder(x, y, z, 0.57, 0.06, C["white"], n=10)


def haybale(m, x, z, yaw=0):
    with m.at(translate(x, 0.3, z), rot_y(yaw), rot_x(90)), m.copy():
        m.cylinder(0, -0.4, 0, 0.3, 0.8, C["hay"], n=8)


def crops(m, x0, z0, x1, z1):
    m.decal_y(x0, z0, x1, z1, 0.005, C["choco"], 0)
    z = z0 + 0.3
    while z < z1 - 0.2:
        m.box(x0 + 0.15, 0, z - 0.1, x1 - 0.15, 0.22, z + 0.1, C["green_light"])
        z += 0.55


def building(m, x, z, w, d, h, color, roof=None):
    m.box(x - w / 2, 0, z - d / 2, x + w / 2, h, z + d / 2, color)
    m.box(x - w / 2 - 0.05, h, z - d / 2 - 0.05, x + w / 2 + 0.05, h + 0.1, z + d / 2 + 0.05, roof or C["white"])
    floors = int((h - 0.3) / 0.55)
    cols = max(1, int(w / 0.55))
    for f in range(floors):
        y = 0.35 + f * 0.55
        for c in range(cols):
            wx = x - w / 2 + (c + 0.5) * w / cols
            m.decal_z(wx - 0.14, y, wx + 0.14, y + 0.3, z - d / 2 - 0.006, C["glass"])
    m.box(x - 0.25, h + 0.1, z - 0.2, x + 0.15, h + 0.35, z + 0.25, C["grey"])


def street_lamp(m, x, z):
    m.merge(scenery.lamp(), translate(x, 0, z))


def mushroom(m, x, z, s=1.0, cap=None):
    cap = cap or C["red"]
    with m.copy(translate(x, 0, z), scale(s)):  # the spots turn with x: not part of the copy
        m.cylinder(x, 0, z, 0.1 * s, 0.35 * s, C["cream"], n=6, top_radius=0.08 * s)
        m.dome(x, 0.3 * s, z, 0.34 * s, 0.24 * s, 0.34 * s, cap, n=8, bands=2)
    for a in range(3):
        ang = a * 2.1 + x
        m.ball(x + 0.18 * s * math.cos(ang), 0.45 * s, z + 0.18 * s * math.sin(ang), 0.05 * s, color=C["white"], n=5,
               bands=2)


def pumpkin(m, x, z, s=1.0):
    with m.copy(translate(x, 0, z), scale(s)):
        m.ball(x, 0.2 * s, z, 0.3 * s, 0.2 * s, 0.3 * s, C["orange"], n=8, bands=3)
        m.box(x - 0.03 * s, 0.38 * s, z - 0.03 * s, x + 0.03 * s, 0.5 * s, z + 0.03 * s, C["green_dark"])


def log_cabin(m, x, z):
    with m.at(translate(x, 0, z)):
        for i in range(5):
            y = i * 0.22
            for dz in (-0.8, 0.8):
                with m.at(translate(0, y + 0.11, dz), rot_z(90)):
                    m.cylinder(0, -1.2, 0, 0.11, 2.4, C["wood"] if i % 2 == 0 else C["wood_dark"], n=6)
            for dx in (-1.1, 1.1):
                with m.at(translate(dx, y + 0.11, 0), rot_x(90)):
                    m.cylinder(0, -0.85, 0, 0.11, 1.7, C["wood_dark"] if i % 2 == 0 else C["wood"], n=6)
        house(m, 0, 0, 2.2, 1.6, 1.1, C["wood"], C["autumn2"], windows=True)
        m.box(0.5, 1.3, -0.2, 0.8, 2.0, 0.1, C["stone"])


def lollipop(m, x, z, c1, c2, s=1.0):
    with m.copy(translate(x, 0, z), scale(s)):
        m.cylinder(x, 0, z, 0.05 * s, 1.3 * s, C["white"], n=5)
        with m.at(translate(x, 1.55 * s, z), rot_x(90)):
            m.cylinder(0, -0.08 * s, 0, 0.42 * s, 0.16 * s, c1, n=12)
            m.polygon(ring_ellipse(0, 0, 0.26 * s, 0.26 * s, -0.09 * s, 12), c2, outward=(0, -1, 0))
            m.polygon(ring_ellipse(0, 0, 0.12 * s, 0.12 * s, -0.095 * s, 10), c1, outward=(0, -1, 0))


def candy_cane(m, x, z, s=1.0):
    with m.copy(translate(x, 0, z), scale(s)):
        for i in range(6):
            y0 = i * 0.22 * s
            m.cylinder(x, y0, z, 0.09 * s, 0.22 * s, C["red"] if i % 2 == 0 else C["white"], n=6)
        for k in range(4):
            a0 = math.pi * k / 4
            a1 = math.pi * (k + 1) / 4
            cx, cy = x + 0.2 * s, 1.32 * s
            p0 = (cx - 0.2 * s * math.cos(a0), cy + 0.2 * s * math.sin(a0))
            p1 = (cx - 0.2 * s * math.cos(a1), cy + 0.2 * s * math.sin(a1))
            ang = math.degrees(math.atan2(p1[1] - p0[1], p1[0] - p0[0]))
            with m.at(translate(p0[0], p0[1], z), rot_z(ang - 90)):
                m.cylinder(0, 0, 0, 0.09 * s, math.hypot(p1[0] - p0[0], p1[1] - p0[1]) + 0.02,
                           C["red"] if k % 2 == 0 else C["white"], n=6)


def gumdrop(m, x, z, color, s=1.0):
    with m.copy(translate(x, 0, z), scale(s)):
        m.dome(x, 0, z, 0.32 * s, 0.4 * s, 0.32 * s, color, n=8, bands=3)


def cupcake_house(m, x, z):
    m.loft([ring_ellipse(x, z, 1.0, 1.0, 0, 12), ring_ellipse(x, z, 1.25, 1.25, 1.0, 12)], C["pink"])
    m.dome(x, 1.0, z, 1.35, 0.9, 1.35, C["cream"], n=12, bands=3)
    m.ball(x, 2.0, z, 0.28, color=C["red"], n=8, bands=4)
    m.decal_z(x - 0.25, 0, x + 0.25, 0.65, z - 1.06, C["choco"])
    for k in range(8):
        a = k * math.pi / 4 + 0.3
        m.ball(x + 1.05 * math.cos(a), 1.45, z + 1.05 * math.sin(a), 0.08, color=[C["mint"], C["lemon"], C["sky"]][k % 3],
               n=5, bands=2)


def crater(m, x, z, r):
    with m.copy(translate(x, 0, z)):
        m.loft([ring_ellipse(x, z, r + 0.35, r + 0.3, 0.0, 10), ring_ellipse(x, z, r, r * 0.85, 0.14, 10)], C["moon"],
               caps=(False, False))
        m.polygon(ring_ellipse(x, z, r, r * 0.85, 0.06, 10), C["moon_dark"], outward=(0, 1, 0))


def rocket(m, x, z):
    with m.at(translate(x, 0, z)):
        m.cylinder(0, 0.4, 0, 0.36, 1.6, C["white"], n=10)
        m.cylinder(0, 2.0, 0, 0.36, 0.7, C["red"], n=10, top_radius=0.0)
        m.cylinder(0, 0.0, 0, 0.22, 0.4, C["dark"], n=8, top_radius=0.3)
        for k in range(3):
            with m.at(rot_y(k * 120)):
                m.polygon([(0, 0.3, 0.3), (0, 1.1, 0.34), (0, 0.2, 0.8)], C["red"], outward=(1, 0, 0))
                m.polygon([(0, 0.3, 0.3), (0, 0.2, 0.8), (0, 1.1, 0.34)], C["red"], outward=(-1, 0, 0))
        with m.at(translate(0, 1.5, -0.36), rot_x(-90)):
            m.cylinder(0, 0, 0, 0.14, 0.03, C["sky"], n=8)


def space_dome(m, x, z, r=1.0):
    with m.copy(translate(x, 0, z)):
        m.cylinder(x, 0, z, r, 0.2, C["grey"], n=12)
        m.dome(x, 0.2, z, r * 0.92, r * 0.8, r * 0.92, C["ice"], n=12, bands=3)


def dish(m, x, z):
    with m.copy(translate(x, 0, z)):
        m.cylinder(x, 0, z, 0.1, 0.8, C["grey"], n=6)
        with m.at(translate(x, 0.85, z), rot_x(-35)):
            m.cylinder(0, 0, 0, 0.15, 0.35, C["white"], n=10, top_radius=0.7)
            m.cylinder(0, 0.1, 0, 0.03, 0.6, C["dark"], n=4)


def flag(m, x, z, color):
    with m.copy(translate(x, 0, z)):
        m.box(x - 0.02, 0, z - 0.02, x + 0.02, 1.2, z + 0.02, C["white"])
        m.polygon([(x, 1.2, z), (x, 0.85, z), (x + 0.5, 1.02, z)], color, outward=(0, 0, -1))
        m.polygon([(x, 1.2, z), (x + 0.5, 1.02, z), (x, 0.85, z)], color, outward=(0, 0, 1))


def water(m, x0, z0, x1, z1, rng, y=-0.01, ripples=None):
    """A water plane; ripples (x0, z0, x1, z1) is where its light streaks go, the part in view."""
    m.decal_y(x0, z0, x1, z1, y, C["water"], 0)
    rx0, rz0, rx1, rz1 = ripples or (x0, z0, x1, z1)
    for _ in range(int((rx1 - rx0) * (rz1 - rz0) / 3)):
        wx, wz = rng.uniform(rx0 + 0.5, rx1 - 1.0), rng.uniform(rz0 + 0.3, rz1 - 0.3)
        m.decal_y(wx, wz, wx + 0.7, wz + 0.08, y + 0.004, C["water_light"], 0)


def boat(m, x, z, color, yaw=0):
    with m.at(translate(x, 0, z), rot_y(yaw)), m.copy():
        m.loft([ring_oct(-0.7, 0.7, -0.3, 0.3, 0.0, 0.25), ring_oct(-0.9, 0.9, -0.4, 0.4, 0.3, 0.3)], color)
        m.cbox(-0.3, 0.3, -0.25, 0.3, 0.6, 0.25, C["white"], c=0.04)
        m.box(0.1, 0.6, -0.02, 0.14, 1.3, 0.02, C["wood_dark"])
        m.polygon([(0.14, 1.25, 0), (0.14, 0.7, 0), (0.75, 0.7, 0)], C["white"], outward=(0, 0, -1))
        m.polygon([(0.14, 1.25, 0), (0.75, 0.7, 0), (0.14, 0.7, 0)], C["white"], outward=(0, 0, 1))


def lighthouse(m, x, z):
    for i in range(5):
        r0, r1 = 0.7 - i * 0.08, 0.7 - (i + 1) * 0.08
        m.cylinder(x, i * 0.5, z, r0, 0.5, C["red"] if i % 2 == 0 else C["white"], n=10, top_radius=r1)
    m.cylinder(x, 2.5, z, 0.45, 0.08, C["dark"], n=10)
    m.cylinder(x, 2.58, z, 0.3, 0.35, C["lemon"], n=8)
    m.cylinder(x, 2.93, z, 0.38, 0.3, C["red"], n=8, top_radius=0.0)


def exit_lane(m, z0=5.5, z1=42.0):
    """The exit road running on from the ring's exit square, local x -5.5 .. -2.5."""
    m.decal_y(-5.5, z0, -2.5, z1, 0.0, C["asphalt"], 0)
    for x in (-5.35, -2.65):
        m.decal_y(x - 0.045, z0, x + 0.045, z1, 0.004, C["line"], 0)
    z = z0 + 1.2
    while z < z1 - 1:
        m.decal_y(-4.05, z, -3.95, z + 0.8, 0.004, C["yellow"], 0)
        z += 1.8


def ground(color):
    m = Model("ground")
    m.decal_y(-45.0, -45.0, 55.0, 60.0, -0.03, color, 0)
    return m


# ---- the nine themes: ground colour, and a builder per piece ----


def scatter(rng, x0, x1, step, jitter=0.35, avoid=None):
    xs, x = [], x0
    while x <= x1:
        px = x + rng.uniform(-jitter, jitter)
        if avoid is None or not (avoid[0] <= px <= avoid[1]):
            xs.append(px)
        x += step
    return xs


def park(p, m, rng):
    if p == 1:
        for x in scatter(rng, X0, X1, 2.6):
            round_tree(m, x, BOT_FAR + rng.uniform(-0.4, 0.4), rng.uniform(0.9, 1.2))
        for x in scatter(rng, X0 + 0.8, X1 - 0.8, 3.1):
            (bush if rng.random() < 0.6 else lambda mm, xx, zz: flowers(mm, xx, zz, rng))(m, x, BOT_NEAR)
        m.merge(scenery.bench(), translate(1.5, 0, BOT_NEAR - 0.2))
        m.merge(scenery.bench(), translate(6.5, 0, BOT_NEAR - 0.2))
    elif p == 2:
        exit_lane(m)
        for x in scatter(rng, -1.5, X1 - 0.8, 2.2, avoid=LANE):
            bush(m, x, TOP_NEAR, rng.uniform(0.8, 1.1))
        for x in scatter(rng, X0, -6.5, 2.0):
            round_tree(m, x, TOP_NEAR + 1.0, 1.0)
    else:
        pond(m, 4.5, TOP_FAR + 0.4, 2.6, 1.3)
        duck(m, 3.6, TOP_FAR + 0.6)
        duck(m, 5.4, TOP_FAR)
        for x in (0.0, 9.5, 12.5, 15.5):
            round_tree(m, x, TOP_FAR + rng.uniform(-0.3, 0.8), rng.uniform(1.0, 1.3))
        for x in (1.2, 7.8):
            flowers(m, x, TOP_FAR - 1.4, rng, n=6)


def beach(p, m, rng):
    if p == 1:
        water(m, -45, -45, 55, BOT_FAR + 0.6, rng, y=-0.02, ripples=(X0, BOT_FAR - 4.0, X1, BOT_FAR + 0.4))
        m.decal_y(-45, BOT_FAR + 0.6, 55, BOT_FAR + 1.0, -0.015, C["white"], 0)
        colors = [(C["red"], C["white"]), (C["blue"], C["white"]), (C["yellow"], C["orange"]), (C["pink"], C["white"])]
        for i, x in enumerate(scatter(rng, X0 + 0.8, X1 - 0.8, 3.4)):
            umbrella(m, x, BOT_NEAR - 0.6, *colors[i % 4])
            towel(m, x + 0.9, BOT_NEAR - 0.4, colors[(i + 1) % 4][0], C["white"], yaw=rng.uniform(-20, 20))
        beach_ball(m, 3.0, BOT_NEAR - 1.4)
        sandcastle(m, 5.2, BOT_NEAR - 1.3)
        boat(m, 1.0, BOT_FAR - 1.5, C["red"], yaw=15)
        boat(m, 9.0, BOT_FAR - 2.2, C["blue"], yaw=-10)
    elif p == 2:
        exit_lane(m)
        for x in scatter(rng, -1.5, X1 - 0.8, 2.8, avoid=LANE):
            palm(m, x, TOP_NEAR + rng.uniform(0.0, 0.8), rng.uniform(0.9, 1.15))
        palm(m, -8.0, TOP_NEAR + 0.6, 1.0)
    else:
        house(m, 2.2, TOP_FAR, 1.6, 1.3, 0.9, C["sky"], C["white"])
        house(m, 5.0, TOP_FAR + 0.3, 1.6, 1.3, 0.9, C["pink"], C["white"])
        house(m, 7.8, TOP_FAR, 1.6, 1.3, 0.9, C["lemon"], C["white"])
        beach_ball(m, 3.6, TOP_NEAR + 1.2)
        for x in (10.5, 13.5):
            umbrella(m, x, TOP_FAR - 0.5, C["red"], C["white"])


def snow(p, m, rng):
    if p == 1:
        for x in scatter(rng, X0, X1, 1.8):
            pine(m, x, BOT_FAR + rng.uniform(-0.5, 0.5), rng.uniform(0.9, 1.3), snow=True)
        snowman(m, 2.5, BOT_NEAR - 0.3)
        for i, x in enumerate((4.0, 4.5, 10.0)):
            gift(m, x, BOT_NEAR + (0.2 if i == 1 else -0.3), [C["red"], C["blue"], C["purple"]][i])
        for x in scatter(rng, X0 + 0.8, X1 - 0.8, 3.5):
            rock(m, x, BOT_NEAR + 0.2, 0.6, C["ice"])
    elif p == 2:
        exit_lane(m)
        for x in scatter(rng, -1.5, X1 - 0.8, 1.9, avoid=LANE):
            pine(m, x, TOP_NEAR + rng.uniform(0.0, 0.6), rng.uniform(0.8, 1.0), snow=True)
        pine(m, -8.0, TOP_NEAR + 0.6, 1.1, snow=True)
    else:
        house(m, 1.6, TOP_FAR + 0.2, 1.8, 1.4, 1.0, C["red"], C["snow"])
        house(m, 4.6, TOP_FAR + 0.5, 1.8, 1.4, 1.1, C["blue"], C["snow"])
        igloo(m, 8.2, TOP_FAR + 0.4)
        snowman(m, 10.6, TOP_FAR - 0.2, 0.9)
        house(m, 13.4, TOP_FAR + 0.3, 1.8, 1.4, 1.0, C["yellow"], C["snow"])


def desert(p, m, rng):
    if p == 1:
        for x in scatter(rng, X0, X1, 2.3):
            (cactus if rng.random() < 0.6 else lambda mm, xx, zz, s: rock(mm, xx, zz, s * 1.3, C["rock"]))(
                m, x, BOT_FAR + rng.uniform(-0.5, 0.6), rng.uniform(0.8, 1.2))
        for x in scatter(rng, X0 + 0.8, X1 - 0.8, 3.0):
            rock(m, x, BOT_NEAR + rng.uniform(-0.3, 0.2), 0.5, C["rock_dark"])
    elif p == 2:
        exit_lane(m)
        for x in scatter(rng, -1.5, X1 - 0.8, 2.6, avoid=LANE):
            cactus(m, x, TOP_NEAR + rng.uniform(0.0, 0.8), rng.uniform(0.7, 1.0))
    else:
        mesa(m, 3.5, TOP_FAR + 0.8, 1.3)
        mesa(m, 9.5, TOP_FAR + 1.1, 1.0)
        mesa(m, 14.5, TOP_FAR + 0.7, 1.2)
        for x in (0.5, 6.5, 12.0):
            rock(m, x, TOP_FAR - 0.6, 0.8, C["rock"])


def farm(p, m, rng):
    if p == 1:
        crops(m, X0, BOT_FAR - 2.0, -0.5, BOT_FAR + 1.2)
        crops(m, 0.5, BOT_FAR - 2.0, 8.5, BOT_FAR + 1.2)
        crops(m, 9.5, BOT_FAR - 2.0, X1, BOT_FAR + 1.2)
        fence(m, X0, BOT_NEAR + 0.1, X1, BOT_NEAR + 0.1, C["white"])
        for x in (2.0, 3.1, 11.5):
            haybale(m, x, BOT_NEAR - 0.9, yaw=rng.uniform(-30, 30))
    elif p == 2:
        exit_lane(m)
        fence(m, -1.5, TOP_NEAR - 0.2, X1, TOP_NEAR - 0.2, C["white"])
        fence(m, X0, TOP_NEAR - 0.2, -6.2, TOP_NEAR - 0.2, C["white"])
        for x in (0.5, 14.0):
            round_tree(m, x, TOP_NEAR + 1.0, 1.0)
    else:
        barn(m, 4.0, TOP_FAR + 0.6)
        silo(m, 6.4, TOP_FAR + 0.8)
        for x in (1.6, 8.5, 9.4):
            haybale(m, x, TOP_FAR - 0.4, yaw=rng.uniform(-40, 40))
        crops(m, 10.5, TOP_FAR - 1.2, 16.5, TOP_FAR + 2.0)


def city(p, m, rng):
    if p == 1:
        m.decal_y(-45, BOT_NEAR + 0.6, 55, BOT_NEAR - 1.4, -0.02, C["stone"], 0)
        colors = [C["sky"], C["pink"], C["lemon"], C["mint"], C["orange"], C["purple"]]
        x = X0
        i = 0
        while x < X1:
            w = rng.choice((1.6, 2.0, 2.4))
            building(m, x + w / 2, BOT_FAR - 0.6, w, 1.6, rng.choice((1.4, 2.0, 2.6, 3.2)), colors[i % 6])
            x += w + 0.3
            i += 1
        for x in scatter(rng, X0 + 0.8, X1 - 0.8, 3.0):
            street_lamp(m, x, BOT_NEAR - 0.2)
    elif p == 2:
        exit_lane(m)
        m.decal_y(-1.8, TOP_NEAR - 0.6, 55, TOP_NEAR + 1.0, -0.02, C["stone"], 0)
        for x in scatter(rng, -1.0, X1 - 0.8, 3.0, avoid=LANE):
            round_tree(m, x, TOP_NEAR + 0.3, 0.8)
            m.cbox(x - 0.4, 0, TOP_NEAR - 0.1, x + 0.4, 0.12, TOP_NEAR + 0.7, C["grey"], c=0.03)
    else:
        colors = [C["pink"], C["sky"], C["lemon"], C["mint"], C["orange"]]
        x = -1.4
        i = 0
        while x < X1:
            w = rng.choice((1.8, 2.2))
            building(m, x + w / 2, TOP_FAR + 0.7, w, 1.8, rng.choice((1.8, 2.6, 3.4, 4.0)), colors[i % 5])
            x += w + 0.35
            i += 1


def autumn(p, m, rng):
    leaves = [(C["autumn1"], C["autumn3"]), (C["autumn2"], C["autumn1"]), (C["autumn3"], C["lemon"])]
    if p == 1:
        for x in scatter(rng, X0, X1, 2.2):
            a, b = leaves[rng.randrange(3)]
            round_tree(m, x, BOT_FAR + rng.uniform(-0.5, 0.5), rng.uniform(0.9, 1.2), a, b)
        for x in scatter(rng, X0 + 0.8, X1 - 0.8, 2.6):
            (mushroom if rng.random() < 0.5 else pumpkin)(m, x, BOT_NEAR - 0.2, 1.0)
    elif p == 2:
        exit_lane(m)
        for x in scatter(rng, -1.5, X1 - 0.8, 2.4, avoid=LANE):
            a, b = leaves[rng.randrange(3)]
            round_tree(m, x, TOP_NEAR + rng.uniform(0.2, 0.8), rng.uniform(0.8, 1.0), a, b)
    else:
        log_cabin(m, 4.5, TOP_FAR + 0.8)
        for x in (1.2, 2.0, 8.0):
            pumpkin(m, x, TOP_FAR - 0.6, 1.1)
        for x in (10.5, 13.5, 16.0):
            pine(m, x, TOP_FAR + 0.3, 1.2, C["green_dark"])
        mushroom(m, 7.0, TOP_FAR - 0.9, 1.3, C["autumn2"])


def candy(p, m, rng):
    pops = [(C["pink"], C["white"]), (C["mint"], C["white"]), (C["lemon"], C["orange"]), (C["purple"], C["pink"])]
    if p == 1:
        for i, x in enumerate(scatter(rng, X0, X1, 2.4)):
            if i % 2 == 0:
                lollipop(m, x, BOT_FAR + rng.uniform(-0.3, 0.4), *pops[i % 4], s=rng.uniform(0.9, 1.2))
            else:
                candy_cane(m, x, BOT_FAR + rng.uniform(-0.3, 0.4))
        for i, x in enumerate(scatter(rng, X0 + 0.8, X1 - 0.8, 1.7)):
            gumdrop(m, x, BOT_NEAR - 0.2, [C["red"], C["mint"], C["lemon"], C["purple"], C["orange"]][i % 5], 0.9)
    elif p == 2:
        exit_lane(m)
        for i, x in enumerate(scatter(rng, -1.5, X1 - 0.8, 1.8, avoid=LANE)):
            gumdrop(m, x, TOP_NEAR + 0.2, [C["pink"], C["mint"], C["lemon"], C["sky"]][i % 4], 1.0)
    else:
        cupcake_house(m, 4.2, TOP_FAR + 0.8)
        for i, x in enumerate((0.8, 8.5, 11.5, 14.5)):
            lollipop(m, x, TOP_FAR + 0.2, *pops[i % 4], s=1.2)


def moon(p, m, rng):
    if p == 1:
        for x in scatter(rng, X0, X1, 2.8):
            crater(m, x, BOT_FAR + rng.uniform(-0.8, 0.6), rng.uniform(0.5, 1.0))
        for x in scatter(rng, X0 + 0.8, X1 - 0.8, 2.4):
            rock(m, x, BOT_NEAR - rng.uniform(0, 0.5), 0.5, C["moon_dark"])
        flag(m, 3.0, BOT_NEAR - 1.2, C["red"])
    elif p == 2:
        exit_lane(m)
        for x in scatter(rng, -1.5, X1 - 0.8, 2.6, avoid=LANE):
            crater(m, x, TOP_NEAR + 0.4, 0.45)
    else:
        rocket(m, 2.0, TOP_FAR + 0.6)
        space_dome(m, 5.2, TOP_FAR + 0.7, 1.1)
        space_dome(m, 7.6, TOP_FAR + 1.0, 0.8)
        dish(m, 10.0, TOP_FAR + 0.2)
        space_dome(m, 13.0, TOP_FAR + 0.8, 1.2)
        flag(m, 15.5, TOP_FAR, C["blue"])


THEMES = [
    ("Park", (0.58, 0.82, 0.40, 1.0), park),
    ("Beach", (0.98, 0.88, 0.62, 1.0), beach),
    ("Snow", (0.93, 0.96, 1.0, 1.0), snow),
    ("Desert", (0.96, 0.76, 0.50, 1.0), desert),
    ("Farm", (0.70, 0.84, 0.40, 1.0), farm),
    ("City", (0.74, 0.77, 0.82, 1.0), city),
    ("Autumn", (0.86, 0.72, 0.42, 1.0), autumn),
    ("Candy", (1.0, 0.80, 0.88, 1.0), candy),
    ("Moon", (0.80, 0.80, 0.88, 1.0), moon),
]


def piece(theme, p):
    """The props of piece p (1..3) of theme (0..8) as one model."""
    name, _, build = THEMES[theme]
    m = Model(f"{name.lower()}_{p}")
    build(p, m, random.Random(theme * 10 + p))
    return m


def ground_of(theme):
    return ground(THEMES[theme][1])
