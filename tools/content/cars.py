"""The twelve car skins, each in the three lengths (2, 3 and 4 cells long, 2 wide).

A car model sits in its body holder 0.5 above the ground: the ground is at local y = -0.5. Its
long axis is local x and its front is -x (the heading the road gives a driving car). Skins
differ in shape first: what the top-down camera sees (roof, glass, beds, bars, wings) tells
them apart even in one colour.

Material 0 is the body the game paints (white here); material 1 the fixed details. Skins 1, 7
and 9 keep their own colours: their bodies are painted in the model.
"""

import math

from meshkit import Model, ring_oct, ring_ellipse, translate, rot_z

WHITE = (1.0, 1.0, 1.0, 1.0)
SHADE = (0.82, 0.82, 0.84, 1.0)  # body parts a shade darker than the paint
GLASS = (0.20, 0.30, 0.46, 1.0)
TYRE = (0.17, 0.17, 0.20, 1.0)
HUB = (0.80, 0.82, 0.86, 1.0)
HEAD = (1.0, 0.95, 0.65, 1.0)
TAIL = (0.95, 0.22, 0.22, 1.0)
BUMPER = (0.32, 0.33, 0.37, 1.0)
CHROME = (0.86, 0.88, 0.92, 1.0)
DARK = (0.24, 0.25, 0.29, 1.0)
WOOD = (0.78, 0.55, 0.30, 1.0)
YELLOW = (1.0, 0.80, 0.10, 1.0)
BLACK = (0.12, 0.12, 0.14, 1.0)
RED = (0.95, 0.18, 0.20, 1.0)
BLUE = (0.15, 0.40, 0.98, 1.0)
AMBER = (1.0, 0.62, 0.05, 1.0)
NAVY = (0.16, 0.22, 0.46, 1.0)
PINK = (1.0, 0.66, 0.78, 1.0)
CREAM = (1.0, 0.95, 0.85, 1.0)
STEEL = (0.60, 0.62, 0.67, 1.0)
STEEL_DARK = (0.42, 0.44, 0.49, 1.0)
CANVAS = (0.74, 0.74, 0.76, 1.0)  # a soft top in a darker shade of the paint
CANVAS_RIB = (0.50, 0.50, 0.53, 1.0)

GROUND = -0.5

SKIN_NAMES = ["sedan", "taxi", "pickup", "van", "bus", "sports", "jeep", "police", "race", "icecream", "beetle",
              "tow"]
# Skins whose body colour the game draws at random; the others keep the colours painted here.
RECOLOURABLE = [True, False, True, True, True, True, True, False, True, False, True, True]
# The colour a recolourable skin shows before the game paints it, and in its shop picture.
SIGNATURE = [
    (0.94, 0.28, 0.30, 1.0),  # sedan: red
    WHITE,                     # taxi: painted
    (0.22, 0.52, 0.96, 1.0),  # pickup: blue
    (0.10, 0.74, 0.70, 1.0),  # van: teal
    (1.00, 0.78, 0.16, 1.0),  # bus: school-bus yellow
    (0.45, 0.86, 0.22, 1.0),  # sports: lime
    (0.52, 0.64, 0.26, 1.0),  # jeep: olive
    WHITE,                     # police: painted
    (0.62, 0.32, 0.93, 1.0),  # race: purple
    WHITE,                     # ice cream: painted
    (0.36, 0.76, 1.00, 1.0),  # beetle: sky blue
    (1.00, 0.45, 0.20, 1.0),  # tow: orange
]


class Frame:
    """Measures shared by the skins of one length."""

    def __init__(self, length):
        self.L = length
        self.hl = length / 2.0 - 0.1          # half length of the body
        self.hw = 0.80                         # half width of the body
        self.r = 0.18 + 0.015 * length         # wheel radius
        inset = 0.30 + 0.06 * (length - 2)
        self.wx = (-self.hl + inset, self.hl - inset)  # wheel x, front and rear

    def frac(self, f):
        """The x at fraction f of the length, 0 the front bumper and 1 the rear."""
        return -self.hl + 2 * self.hl * f


def add_wheels(m, fr, r=None, width=0.17, out=0.03, xs=None):
    r = fr.r if r is None else r
    for x in (xs or fr.wx):
        for side in (-1, 1):
            m.wheel(x, GROUND + r, side * (fr.hw + out - width / 2), r, width, TYRE, HUB)


def add_lights(m, fr, y0=-0.22, y1=-0.1, zin=0.2, head=HEAD, tail=TAIL, front_x=None, rear_x=None):
    fx = -fr.hl if front_x is None else front_x
    rx = fr.hl if rear_x is None else rear_x
    for s in (-1, 1):
        z0, z1 = sorted((s * (fr.hw - zin), s * (fr.hw - zin - 0.2)))
        m.decal_x(z0, y0, z1, y1, fx - 0.006, head)
        m.decal_x(z0, y0, z1, y1, rx + 0.006, tail)


def add_bumpers(m, fr, y0=-0.40, y1=-0.29, color=BUMPER):
    m.cbox(-fr.hl - 0.04, y0, -fr.hw + 0.06, -fr.hl + 0.08, y1, fr.hw - 0.06, color, 1, c=0.03)
    m.cbox(fr.hl - 0.08, y0, -fr.hw + 0.06, fr.hl + 0.04, y1, fr.hw - 0.06, color, 1, c=0.03)


def cabin(m, x0, x1, y0, y1, hw, front_slope, rear_slope, inset=0.16, roof=WHITE, roof_mat=0, glass=GLASS):
    """Glass house from y0 to y1 between x0 (front) and x1, with a roof panel on top."""
    bottom = ring_oct(x0, x1, -hw, hw, y0, 0.05)
    top = ring_oct(x0 + front_slope, x1 - rear_slope, -(hw - inset), hw - inset, y1, 0.05)
    m.loft([bottom, top], glass, 1)
    m.cbox(x0 + front_slope - 0.03, y1 - 0.01, -(hw - inset + 0.03), x1 - rear_slope + 0.03, y1 + 0.06,
           hw - inset + 0.03, roof, roof_mat, c=0.03)


def section(x, y0, y1, hw, c):
    """A cross-section of a body in the plane x (a chamfered rectangle in y and z)."""
    return [(x, y0, -hw + c), (x, y0 + c * 0.5, -hw), (x, y1 - c, -hw), (x, y1, -hw + c),
            (x, y1, hw - c), (x, y1 - c, hw), (x, y0 + c * 0.5, hw), (x, y0, hw - c)]


# ---- the skins ----


def sedan(L, body=WHITE, body_mat=0):
    fr = Frame(L)
    m = Model(f"sedan_{L}")
    m.cbox(-fr.hl, -0.40, -fr.hw, fr.hl, -0.03, fr.hw, body, body_mat, c=0.09)
    cl = 0.55 + 0.32 * (L - 2)
    c0 = -cl / 2 + 0.06 * L
    cabin(m, c0, c0 + cl + 0.1, -0.04, 0.26, fr.hw - 0.06, 0.22, 0.16, roof=body, roof_mat=body_mat)
    add_bumpers(m, fr)
    add_lights(m, fr)
    add_wheels(m, fr)
    return m, fr, c0, cl


def taxi(L):
    m, fr, c0, cl = sedan(L, body=YELLOW, body_mat=0)
    m.name = f"taxi_{L}"
    # Checker band along both sides.
    n = int(L * 3)
    step = (2 * fr.hl - 0.3) / n
    for i in range(n):
        x0 = -fr.hl + 0.15 + i * step
        for s in (-1, 1):
            m.decal_z(x0, -0.2, x0 + step, -0.12, s * (fr.hw + 0.006), BLACK if i % 2 == 0 else WHITE)
    # Roof sign: a white lamp box with a checker crown.
    mid = c0 + 0.22 + (cl + 0.1 - 0.38) / 2
    m.cbox(mid - 0.22, 0.31, -0.30, mid + 0.22, 0.45, 0.30, WHITE, 1, c=0.03)
    for i in range(4):
        for j in range(2):
            color = BLACK if (i + j) % 2 == 0 else YELLOW
            m.decal_y(mid - 0.2 + i * 0.1, -0.2 + j * 0.2, mid - 0.1 + i * 0.1, j * 0.2, 0.456, color)
    return m


def pickup(L):
    fr = Frame(L)
    m = Model(f"pickup_{L}")
    m.cbox(-fr.hl, -0.40, -fr.hw, fr.hl, -0.04, fr.hw, WHITE, 0, c=0.08)
    cab0 = fr.frac(0.18 if L > 2 else 0.12)
    cab1 = cab0 + 0.75 + 0.1 * (L - 2)
    cabin(m, cab0, cab1, -0.05, 0.27, fr.hw - 0.06, 0.20, 0.05, inset=0.14)
    # The bed: walls in paint, a dark floor, cargo.
    b0, b1 = cab1 + 0.04, fr.hl
    m.decal_y(b0 + 0.02, -fr.hw + 0.08, b1 - 0.08, fr.hw - 0.08, -0.035, DARK)
    for s in (-1, 1):
        z0, z1 = sorted((s * fr.hw, s * (fr.hw - 0.09)))
        m.cbox(b0, -0.06, z0, b1, 0.12, z1, WHITE, 0, c=0.025)
    m.cbox(b1 - 0.09, -0.06, -fr.hw, b1, 0.12, fr.hw, WHITE, 0, c=0.025)
    m.cbox(b0, -0.06, -fr.hw, b0 + 0.07, 0.16, fr.hw, SHADE, 0, c=0.025)
    if L >= 3:
        m.cbox(b0 + 0.15, -0.02, -0.5, b0 + 0.55, 0.25, -0.05, WOOD, 1, c=0.03)
        m.cbox(b0 + 0.2, -0.02, 0.1, b0 + 0.5, 0.18, 0.5, WOOD, 1, c=0.03)
    if L >= 4:
        m.cylinder(b1 - 0.45, -0.02, 0.0, 0.2, 0.3, (0.3, 0.6, 0.3, 1.0), 1, n=8)
    add_bumpers(m, fr)
    add_lights(m, fr)
    add_wheels(m, fr)
    return m


def van(L):
    fr = Frame(L)
    m = Model(f"van_{L}")
    hw = fr.hw - 0.02
    top = 0.36
    nose = min(0.45, 0.22 * L)
    rings = [section(-fr.hl, -0.40, -0.12, hw - 0.06, 0.08),
             section(-fr.hl + nose * 0.45, -0.40, -0.02, hw, 0.08),
             section(-fr.hl + nose, -0.40, top, hw, 0.1),
             section(fr.hl, -0.40, top, hw, 0.1)]
    m.loft(rings, WHITE, 0, side_colors=[WHITE, GLASS, WHITE])
    # Window band along the sides and a stripe.
    for s in (-1, 1):
        m.decal_z(-fr.hl + nose + 0.1, 0.1, fr.hl - 0.25, 0.27, s * (hw + 0.006), GLASS)
        m.decal_z(-fr.hl + 0.1, -0.16, fr.hl - 0.05, -0.1, s * (hw + 0.006), WHITE)
    # A ladder down one side of the roof and a round vent on the other: the one skin that is not
    # the same on both sides seen from above.
    l0, l1 = -fr.hl + nose + 0.12, fr.hl - 0.12
    for z in (0.22, 0.56):
        m.box(l0, top + 0.05, z - 0.035, l1, top + 0.1, z + 0.035, DARK, 1)
    rungs = max(3, int((l1 - l0) / 0.2))
    for i in range(rungs + 1):
        x = l0 + 0.03 + i * (l1 - l0 - 0.06) / rungs
        m.box(x - 0.025, top + 0.05, 0.22, x + 0.025, top + 0.09, 0.56, DARK, 1)
    for x in (l0 + 0.06, l1 - 0.06):
        m.box(x - 0.04, top, 0.18, x + 0.04, top + 0.05, 0.6, DARK, 1)
    vx = -fr.hl + nose + 0.32
    m.cylinder(vx, top, -0.36, 0.16, 0.06, SHADE, 0, n=10)
    m.cylinder(vx, top + 0.06, -0.36, 0.1, 0.02, DARK, 1, n=10)
    add_bumpers(m, fr)
    add_lights(m, fr, y0=-0.24, y1=-0.14)
    add_wheels(m, fr)
    return m


def bus(L):
    fr = Frame(L)
    m = Model(f"bus_{L}")
    hw = fr.hw - 0.02
    top = 0.52
    m.loft([section(-fr.hl, -0.40, top, hw, 0.12), section(fr.hl, -0.40, top, hw, 0.12)], WHITE, 0)
    # A window band all round, white roof with vents.
    m.decal_x(-hw + 0.1, 0.16, hw - 0.1, 0.40, -fr.hl - 0.006, GLASS)
    m.decal_x(-hw + 0.14, 0.2, hw - 0.14, 0.40, fr.hl + 0.006, GLASS)
    for s in (-1, 1):
        n = 2 + L
        step = (2 * fr.hl - 0.24) / n
        for i in range(n):
            x = -fr.hl + 0.12 + i * step
            m.decal_z(x + 0.025, 0.16, x + step - 0.025, 0.40, s * (hw + 0.006), GLASS)
        m.decal_z(-fr.hl + 0.1, -0.12, fr.hl - 0.1, -0.07, s * (hw + 0.006), BLACK)
    m.cbox(-fr.hl + 0.08, top - 0.02, -hw + 0.08, fr.hl - 0.08, top + 0.03, hw - 0.08, SHADE, 0, c=0.04)
    m.decal_y(-fr.hl + 0.2, -0.05, fr.hl - 0.2, 0.05, top + 0.036, BLACK)
    for i in range(max(1, L - 2) + 1):
        x = -fr.hl + 0.45 + i * 0.75
        if x < fr.hl - 0.3:
            m.cbox(x - 0.18, top + 0.03, -0.28, x + 0.18, top + 0.12, 0.28, HUB, 1, c=0.03)
    m.decal_x(-0.35, 0.43, 0.35, 0.49, -fr.hl - 0.008, BLACK)  # route sign
    add_bumpers(m, fr, y1=-0.27, color=BLACK)
    add_lights(m, fr, y0=-0.22, y1=-0.12)
    add_wheels(m, fr, r=fr.r - 0.02)
    return m


def sports(L):
    fr = Frame(L)
    m = Model(f"sports_{L}")
    hw = fr.hw
    rings = [section(-fr.hl, -0.42, -0.28, hw - 0.2, 0.06),
             section(-fr.hl + 0.35, -0.42, -0.16, hw, 0.08),
             section(fr.hl - 0.2, -0.42, -0.10, hw, 0.08),
             section(fr.hl, -0.40, -0.14, hw - 0.08, 0.06)]
    m.loft(rings, WHITE, 0)
    c0 = fr.frac(0.40 if L > 2 else 0.3)
    cl = 0.6 + 0.2 * (L - 2)
    bottom = ring_oct(c0, c0 + cl, -(hw - 0.14), hw - 0.14, -0.14, 0.08)
    top = ring_oct(c0 + 0.25, c0 + cl - 0.12, -(hw - 0.32), hw - 0.32, 0.08, 0.06)
    m.loft([bottom, top], GLASS, 1)
    m.cbox(c0 + 0.23, 0.07, -(hw - 0.3), c0 + cl - 0.1, 0.11, hw - 0.3, WHITE, 0, c=0.02)
    # Twin racing stripes over hood, roof and tail.
    profile = [(-fr.hl, -0.28), (-fr.hl + 0.35, -0.16), (fr.hl - 0.2, -0.10)]

    def top_at(x):
        for (xa, ya), (xb, yb) in zip(profile, profile[1:]):
            if xa <= x <= xb:
                return ya + (yb - ya) * (x - xa) / (xb - xa)
        return profile[-1][1]
    for z in (-0.14, 0.06):
        xs = [-fr.hl + 0.15, -fr.hl + 0.35, c0 + 0.02]
        for xa, xb in zip(xs, xs[1:]):
            ya, yb = top_at(xa) + 0.006, top_at(xb) + 0.006
            m.polygon([(xa, ya, z), (xa, ya, z + 0.08), (xb, yb, z + 0.08), (xb, yb, z)], WHITE, 1, outward=(0, 1, 0))
        m.decal_y(c0 + 0.3, z, c0 + cl - 0.16, z + 0.08, 0.116, WHITE)
        m.decal_y(c0 + cl + 0.05, z, fr.hl - 0.25, z + 0.08, -0.094, WHITE)
    # Side intakes and a rear lip.
    for s in (-1, 1):
        m.decal_z(c0 + cl - 0.05, -0.32, c0 + cl + 0.25, -0.2, s * (hw + 0.006), BLACK)
    m.box(fr.hl - 0.12, -0.10, -hw + 0.1, fr.hl + 0.02, -0.04, hw - 0.1, BLACK, 1)
    add_lights(m, fr, y0=-0.34, y1=-0.28, zin=0.25)
    add_wheels(m, fr, r=fr.r - 0.01, width=0.2)
    return m


def jeep(L):
    fr = Frame(L)
    m = Model(f"jeep_{L}")
    # A narrow tub between four chunky wheels that stand out of it: from above, the one car whose
    # wheels frame its corners, with a spare wheel lying on the hood and a ribbed soft top.
    hw = 0.62
    r = fr.r + 0.07
    wheel_w = 0.24
    wz = 0.9 - wheel_w / 2
    rear = fr.hl - 0.05
    m.cbox(-fr.hl + 0.04, -0.34, -hw, rear, 0.04, hw, WHITE, 0, c=0.06)
    hood = fr.frac(0.34 if L > 2 else 0.40)
    # The spare on the hood, lying flat.
    sx = (-fr.hl + 0.04 + hood) / 2
    sr = min(0.24, (hood + fr.hl - 0.04) / 2 - 0.04)
    m.cylinder(sx, 0.04, 0, sr, 0.07, TYRE, 1, n=10)
    m.cylinder(sx, 0.11, 0, sr * 0.5, 0.012, HUB, 1, n=10)
    # Upright windshield with a lamp bar on its frame.
    m.box(hood, 0.04, -hw + 0.04, hood + 0.05, 0.30, hw - 0.04, GLASS, 1)
    m.box(hood - 0.01, 0.28, -hw, hood + 0.07, 0.33, hw, DARK, 1)
    for i in range(4):
        z = -0.39 + i * 0.26
        m.cylinder(hood + 0.03, 0.33, z, 0.055, 0.04, HEAD, 1, n=8)
    # The soft top, ribbed, over the seats behind the windshield.
    t0, t1 = hood + 0.1, rear - 0.08
    top = 0.36
    m.cbox(t0, 0.04, -(hw - 0.05), t1, top, hw - 0.05, CANVAS, 0, c=0.07)
    n_ribs = max(2, int((t1 - t0) / 0.32))
    for i in range(1, n_ribs):
        x = t0 + (t1 - t0) * i / n_ribs
        m.decal_y(x - 0.025, -(hw - 0.12), x + 0.025, hw - 0.12, top + 0.004, CANVAS_RIB, 0)
    # Fender flares over the wheels, a grille and a heavy front bumper.
    for x in fr.wx:
        for s in (-1, 1):
            z0, z1 = sorted((s * (hw - 0.04), s * 0.9))
            m.cbox(x - r - 0.05, -0.06, z0, x + r + 0.05, 0.0, z1, BUMPER, 1, c=0.02)
    for i in range(5):
        z = -0.3 + i * 0.15
        m.decal_x(z - 0.03, -0.22, z + 0.03, -0.02, -fr.hl + 0.034, BLACK)
    m.cbox(-fr.hl - 0.04, -0.36, -hw - 0.06, -fr.hl + 0.08, -0.22, hw + 0.06, BUMPER, 1, c=0.03)
    m.cbox(rear - 0.06, -0.36, -hw + 0.04, rear + 0.04, -0.24, hw - 0.04, BUMPER, 1, c=0.03)
    add_lights(m, fr, y0=-0.14, y1=-0.04, zin=0.2, front_x=-fr.hl + 0.04, rear_x=rear)
    for x in fr.wx:
        for s in (-1, 1):
            m.wheel(x, GROUND + r, s * wz, r, wheel_w, TYRE, HUB)
    return m


def police(L):
    fr = Frame(L)
    m = Model(f"police_{L}")
    hw = fr.hw
    cl = 0.55 + 0.32 * (L - 2)
    c0 = -cl / 2 + 0.06 * L
    # Dark hood and boot, white doors between them.
    m.cbox(-fr.hl, -0.40, -hw, c0 + 0.05, -0.03, hw, NAVY, 0, c=0.09)
    m.cbox(c0 + 0.05, -0.40, -hw, c0 + cl + 0.05, -0.03, hw, WHITE, 0, c=0.09)
    m.cbox(c0 + cl + 0.05, -0.40, -hw, fr.hl, -0.03, hw, NAVY, 0, c=0.09)
    cabin(m, c0, c0 + cl + 0.1, -0.04, 0.26, hw - 0.06, 0.22, 0.16, roof=WHITE, roof_mat=0)
    for s in (-1, 1):
        m.decal_z(c0 + 0.1, -0.24, c0 + cl, -0.15, s * (hw + 0.006), BLUE)
    # Light bar across the roof: red, white, blue.
    mid = c0 + 0.22 + (cl + 0.1 - 0.38) / 2
    m.cbox(mid - 0.12, 0.31, -0.52, mid + 0.12, 0.35, 0.52, DARK, 1, c=0.02)
    m.cbox(mid - 0.1, 0.35, -0.5, mid + 0.1, 0.45, -0.08, RED, 1, c=0.03)
    m.cbox(mid - 0.1, 0.35, -0.08, mid + 0.1, 0.42, 0.08, WHITE, 1, c=0.02)
    m.cbox(mid - 0.1, 0.35, 0.08, mid + 0.1, 0.45, 0.5, BLUE, 1, c=0.03)
    # Push bar.
    m.box(-fr.hl - 0.08, -0.36, -0.45, -fr.hl - 0.02, -0.1, 0.45, BLACK, 1)
    add_bumpers(m, fr, color=BLACK)
    add_lights(m, fr)
    add_wheels(m, fr)
    return m


def race(L):
    fr = Frame(L)
    m = Model(f"race_{L}")
    # Narrow tub and nose in paint, side pods, exposed wheels, two wings.
    nose = fr.frac(0.02)
    cock = fr.frac(0.42 if L > 2 else 0.35)
    m.loft([section(nose, -0.38, -0.30, 0.12, 0.04), section(cock - 0.2, -0.40, -0.12, 0.3, 0.06),
            section(fr.hl - 0.25, -0.40, -0.08, 0.34, 0.06), section(fr.hl - 0.05, -0.38, -0.16, 0.22, 0.05)],
           WHITE, 0)
    for s in (-1, 1):
        z0, z1 = sorted((s * 0.28, s * 0.56))
        m.cbox(cock - 0.05, -0.40, z0, fr.hl - 0.3, -0.16, z1, WHITE, 0, c=0.05)
    m.cbox(cock - 0.05, -0.12, -0.18, cock + 0.35, -0.07, 0.18, BLACK, 1, c=0.03)
    m.ball(cock + 0.16, 0.0, 0, 0.15, 0.14, 0.14, YELLOW, 1, n=8, bands=4)
    m.box(cock + 0.05, -0.01, -0.1, cock + 0.07, 0.06, 0.1, GLASS, 1)
    # Number disc on the nose.
    m.cylinder(nose + 0.45 * (cock - nose), -0.30, 0, 0.1, 0.04, WHITE, 1, n=10)
    # Front wing and raised rear wing.
    m.cbox(-fr.hl - 0.04, -0.42, -fr.hw, -fr.hl + 0.22, -0.36, fr.hw, BLACK, 1, c=0.02)
    for s in (-1, 1):
        z0, z1 = sorted((s * fr.hw, s * (fr.hw - 0.04)))
        m.box(-fr.hl - 0.04, -0.42, z0, -fr.hl + 0.22, -0.28, z1, WHITE, 0)
        m.box(fr.hl - 0.22, -0.2, s * 0.12 - 0.03, fr.hl - 0.14, 0.14, s * 0.12 + 0.03, BLACK, 1)
    m.cbox(fr.hl - 0.3, 0.12, -fr.hw + 0.04, fr.hl + 0.04, 0.2, fr.hw - 0.04, WHITE, 0, c=0.025)
    for s in (-1, 1):
        z0, z1 = sorted((s * (fr.hw - 0.04), s * (fr.hw + 0.0)))
        m.box(fr.hl - 0.32, 0.02, z0, fr.hl + 0.05, 0.24, z1, BLACK, 1)
    r = fr.r + 0.03
    add_wheels(m, fr, r=r, width=0.26, out=0.04, xs=(fr.frac(0.16), fr.hl - 0.3 - r * 0.2))
    return m


def icecream(L):
    fr = Frame(L)
    m = Model(f"icecream_{L}")
    hw = fr.hw - 0.02
    cab = min(0.6, 0.3 * L)
    top = 0.42
    # Low cab in front, the tall pink shop behind it.
    m.loft([section(-fr.hl, -0.40, -0.08, hw - 0.04, 0.08), section(-fr.hl + cab * 0.4, -0.40, 0.02, hw, 0.08),
            section(-fr.hl + cab, -0.40, 0.24, hw, 0.08)], CREAM, 0, side_colors=[CREAM, GLASS])
    m.loft([section(-fr.hl + cab, -0.40, top, hw, 0.1), section(fr.hl, -0.40, top, hw, 0.1)], PINK, 0)
    # Cream icing round the roof edge, sprinkles on the pink roof.
    x0, x1 = -fr.hl + cab, fr.hl
    m.cbox(x0 - 0.02, top - 0.06, -hw - 0.02, x1 + 0.02, top, hw + 0.02, CREAM, 0, c=0.03)
    m.cbox(x0 + 0.04, top, -hw + 0.04, x1 - 0.04, top + 0.03, hw - 0.04, PINK, 0, c=0.02)
    sprinkle = [RED, YELLOW, (0.3, 0.8, 0.95, 1.0), WHITE, (0.5, 0.85, 0.35, 1.0)]
    k = 0
    for i in range(int((x1 - x0) / 0.22)):
        for j in range(6):
            x = x0 + 0.14 + i * 0.22 + (0.11 if j % 2 else 0.0)
            z = -hw + 0.18 + j * (2 * hw - 0.36) / 5
            if x < x1 - 0.12 and abs(x - (x0 + x1) / 2) + abs(z) * 0.8 > 0.34:
                m.decal_y(x - 0.035, z - 0.015, x + 0.035, z + 0.015, top + 0.036, sprinkle[k % 5])
                k += 1
    # Serving hatch under a striped awning on both sides.
    span = 2 * fr.hl - cab - 0.3
    n = max(3, int(span / 0.16))
    for s in (-1, 1):
        m.decal_z(x0 + 0.15, 0.02, x1 - 0.15, 0.26, s * (hw + 0.006), DARK)
        for i in range(n):
            xa = x0 + 0.15 + i * span / n
            xb = xa + span / n
            m.polygon([(xa, 0.33, s * (hw + 0.005)), (xb, 0.33, s * (hw + 0.005)), (xb, 0.25, s * (hw + 0.14)),
                       (xa, 0.25, s * (hw + 0.14))], RED if i % 2 == 0 else WHITE, 1, outward=(0, 1, s))
    # The giant cone on the roof.
    cx = (x0 + x1) / 2
    with m.at(translate(cx, top + 0.03, 0)):
        m.cylinder(0, 0, 0, 0.06, 0.34, WOOD, 1, n=8, top_radius=0.26)
        m.ball(0, 0.44, 0, 0.27, 0.21, 0.27, PINK, 1, n=10, bands=4)
        m.ball(0.03, 0.62, 0, 0.17, 0.14, 0.17, CREAM, 1, n=8, bands=4)
        m.ball(0.05, 0.76, 0, 0.06, color=RED, mat=1, n=6, bands=3)
    add_bumpers(m, fr, color=CHROME)
    add_lights(m, fr, y0=-0.24, y1=-0.14)
    add_wheels(m, fr, r=fr.r - 0.01)
    return m


def beetle(L):
    fr = Frame(L)
    m = Model(f"beetle_{L}")
    hl, hw = fr.hl, fr.hw - 0.04
    n = 12
    # A rounded shell: its window band goes all round, the crown stays in paint.
    specs = [(-0.36, 0.93, 0.88, 0.0), (-0.16, 1.0, 1.0, 0.0), (0.02, 0.82, 0.92, 0.04),
             (0.14, 0.62, 0.78, 0.06), (0.26, 0.44, 0.62, 0.06), (0.31, 0.26, 0.40, 0.06)]
    rings = [ring_ellipse(dx * hl, 0, hl * fx, hw * fz, y, n) for y, fx, fz, dx in specs]
    m.loft(rings, WHITE, 0, side_colors=[WHITE, WHITE, GLASS, GLASS, WHITE])
    # Round fenders over the wheels, bug-eye lamps, chrome bumpers, a roof hatch.
    wx = (fr.wx[0] * 0.82, fr.wx[1] * 0.82)
    for x in wx:
        for s in (-1, 1):
            m.dome(x, -0.32, s * (hw - 0.08), fr.r + 0.08, 0.2, 0.17, WHITE, 0, n=8, bands=2)
    for s in (-1, 1):
        m.ball(-hl * 0.9, -0.1, s * 0.42, 0.09, color=HEAD, mat=1, n=8, bands=3)
        m.ball(hl * 0.95, -0.16, s * 0.45, 0.06, color=TAIL, mat=1, n=6, bands=3)
    m.cbox(-hl - 0.05, -0.40, -hw + 0.12, -hl + 0.12, -0.32, hw - 0.12, CHROME, 1, c=0.03)
    m.cbox(hl - 0.12, -0.40, -hw + 0.12, hl + 0.05, -0.32, hw - 0.12, CHROME, 1, c=0.03)
    if L >= 3:
        m.cbox(-0.1, 0.30, -0.2, 0.3, 0.33, 0.2, GLASS, 1, c=0.02)
    add_wheels(m, fr, r=fr.r, width=0.15, out=0.0, xs=wx)
    return m


def tow(L):
    fr = Frame(L)
    m = Model(f"tow_{L}")
    hw = fr.hw
    m.cbox(-fr.hl, -0.40, -hw, fr.hl, -0.06, hw, WHITE, 0, c=0.08)
    cab0 = fr.frac(0.05)
    cab1 = cab0 + 0.7 + 0.08 * (L - 2)
    cabin(m, cab0 + 0.05, cab1, -0.07, 0.3, hw - 0.04, 0.2, 0.04, inset=0.12)
    # Amber beacons on the cab roof.
    for s in (-1, 1):
        m.cylinder(cab0 + 0.35, 0.36, s * 0.4, 0.08, 0.09, AMBER, 1, n=8)
    m.box(cab0 + 0.3, 0.36, -0.3, cab0 + 0.4, 0.39, 0.3, DARK, 1)
    # A bare metal deck (the one light, unpainted back among the skins), hazard stripes along its
    # tail, a striped boom rising to the rear and the hook.
    d0, d1 = cab1 + 0.05, fr.hl - 0.02
    m.box(d0, -0.06, -hw + 0.12, d1, -0.02, hw - 0.12, STEEL, 1)
    for s in (-1, 1):
        z0, z1 = sorted((s * hw, s * (hw - 0.13)))
        m.cbox(d0 - 0.04, -0.07, z0, d1, 0.04, z1, WHITE, 0, c=0.025)
    for z in (-0.42, 0.0, 0.42):
        m.decal_y(d0 + 0.08, z - 0.015, d1 - 0.2, z + 0.015, -0.014, STEEL_DARK)
    n = 6
    for i in range(n):
        z0 = -hw + 0.12 + i * (2 * hw - 0.24) / n
        z1 = z0 + (2 * hw - 0.24) / n
        m.decal_y(d1 - 0.14, z0, d1, z1, -0.012, YELLOW if i % 2 == 0 else BLACK)
    base = cab1 + 0.15
    reach = fr.hl - base + 0.05
    ang = math.degrees(math.atan2(0.35, reach))
    with m.at(translate(base, 0.0, 0), rot_z(ang)):
        length = math.hypot(reach, 0.35)
        for i in range(4):
            m.box(i * length / 4, -0.06, -0.11, (i + 1) * length / 4, 0.06, 0.11, YELLOW if i % 2 == 0 else BLACK, 1)
    m.cbox(base - 0.14, -0.06, -0.24, base + 0.14, 0.12, 0.24, DARK, 1, c=0.03)
    m.box(fr.hl + 0.02, -0.05, -0.015, fr.hl + 0.05, 0.33, 0.015, BLACK, 1)
    m.cbox(fr.hl - 0.02, -0.12, -0.06, fr.hl + 0.1, -0.03, 0.06, CHROME, 1, c=0.02)
    add_bumpers(m, fr)
    add_lights(m, fr)
    add_wheels(m, fr)
    return m


BUILDERS = [lambda L: sedan(L)[0], taxi, pickup, van, bus, sports, jeep, police, race, icecream, beetle, tow]


def build(skin, length):
    """The model of skin (0..11) at length (2, 3 or 4)."""
    m = BUILDERS[skin](length)
    m.name = f"car_{skin + 1}_{length}x2"
    return m
