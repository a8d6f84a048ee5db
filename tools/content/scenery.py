"""The lot's own pieces: road segments, floor, bay markings, railing, the seven scenery props, the
pedestrian and the exit barrier. Everything stands on the ground at y = 0.

Road geometry follows the level builder's layout: a straight segment is 1 x 1 in local x and z
(the builder scales it to 3 wide and the side's length), a corner is 3 x 3, and the marking strip
and the floor are 1 x 1 planes the builder stretches.
"""


from meshkit import Model, ring_ellipse, ring_oct, translate, rot_x, rot_y, rot_z, scale

ASPHALT = (0.36, 0.39, 0.47, 1.0)
ROAD_LINE = (0.97, 0.97, 0.94, 1.0)
FLOOR = (0.82, 0.83, 0.86, 1.0)
GREEN = (0.36, 0.74, 0.30, 1.0)
GREEN_LIGHT = (0.52, 0.84, 0.34, 1.0)
GREEN_DARK = (0.22, 0.56, 0.28, 1.0)
TRUNK = (0.55, 0.36, 0.22, 1.0)
WOOD = (0.80, 0.56, 0.32, 1.0)
WOOD_DARK = (0.58, 0.38, 0.22, 1.0)
SOIL = (0.42, 0.28, 0.20, 1.0)
ORANGE = (1.0, 0.48, 0.12, 1.0)
WHITE = (0.98, 0.98, 0.98, 1.0)
RED = (0.93, 0.20, 0.22, 1.0)
GREY = (0.62, 0.64, 0.68, 1.0)
DARK = (0.26, 0.28, 0.32, 1.0)
YELLOW = (1.0, 0.84, 0.18, 1.0)
LAMP = (1.0, 0.93, 0.60, 1.0)
STONE = (0.78, 0.78, 0.80, 1.0)
PINK = (1.0, 0.50, 0.70, 1.0)
PURPLE = (0.66, 0.45, 0.95, 1.0)
SKY = (0.45, 0.75, 1.0, 1.0)
SKIN = (1.0, 0.80, 0.64, 1.0)
HAIR = (0.45, 0.26, 0.16, 1.0)
DRESS = (0.98, 0.36, 0.58, 1.0)
SHIRT = (1.0, 0.86, 0.30, 1.0)
JEANS = (0.24, 0.38, 0.72, 1.0)


def road():
    """A straight segment, 1 x 1: asphalt with an edge line along both long sides (local z)."""
    m = Model("road")
    m.decal_y(-0.5, -0.5, 0.5, 0.5, 0.0, ASPHALT, 0)
    for x in (-0.45, 0.45):
        m.decal_y(x - 0.015, -0.5, x + 0.015, 0.5, 0.004, ROAD_LINE, 0)
    return m


def road_corner():
    """A corner, 3 x 3, turning between its -x and -z sides; edge lines on the outer +x and +z."""
    m = Model("road_corner")
    m.decal_y(-1.5, -1.5, 1.5, 1.5, 0.0, ASPHALT, 0)
    m.decal_y(1.305, -1.5, 1.395, 1.395, 0.004, ROAD_LINE, 0)
    m.decal_y(-1.5, 1.305, 1.305, 1.395, 0.004, ROAD_LINE, 0)
    return m


def floor():
    m = Model("floor")
    m.decal_y(-0.5, -0.5, 0.5, 0.5, 0.0, FLOOR, 0)
    return m


def marking_strip():
    """A 1 x 1 plane carrying the bay texture: u runs along local x (the bays' depth), v along z."""
    m = Model("line")
    y = 0.004
    m.textured([(-0.5, y, -0.5), (0.5, y, -0.5), (0.5, y, 0.5), (-0.5, y, 0.5)],
               [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)], WHITE, 0)
    return m


def railing():
    """One cell of striped barrier along local x, joining its neighbours end to end."""
    m = Model("railing")
    m.box(-0.5, 0.0, -0.22, 0.5, 0.08, 0.22, GREY)
    for i in range(4):
        x0 = -0.5 + i * 0.25
        color = RED if i % 2 == 0 else WHITE
        m.loft([ring_oct(x0, x0 + 0.25, -0.17, 0.17, 0.08, 0.0), ring_oct(x0, x0 + 0.25, -0.15, 0.15, 0.34, 0.0),
                ring_oct(x0, x0 + 0.25, -0.1, 0.1, 0.46, 0.0)], color)
    for x in (-0.38, 0.38):
        m.cylinder(x, 0.46, 0, 0.06, 0.16, DARK, n=6)
        m.cylinder(x, 0.62, 0, 0.08, 0.06, YELLOW, n=6)
    return m


# ---- scenery props: each fits one cell, its wobbling part is the whole model ----


def tree():
    m = Model("tree")
    m.cylinder(0, 0, 0, 0.13, 0.08, SOIL, n=8)
    m.cylinder(0, 0.05, 0, 0.08, 0.42, TRUNK, n=6, top_radius=0.06)
    m.ball(0, 0.62, 0, 0.38, 0.3, 0.38, GREEN, n=8, bands=4)
    m.ball(0.05, 0.88, -0.04, 0.26, 0.22, 0.26, GREEN_LIGHT, n=8, bands=4)
    return m


def bush():
    m = Model("bush")
    for x, z, r, c in ((-0.16, -0.1, 0.26, GREEN), (0.17, -0.05, 0.23, GREEN_LIGHT), (0.0, 0.17, 0.24, GREEN_DARK)):
        m.ball(x, r * 0.75, z, r, r * 0.8, r, c, n=7, bands=3)
    for x, z, y in ((-0.2, -0.25, 0.36), (0.22, 0.1, 0.34), (-0.02, 0.34, 0.32), (0.05, -0.1, 0.48)):
        m.ball(x, y, z, 0.05, color=PINK, n=5, bands=2)
    return m


def cone():
    m = Model("cone")
    m.cbox(-0.3, 0.0, -0.3, 0.3, 0.06, 0.3, ORANGE, c=0.04)
    m.loft([ring_ellipse(0, 0, 0.22, 0.22, 0.06, 10), ring_ellipse(0, 0, 0.16, 0.16, 0.3, 10),
            ring_ellipse(0, 0, 0.12, 0.12, 0.42, 10), ring_ellipse(0, 0, 0.04, 0.04, 0.72, 10)], ORANGE,
           side_colors=[ORANGE, WHITE, ORANGE])
    return m


def hydrant():
    m = Model("hydrant")
    m.cbox(-0.26, 0.0, -0.26, 0.26, 0.05, 0.26, STONE, c=0.03)
    m.cylinder(0, 0.05, 0, 0.18, 0.06, RED, n=8)
    m.cylinder(0, 0.1, 0, 0.14, 0.42, RED, n=8)
    m.cylinder(0, 0.5, 0, 0.18, 0.05, RED, n=8)
    m.dome(0, 0.55, 0, 0.13, 0.12, 0.13, RED, n=8, bands=2)
    m.cylinder(0, 0.66, 0, 0.04, 0.05, YELLOW, n=6)
    for ang in (0, 90, 180):
        with m.at(translate(0, 0.34, 0), rot_y(ang), rot_x(90)):
            m.cylinder(0, 0.1, 0, 0.06, 0.1, YELLOW, n=6)
    return m


def bench():
    m = Model("bench")
    for x in (-0.32, 0.32):
        m.box(x - 0.04, 0.0, -0.18, x + 0.04, 0.26, 0.14, DARK)
        m.box(x - 0.04, 0.26, 0.1, x + 0.04, 0.56, 0.16, DARK)
    for i in range(3):
        z = -0.18 + i * 0.1
        m.box(-0.42, 0.26, z, 0.42, 0.3, z + 0.08, WOOD)
    for y in (0.36, 0.47):
        m.box(-0.42, y, 0.15, 0.42, y + 0.08, 0.2, WOOD)
    return m


def flower_bed():
    m = Model("flower_bed")
    m.cbox(-0.4, 0.0, -0.4, 0.4, 0.18, 0.4, WOOD_DARK, c=0.03)
    m.decal_y(-0.34, -0.34, 0.34, 0.34, 0.186, SOIL, 0)
    colors = [RED, YELLOW, PURPLE, PINK, WHITE, SKY]
    k = 0
    for i in range(3):
        for j in range(3):
            x, z = -0.22 + i * 0.22, -0.22 + j * 0.22
            m.box(x - 0.015, 0.18, z - 0.015, x + 0.015, 0.32, z + 0.015, GREEN_DARK)
            m.ball(x, 0.34, z, 0.075, 0.05, 0.075, colors[k % len(colors)], n=6, bands=2)
            m.ball(x, 0.35, z, 0.03, color=YELLOW, n=4, bands=2)
            k += 1
    return m


def lamp():
    m = Model("lamp")
    m.cylinder(0, 0, 0, 0.16, 0.08, DARK, n=8)
    m.cylinder(0, 0.08, 0, 0.06, 0.9, DARK, n=6, top_radius=0.045)
    m.box(-0.04, 0.92, -0.04, 0.3, 0.97, 0.04, DARK)
    m.cylinder(0.28, 0.84, 0, 0.12, 0.1, LAMP, n=8, top_radius=0.07)
    m.cbox(0.17, 0.93, -0.11, 0.39, 0.99, 0.11, DARK, c=0.02)
    return m


PROPS = [tree, bush, cone, hydrant, bench, flower_bed, lamp]
PROP_NAMES = ["Tree", "Bush", "Cone", "Hydrant", "Bench", "FlowerBed", "Lamp"]


def pedestrian():
    """A walker about 1.1 tall facing +z, her feet at the origin; her sun hat reads from above."""
    m = Model("woman")
    with m.at(scale(1.3)):
        for x in (-0.08, 0.08):
            m.box(x - 0.045, 0.0, -0.05, x + 0.045, 0.05, 0.09, WHITE)
            m.box(x - 0.04, 0.05, -0.04, x + 0.04, 0.3, 0.04, SKIN)
        m.loft([ring_oct(-0.21, 0.21, -0.17, 0.17, 0.26, 0.08), ring_oct(-0.13, 0.13, -0.1, 0.1, 0.5, 0.05),
                ring_oct(-0.12, 0.12, -0.09, 0.09, 0.62, 0.05)], DRESS)
        m.cbox(-0.17, 0.54, -0.07, 0.17, 0.62, 0.07, DRESS, c=0.03)
        for s in (-1, 1):
            with m.at(translate(s * 0.17, 0.6, 0), rot_z(s * 12)):
                m.box(-0.035, -0.24, -0.035, 0.035, 0.0, 0.035, SKIN)
        m.box(-0.035, 0.62, -0.035, 0.035, 0.66, 0.035, SKIN)
        m.ball(0, 0.76, 0, 0.13, 0.13, 0.13, SKIN, n=8, bands=4)
        m.dome(0, 0.77, -0.01, 0.145, 0.12, 0.145, HAIR, n=8, bands=2)
        for x in (-0.048, 0.048):
            m.polygon([(x - 0.018, 0.75, 0.128), (x + 0.018, 0.75, 0.128), (x + 0.018, 0.79, 0.122),
                       (x - 0.018, 0.79, 0.122)], DARK, outward=(0, 0, 1))
        # Sun hat: a wide brim and a crown with a band.
        m.cylinder(0, 0.85, -0.01, 0.3, 0.03, YELLOW, n=12)
        m.cylinder(0, 0.88, -0.01, 0.14, 0.08, YELLOW, n=10, top_radius=0.12)
        m.cylinder(0, 0.88, -0.01, 0.145, 0.03, DRESS, n=10)
    return m


def walk_path_tile():
    """One cell of the pedestrian's path: a pale paving tile with two footprints on it."""
    m = Model("walk_path")
    y = 0.006
    m.polygon(ring_oct(-0.43, 0.43, -0.43, 0.43, y, 0.12), (1.0, 0.90, 0.62, 1.0), outward=(0, 1, 0))
    for x, z, a in ((-0.13, -0.12, 0.0), (0.13, 0.14, 0.0)):
        m.polygon(ring_ellipse(x, z, 0.07, 0.12, y + 0.002, 8), (0.86, 0.62, 0.40, 1.0), outward=(0, 1, 0))
        m.polygon(ring_ellipse(x, z + 0.17, 0.05, 0.045, y + 0.002, 6), (0.86, 0.62, 0.40, 1.0), outward=(0, 1, 0))
    return m


def barrier_post():
    m = Model("barrier_post")
    m.cbox(-0.22, 0.0, -0.22, 0.22, 0.08, 0.22, STONE, c=0.03)
    for i in range(4):
        y0 = 0.08 + i * 0.14
        m.box(-0.1, y0, -0.1, 0.1, y0 + 0.14, 0.1, YELLOW if i % 2 == 0 else DARK)
    m.cbox(-0.13, 0.64, -0.13, 0.13, 0.72, 0.13, DARK, c=0.02)
    return m


def barrier_arm(length=2.8):
    """The swinging arm, hinged at its origin and pointing up local +y (open)."""
    m = Model("barrier_arm")
    m.cylinder(0, -0.08, 0, 0.09, 0.16, DARK, n=8)
    n = 7
    for i in range(n):
        y0 = 0.08 + i * (length - 0.08) / n
        m.box(-0.05, y0, -0.05, 0.05, y0 + (length - 0.08) / n, 0.05, RED if i % 2 == 0 else WHITE)
    m.box(-0.08, -0.45, -0.06, 0.08, -0.1, 0.06, DARK)
    return m
