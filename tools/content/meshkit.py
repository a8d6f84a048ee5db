"""Low-poly modelling kit and glTF binary writer for the game's generated models.

Models are built in the game's own space (left-handed, y up; a car's long axis is x, its front
-x; a person faces +z) from convex pieces: lofts of rings (boxes, chamfered boxes, cylinders,
cones, domes). Every face is a flat polygon with one colour, so the look is flat-shaded.

A face's normal follows the engine's rule n = (c - a) x (b - a) for a triangle a, b, c. The .glb
file is written in glTF's right-handed space (x mirrored) with the same index order, which is
counter-clockwise seen from outside there, and the engine's loader mirrors x back.

Material 0 of a car is its paintable body (painted white, the game multiplies its colour in);
material 1 holds the fixed details (glass, tyres, lights). Other models use material 0 only.
"""

import json
import math
import struct

import meshopt
import zlib

# ---- small vector helpers (tuples of three floats) ----


def vadd(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def vsub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def vmul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def vdot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def vcross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def vlen(a):
    return math.sqrt(vdot(a, a))


def vnorm(a):
    n = vlen(a)
    return (0.0, 1.0, 0.0) if n < 1e-12 else (a[0] / n, a[1] / n, a[2] / n)


def centroid(points):
    n = float(len(points))
    return (sum(p[0] for p in points) / n, sum(p[1] for p in points) / n, sum(p[2] for p in points) / n)


def engine_normal(poly):
    """The polygon's normal under the engine's winding rule (Newell's method, negated)."""
    nx = ny = nz = 0.0
    for i, a in enumerate(poly):
        b = poly[(i + 1) % len(poly)]
        nx += (a[1] - b[1]) * (a[2] + b[2])
        ny += (a[2] - b[2]) * (a[0] + b[0])
        nz += (a[0] - b[0]) * (a[1] + b[1])
    return (-nx, -ny, -nz)


# ---- affine transforms: (3x3 rows, translation) ----

IDENTITY = (((1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0)), (0.0, 0.0, 0.0))


def _matmul(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))


def _apply3(m, p):
    return (vdot(m[0], p), vdot(m[1], p), vdot(m[2], p))


def compose(outer, inner):
    """The transform that applies inner, then outer."""
    m = _matmul(outer[0], inner[0])
    t = vadd(_apply3(outer[0], inner[1]), outer[1])
    return (m, t)


def transform_point(xf, p):
    return vadd(_apply3(xf[0], p), xf[1])


def translate(x, y, z):
    return (IDENTITY[0], (float(x), float(y), float(z)))


def rot_x(deg):
    """Positive turns +y towards +z (the engine's Euler x)."""
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (((1.0, 0.0, 0.0), (0.0, c, -s), (0.0, s, c)), (0.0, 0.0, 0.0))


def rot_y(deg):
    """Positive turns +z towards +x (the engine's yaw)."""
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (((c, 0.0, s), (0.0, 1.0, 0.0), (-s, 0.0, c)), (0.0, 0.0, 0.0))


def rot_z(deg):
    """Positive turns +x towards +y (the engine's roll)."""
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (((c, -s, 0.0), (s, c, 0.0), (0.0, 0.0, 1.0)), (0.0, 0.0, 0.0))


def scale(x, y=None, z=None):
    y = x if y is None else y
    z = x if z is None else z
    return (((float(x), 0.0, 0.0), (0.0, float(y), 0.0), (0.0, 0.0, float(z))), (0.0, 0.0, 0.0))


def chain(*xfs):
    """xfs applied right to left, like a product of matrices."""
    out = IDENTITY
    for xf in xfs:
        out = compose(out, xf)
    return out


# ---- rings: closed convex outlines that lofts join ----


def ring_rect(x0, x1, z0, z1, y):
    return [(x0, y, z0), (x0, y, z1), (x1, y, z1), (x1, y, z0)]


def ring_oct(x0, x1, z0, z1, y, c):
    """A rectangle in the plane y with its corners cut by c."""
    c = max(0.0, min(c, (x1 - x0) * 0.49, (z1 - z0) * 0.49))
    return [(x0, y, z0 + c), (x0, y, z1 - c), (x0 + c, y, z1), (x1 - c, y, z1),
            (x1, y, z1 - c), (x1, y, z0 + c), (x1 - c, y, z0), (x0 + c, y, z0)]


def ring_ellipse(cx, cz, rx, rz, y, n, phase=0.5):
    """n points round an ellipse in the plane y; phase 0.5 puts a flat side, not a corner, ahead."""
    return [(cx + rx * math.cos(2 * math.pi * (i + phase) / n), y, cz + rz * math.sin(2 * math.pi * (i + phase) / n))
            for i in range(n)]


def ring_points(points2d, y):
    """An outline given as (x, z) pairs."""
    return [(p[0], y, p[1]) for p in points2d]


class Model:
    """A list of flat coloured polygons, grouped by material."""

    def __init__(self, name="model"):
        self.name = name
        self.faces = []  # (material, (r, g, b, a), [points]) or with a fourth item, [uv pairs]
        # Objects that may recur: (own frame in the model's space, first face, end face); see copy().
        self.copies = []
        self._xf = [IDENTITY]
        self._copy_depth = 0

    # -- transforms --
    class _Scope:
        def __init__(self, model, xf):
            self.model, self.xf = model, xf

        def __enter__(self):
            self.model._xf.append(compose(self.model._xf[-1], self.xf))
            return self.model

        def __exit__(self, *exc):
            self.model._xf.pop()

    def at(self, *xfs):
        """with model.at(translate(...), rot_y(...)): pieces inside are placed by that transform."""
        return Model._Scope(self, chain(*xfs))

    class _Copy:
        def __init__(self, model, frame):
            self.model, self.frame = model, frame

        def __enter__(self):
            self.start = len(self.model.faces)
            self.model._copy_depth += 1
            return self.model

        def __exit__(self, *exc):
            self.model._copy_depth -= 1
            if self.model._copy_depth == 0 and len(self.model.faces) > self.start:
                self.model.copies.append((self.frame, self.start, len(self.model.faces)))

    def copy(self, *xfs):
        """with model.copy(translate(x, 0, z), scale(s)): the faces drawn inside make one object
        whose own frame is that transform (under the current one). The frame is only declared:
        the faces are drawn where the code inside puts them, as without it. Objects of the same
        shape in their own frames are written once to the .glb and placed by a node per copy
        (see glb_bytes); an object inside another is part of the outer one."""
        return Model._Copy(self, compose(self._xf[-1], chain(*xfs)))

    def _place(self, p):
        return transform_point(self._xf[-1], p)

    # -- faces --
    def textured(self, points, uvs, color, mat=0):
        """One flat face with texture coordinates, in the order given (its facing is the caller's)."""
        pts = [self._place(p) for p in points]
        self.faces.append((mat, color, pts, list(uvs)))

    def polygon(self, points, color, mat=0, outward=None):
        """One flat face; outward (a direction) fixes its facing, else the order given is kept."""
        pts = [self._place(p) for p in points]
        if outward is not None:
            outward = _apply3(self._xf[-1][0], outward)
        self._add(pts, color, mat, outward)

    def _add(self, pts, color, mat, outward):
        clean = []
        for p in pts:
            if not clean or vlen(vsub(p, clean[-1])) > 1e-7:
                clean.append(p)
        if len(clean) > 1 and vlen(vsub(clean[0], clean[-1])) < 1e-7:
            clean.pop()
        if len(clean) < 3:
            return
        n = engine_normal(clean)
        if vlen(n) < 1e-10:
            return
        if outward is not None and vdot(n, outward) < 0:
            clean.reverse()
            n = vmul(n, -1)
        if len(clean) > 3:
            # A face whose corners are not in one plane is cut into triangles, each flat.
            nn = vnorm(n)
            size = max(vlen(vsub(p, clean[0])) for p in clean)
            if any(abs(vdot(vsub(p, clean[0]), nn)) > 1e-4 * max(size, 1e-3) for p in clean):
                for i in range(1, len(clean) - 1):
                    self.faces.append((mat, color, [clean[0], clean[i], clean[i + 1]]))
                return
        self.faces.append((mat, color, clean))

    def loft(self, rings, color, mat=0, caps=(True, True), side_colors=None):
        """Joins rings of equal length (a ring of one point is an apex) into a closed solid.

        Faces point away from the line through the rings' centres, so profiles that bulge and
        narrow (domes, vases) come out right. side_colors[i] colours the band between ring i
        and ring i + 1.
        """
        placed = [[self._place(p) for p in r] for r in rings]
        centres = [centroid(r) for r in placed]
        for i in range(len(placed) - 1):
            a, b = placed[i], placed[i + 1]
            n = max(len(a), len(b))
            band = color if side_colors is None else side_colors[i]
            axis_mid = centroid([centres[i], centres[i + 1]])
            for j in range(n):
                quad = [a[j % len(a)], a[(j + 1) % len(a)], b[(j + 1) % len(b)], b[j % len(b)]]
                mid = centroid(quad)
                self._add(quad, band, mat, vsub(mid, axis_mid))
        if caps[0] and len(placed[0]) > 2:
            away = vsub(centres[0], centres[1]) if len(placed) > 1 else (0, -1, 0)
            self._add(list(placed[0]), color, mat, away)
        if caps[1] and len(placed[-1]) > 2:
            away = vsub(centres[-1], centres[-2]) if len(placed) > 1 else (0, 1, 0)
            self._add(list(placed[-1]), color, mat, away)

    # -- solids --
    def box(self, x0, y0, z0, x1, y1, z1, color, mat=0):
        self.loft([ring_rect(x0, x1, z0, z1, y0), ring_rect(x0, x1, z0, z1, y1)], color, mat)

    def cbox(self, x0, y0, z0, x1, y1, z1, color, mat=0, c=0.06, bottom=False):
        """A box with its upright edges and top edges chamfered by c (and the bottom's if asked)."""
        c = min(c, (y1 - y0) * 0.45)
        rings = []
        if bottom:
            rings.append(ring_oct(x0 + c, x1 - c, z0 + c, z1 - c, y0, c))
            rings.append(ring_oct(x0, x1, z0, z1, y0 + c, c))
        else:
            rings.append(ring_oct(x0, x1, z0, z1, y0, c))
        rings.append(ring_oct(x0, x1, z0, z1, y1 - c, c))
        rings.append(ring_oct(x0 + c, x1 - c, z0 + c, z1 - c, y1, c))
        self.loft(rings, color, mat)

    def cylinder(self, cx, y0, cz, radius, height, color, mat=0, n=8, top_radius=None, rz=None):
        """Upright along y from y0; top_radius makes a frustum, 0 a cone."""
        rz = radius if rz is None else rz
        tr = radius if top_radius is None else top_radius
        bottom = ring_ellipse(cx, cz, radius, rz, y0, n)
        if tr <= 1e-6:
            top = [(cx, y0 + height, cz)]
        else:
            top = ring_ellipse(cx, cz, tr, tr * rz / radius, y0 + height, n)
        self.loft([bottom, top], color, mat)

    def dome(self, cx, y0, cz, rx, ry, rz, color, mat=0, n=8, bands=3, closed_bottom=True):
        """The upper half of an ellipsoid on the plane y0, in bands rings."""
        rings = []
        for k in range(bands + 1):
            a = (math.pi / 2) * k / bands
            r = math.cos(a)
            y = y0 + ry * math.sin(a)
            if k == bands:
                rings.append([(cx, y, cz)])
            else:
                rings.append(ring_ellipse(cx, cz, rx * r, rz * r, y, n))
        self.loft(rings, color, mat, caps=(closed_bottom, False))

    def ball(self, cx, cy, cz, rx, ry=None, rz=None, color=(1, 1, 1, 1), mat=0, n=8, bands=4):
        ry = rx if ry is None else ry
        rz = rx if rz is None else rz
        rings = [[(cx, cy - ry, cz)]]
        for k in range(1, bands):
            a = -math.pi / 2 + math.pi * k / bands
            r = math.cos(a)
            rings.append(ring_ellipse(cx, cz, rx * r, rz * r, cy + ry * math.sin(a), n, phase=0.5 * (k % 2)))
        rings.append([(cx, cy + ry, cz)])
        self.loft(rings, color, mat)

    def wheel(self, cx, cy, cz, radius, width, tyre, hub, n=8):
        """A wheel turning about z (a car's axle): a tyre capped on its outer side, with a hub disc."""
        side = 1.0 if cz >= 0 else -1.0
        with self.at(translate(cx, cy, cz), rot_x(90)), self.copy():
            # After rot_x(90) local y is the axle (+y maps to +z).
            y0, y1 = -width / 2, width / 2
            outer = (False, True) if side > 0 else (True, False)
            self.loft([ring_ellipse(0, 0, radius, radius, y0, n), ring_ellipse(0, 0, radius, radius, y1, n)], tyre, 1,
                      caps=outer)
            yo = (y1 + 0.006) if side > 0 else (y0 - 0.006)
            self.polygon(ring_ellipse(0, 0, radius * 0.55, radius * 0.55, yo, n), hub, 1, outward=(0, side, 0))

    # -- decals: single faces laid just off a surface --
    def decal_y(self, x0, z0, x1, z1, y, color, mat=1, up=True):
        """A rectangle in the plane y facing +y (or -y)."""
        self.polygon([(x0, y, z0), (x0, y, z1), (x1, y, z1), (x1, y, z0)], color, mat, outward=(0, 1 if up else -1, 0))

    def decal_z(self, x0, y0, x1, y1, z, color, mat=1):
        """A rectangle in the plane z facing away from the centre line (+z when z > 0)."""
        s = 1 if z >= 0 else -1
        self.polygon([(x0, y0, z), (x1, y0, z), (x1, y1, z), (x0, y1, z)], color, mat, outward=(0, 0, s))

    def decal_x(self, z0, y0, z1, y1, x, color, mat=1):
        """A rectangle in the plane x facing +x when x > 0, else -x."""
        s = 1 if x >= 0 else -1
        self.polygon([(x, y0, z0), (x, y0, z1), (x, y1, z1), (x, y1, z0)], color, mat, outward=(s, 0, 0))

    def merge(self, other, xf=IDENTITY):
        """Adds other's faces, placed by xf under the current transform."""
        full = compose(self._xf[-1], xf)
        with Model._Copy(self, full):
            for face in other.faces:
                self.faces.append((face[0], face[1], [transform_point(full, p) for p in face[2]]) + tuple(face[3:]))

    # -- measures --
    def bounds(self):
        pts = [p for face in self.faces for p in face[2]]
        lo = tuple(min(p[i] for p in pts) for i in range(3))
        hi = tuple(max(p[i] for p in pts) for i in range(3))
        return lo, hi

    def triangle_count(self):
        return sum(len(face[2]) - 2 for face in self.faces)


# ---- glTF binary ----

MATERIAL_NAMES = {0: "Body", 1: "Trim"}


# Positions are written on a grid of 1/GRID units (see glb_bytes).
GRID = 512
# The finest grid of an object written once and placed by nodes (its nodes turn and scale it, so
# its corners land off the model's grid however it is kept: on a finer one they land nearer).
COPY_GRID = 4096
SHORT_MAX = 32767
QUANTIZATION = "KHR_mesh_quantization"


def _to_byte(c):
    return max(0, min(255, int(round(c * 255.0))))


def _inverse(xf):
    """(inverse transform, determinant of the 3x3 part)."""
    a, t = xf
    det = (a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
           + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]))
    if abs(det) < 1e-12:
        return None, 0.0
    inv = tuple(tuple((a[(j + 1) % 3][(i + 1) % 3] * a[(j + 2) % 3][(i + 2) % 3]
                       - a[(j + 1) % 3][(i + 2) % 3] * a[(j + 2) % 3][(i + 1) % 3]) / det for j in range(3))
                for i in range(3))
    return (inv, vmul(_apply3(inv, t), -1.0)), det


def _num(v):
    """A number for the JSON: seven significant digits (the engine reads floats), integers bare."""
    r = float(f"{v:.7g}")
    return int(r) if r == int(r) else r


def _quaternion(r):
    """(x, y, z, w) of a rotation matrix given as rows."""
    tr = r[0][0] + r[1][1] + r[2][2]
    if tr > 0:
        s = 2.0 * math.sqrt(1.0 + tr)
        q = ((r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s, 0.25 * s)
    elif r[0][0] > r[1][1] and r[0][0] > r[2][2]:
        s = 2.0 * math.sqrt(1.0 + r[0][0] - r[1][1] - r[2][2])
        q = (0.25 * s, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s, (r[2][1] - r[1][2]) / s)
    elif r[1][1] > r[2][2]:
        s = 2.0 * math.sqrt(1.0 + r[1][1] - r[0][0] - r[2][2])
        q = ((r[0][1] + r[1][0]) / s, 0.25 * s, (r[1][2] + r[2][1]) / s, (r[0][2] - r[2][0]) / s)
    else:
        s = 2.0 * math.sqrt(1.0 + r[2][2] - r[0][0] - r[1][1])
        q = ((r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, 0.25 * s, (r[1][0] - r[0][1]) / s)
    return q if q[3] >= 0 else tuple(-c for c in q)


def _quaternion_matrix(q):
    x, y, z, w = q
    return ((1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)),
            (2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)),
            (2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)))


def _mirrored(xf):
    """A transform of the game's space as the same transform of glTF's (x mirrored)."""
    m, t = xf
    sign = (-1.0, 1.0, 1.0)
    return (tuple(tuple(m[i][j] * sign[i] * sign[j] for j in range(3)) for i in range(3)),
            (-t[0], t[1], t[2]))


def _node(xf, unit):
    """A node placing a mesh whose positions are in 1/unit steps by xf (in glTF's space): as
    translation, rotation and scale where xf is a turn and a scale along its own axes, else as a
    matrix."""
    m, t = xf
    node = {}
    cols = [(m[0][j], m[1][j], m[2][j]) for j in range(3)]
    sizes = [vlen(c) for c in cols]
    orthogonal = all(abs(vdot(cols[i], cols[j])) <= 1e-9 * sizes[i] * sizes[j] for i, j in ((0, 1), (0, 2), (1, 2)))
    if min(sizes) > 0 and orthogonal:
        rot = tuple(tuple(cols[j][i] / sizes[j] for j in range(3)) for i in range(3))
        q = _quaternion(rot)
        back = _quaternion_matrix(q)
        if all(abs(back[i][j] - rot[i][j]) < 1e-9 for i in range(3) for j in range(3)):
            if any(abs(c) > 1e-12 for c in t):
                node["translation"] = [_num(c) for c in t]
            if abs(q[3] - 1.0) > 1e-12:
                node["rotation"] = [_num(c) for c in q]
            size = [s / unit for s in sizes]
            if any(abs(s - 1.0) > 1e-12 for s in size):
                node["scale"] = [_num(s) for s in size]
            return node
    columns = [(m[0][j] / unit, m[1][j] / unit, m[2][j] / unit, 0.0) for j in range(3)] + [(t[0], t[1], t[2], 1.0)]
    node["matrix"] = [_num(v) for column in columns for v in column]
    return node


class _MeshParts:
    """One mesh's primitives (one per material) with its corners on a grid: vertices shared
    between faces of one colour, triangles that the grid flattens to nothing left out."""

    def __init__(self, faces, grid, normals=False):
        self.grid = grid
        self.prims = []  # (material, positions (int triples, glTF space), colours, uvs or None, normals, indices)
        for mat in sorted({f[0] for f in faces}):
            positions, colors, uvs, normals_out, indices = [], [], [], [], []
            mine = [f for f in faces if f[0] == mat]
            textured = any(f[3] is not None for f in mine)
            shared = {}
            for _, rgba, poly, face_uvs in mine:
                n = vnorm(engine_normal(poly))
                corner = []
                for k, p in enumerate(poly):
                    pos = (int(round(-p[0] * grid)), int(round(p[1] * grid)), int(round(p[2] * grid)))
                    uv = (face_uvs[k] if face_uvs is not None else (0.0, 0.0)) if textured else None
                    key = (pos, rgba, uv)
                    if not normals and key in shared:
                        corner.append(shared[key])
                        continue
                    shared[key] = len(positions)
                    corner.append(len(positions))
                    positions.append(pos)
                    colors.append(rgba)
                    normals_out.append((-n[0], n[1], n[2]))
                    if textured:
                        uvs.append(uv)
                for i in range(1, len(poly) - 1):
                    tri = (corner[0], corner[i], corner[i + 1])
                    a, b, c = (positions[t] for t in tri)
                    if vcross(vsub(b, a), vsub(c, a)) != (0, 0, 0):
                        indices.extend(tri)
            if len(positions) >= 65536:
                raise ValueError("too many vertices for 16-bit indices")
            if indices:
                self.prims.append((mat, positions, colors, uvs if textured else None, normals_out, indices))

    def extent(self):
        """(lowest, highest) grid corner over every primitive."""
        pts = [p for prim in self.prims for p in prim[1]]
        return ([min(p[i] for p in pts) for i in range(3)], [max(p[i] for p in pts) for i in range(3)])


def _faces_of(model, faces, xf=None):
    """Faces as (material, RGBA bytes, points, uvs or None), the points moved by xf if given."""
    out = []
    for face in faces:
        rgba = tuple(_to_byte(c) for c in (list(face[1]) + [1.0])[:4])
        pts = face[2] if xf is None else [transform_point(xf, p) for p in face[2]]
        out.append((face[0], rgba, pts, list(face[3]) if len(face) > 3 else None))
    return out


def _copies(model):
    """The model's objects that recur: [(faces in the object's own frame, [frame, ...])], and
    the indices of the faces they hold. An object recurs when its faces, moved into its own
    frame, come out the same (corners on COPY_GRID, colours, materials, texture coordinates)."""
    kinds, order, taken = {}, [], set()
    last = 0
    for frame, start, end in model.copies:
        if start < last or end > len(model.faces) or start >= end:
            continue  # overlapping or stale ranges (faces edited by hand): written as they are
        inv, det = _inverse(frame)
        if inv is None or det < 0:
            continue
        local = _faces_of(model, model.faces[start:end], inv)
        key = tuple((f[0], f[1], tuple(tuple(int(round(c * COPY_GRID)) for c in p) for p in f[2]),
                     None if f[3] is None else tuple(map(tuple, f[3]))) for f in local)
        if key not in kinds:
            kinds[key] = (local, [], [])
            order.append(key)
        kinds[key][1].append(frame)
        kinds[key][2].append(range(start, end))
        last = end
    out = []
    for key in order:
        local, frames, ranges = kinds[key]
        if len(frames) > 1:
            out.append((local, frames))
            for r in ranges:
                taken.update(r)
    return out, taken


def glb_bytes(model, material_names=None, normals=False):
    """The model as a .glb: a mesh of what it holds once, placed as it is, and a mesh for each
    object that recurs (declared with Model.copy or Model.merge), placed by a node per copy; one
    primitive per material used in each. The engine's loader bakes every node into one mesh.

    By default corners are shared between faces of one colour and no NORMAL is written: glTF
    viewers must then shade each triangle flat with its own normal (the engine's loader always
    does), which is the look wanted and makes files two to three times smaller. normals=True
    writes every face's corners apart with their flat NORMAL instead (and no copies).

    Positions are snapped to a grid of 1/GRID units (a lot cell is one unit): far below a pixel
    on any screen, and coordinates with few significant bits compress to a third less in the
    web download. They are written as 16-bit integers in grid steps (glTF's mesh quantization),
    the node scaling them back, where they fit; else as floats. A recurring object keeps its
    corners on a grid as fine as COPY_GRID in its own frame. A triangle the snap flattens to
    nothing is left out (it showed nothing).

    The file keeps one buffer view per kind of data (positions, colours, indices, ...), each
    compressed by EXT_meshopt_compression's codecs (byte deltas that gzip packs several times
    tighter than the values), unless the plain file compresses smaller.
    """
    plain = _glb_bytes(model, material_names, normals, False)
    packed = _glb_bytes(model, material_names, normals, True)
    return packed if len(zlib.compress(packed, 9)) < len(zlib.compress(plain, 9)) else plain


def _glb_bytes(model, material_names, normals, compress):
    names = dict(MATERIAL_NAMES)
    if material_names:
        names.update(material_names)
    mats = sorted({face[0] for face in model.faces})
    material_index = {m: i for i, m in enumerate(mats)}
    copies, taken = ([], set()) if normals else _copies(model)
    single = _faces_of(model, [f for i, f in enumerate(model.faces) if i not in taken])

    # One view per kind of data, every primitive's part of it one after another: (stride or
    # None for indices, bytes so far).
    kinds = {"position": [8, bytearray()], "position_float": [12, bytearray()], "color": [4, bytearray()],
             "normal": [12, bytearray()], "uv": [8, bytearray()], "index": [None, bytearray()]}
    accessors, meshes, nodes = [], [], []
    written = {}  # (kind, bytes) -> accessor: objects that differ in colour only share the rest
    quantized = False

    def add_data(kind, data, accessor):
        key = (kind, data)
        if key not in written:
            accessor["bufferView"] = kind
            accessor["byteOffset"] = len(kinds[kind][1])
            kinds[kind][1].extend(data)
            accessors.append(accessor)
            written[key] = len(accessors) - 1
        return written[key]

    def add_mesh(parts, name, shift):
        """Writes parts as a mesh; positions as shorts less shift (grid steps) where they fit."""
        nonlocal quantized
        lo, hi = parts.extent()
        short = all(-SHORT_MAX <= lo[i] - shift[i] and hi[i] - shift[i] <= SHORT_MAX for i in range(3))
        quantized |= short
        primitives = []
        for mat, positions, colors, uvs, normals_out, indices in parts.prims:
            if short:
                q = [tuple(p[i] - shift[i] for i in range(3)) for p in positions]
                a_pos = add_data("position", b"".join(struct.pack("<3hxx", *p) for p in q),
                                 {"componentType": 5122, "count": len(q), "type": "VEC3",
                                  "min": [min(p[i] for p in q) for i in range(3)],
                                  "max": [max(p[i] for p in q) for i in range(3)]})
            else:
                f = [tuple(c / parts.grid for c in p) for p in positions]
                a_pos = add_data("position_float", b"".join(struct.pack("<3f", *p) for p in f),
                                 {"componentType": 5126, "count": len(f), "type": "VEC3",
                                  "min": [min(p[i] for p in f) for i in range(3)],
                                  "max": [max(p[i] for p in f) for i in range(3)]})
            attributes = {"POSITION": a_pos}
            attributes["COLOR_0"] = add_data("color", b"".join(struct.pack("<4B", *c) for c in colors),
                                             {"componentType": 5121, "normalized": True, "count": len(colors),
                                              "type": "VEC4"})
            if normals:
                attributes["NORMAL"] = add_data("normal", b"".join(struct.pack("<3f", *n) for n in normals_out),
                                                {"componentType": 5126, "count": len(normals_out), "type": "VEC3"})
            if uvs is not None:
                attributes["TEXCOORD_0"] = add_data("uv", b"".join(struct.pack("<2f", *uv) for uv in uvs),
                                                    {"componentType": 5126, "count": len(uvs), "type": "VEC2"})
            a_idx = add_data("index", struct.pack(f"<{len(indices)}H", *indices),
                             {"componentType": 5123, "count": len(indices), "type": "SCALAR"})
            primitives.append({"attributes": attributes, "indices": a_idx, "material": material_index[mat]})
        mesh = {"primitives": primitives}
        if name:
            mesh["name"] = name
        meshes.append(mesh)
        return len(meshes) - 1, short

    if single:
        parts = _MeshParts(single, GRID, normals)
        if parts.prims:
            lo, hi = parts.extent()
            # Kept in place where it fits (the same object in two files then reads the same),
            # else centred.
            shift = [0, 0, 0]
            if not all(-SHORT_MAX <= lo[i] and hi[i] <= SHORT_MAX for i in range(3)):
                shift = [(lo[i] + hi[i]) // 2 for i in range(3)]
            index, short = add_mesh(parts, model.name, shift)
            node = {"name": model.name, "mesh": index}
            if short:
                t = [s / GRID for s in shift]
                node.update(_node((IDENTITY[0], tuple(t)), GRID))
            nodes.append(node)
    for local, frames in copies:
        grid = COPY_GRID
        while True:
            parts = _MeshParts(local, grid)
            lo, hi = parts.extent() if parts.prims else ([0] * 3, [0] * 3)
            if grid == GRID or all(-SHORT_MAX <= lo[i] and hi[i] <= SHORT_MAX for i in range(3)):
                break
            grid //= 2
        if not parts.prims:
            continue
        index, short = add_mesh(parts, None, (0, 0, 0))
        for frame in frames:
            node = {"mesh": index}
            node.update(_node(_mirrored(frame), grid if short else 1.0))
            nodes.append(node)
    if not nodes:
        raise ValueError(f"{model.name}: no triangles")

    # The views: in the BIN chunk as they are, or compressed there with their plain layout in a
    # placeholder buffer that holds no bytes.
    views, view_of, bin_parts, offset, plain_offset = [], {}, [], 0, 0
    for kind, (stride, data) in kinds.items():
        if not data:
            continue
        data = bytes(data)
        packed = compress and kind != "color"
        view = {"buffer": 1 if packed else 0, "byteOffset": plain_offset if packed else offset,
                "byteLength": len(data)}
        if stride:
            view["byteStride"] = stride
        if packed:  # colours stay plain: gzip packs their runs tighter as they are
            if stride:
                stream = meshopt.encode_attributes(data, stride)
                assert meshopt.decode_attributes(stream, stride, len(data) // stride) == data
            else:
                count = len(data) // 2
                stream = meshopt.encode_indices(struct.unpack(f"<{count}H", data))
                assert meshopt.decode_indices(stream, 2, count) == data
            view["extensions"] = {meshopt.EXTENSION: {"buffer": 0, "byteOffset": offset, "byteLength": len(stream),
                                            "byteStride": stride or 2, "mode": "ATTRIBUTES" if stride else "INDICES",
                                            "count": len(data) // (stride or 2)}}
            plain_offset += len(data) + (-len(data)) % 4
            data = stream
        bin_parts.append(data + b"\x00" * ((-len(data)) % 4))
        offset += len(bin_parts[-1])
        view_of[kind] = len(views)
        views.append(view)
    for a in accessors:
        a["bufferView"] = view_of[a["bufferView"]]
        if not a["byteOffset"]:
            del a["byteOffset"]

    materials = [{"name": names.get(m, f"Part{m}"),
                  "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "metallicFactor": 0.0,
                                           "roughnessFactor": 0.85}} for m in mats]
    binary = b"".join(bin_parts)
    buffers = [{"byteLength": len(binary)}]
    if compress:
        buffers.append({"byteLength": plain_offset, "extensions": {meshopt.EXTENSION: {"fallback": True}}})
    needs = ([QUANTIZATION] if quantized else []) + ([meshopt.EXTENSION] if compress else [])
    doc = {"asset": {"version": "2.0", "generator": "Unpark content tools"}}
    if needs:
        doc["extensionsUsed"] = needs
        doc["extensionsRequired"] = needs
    doc.update({
        "scene": 0,
        "scenes": [{"nodes": list(range(len(nodes)))}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": materials,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": buffers,
    })
    js = json.dumps(doc, separators=(",", ":")).encode("utf-8")
    js += b" " * ((-len(js)) % 4)
    total = 12 + 8 + len(js) + 8 + len(binary)
    out = struct.pack("<4sII", b"glTF", 2, total)
    out += struct.pack("<I4s", len(js), b"JSON") + js
    out += struct.pack("<I4s", len(binary), b"BIN\x00") + binary
    return out


def read_glb(data):
    """Parses a .glb far enough to check it: (json document, binary chunk). Raises ValueError."""
    if len(data) < 20 or data[:4] != b"glTF":
        raise ValueError("not a glTF binary file")
    version, total = struct.unpack_from("<II", data, 4)
    if version != 2 or total != len(data):
        raise ValueError("bad glTF header")
    jlen, jtype = struct.unpack_from("<I4s", data, 12)
    if jtype != b"JSON":
        raise ValueError("first chunk is not JSON")
    doc = json.loads(data[20:20 + jlen].decode("utf-8"))
    binary = b""
    pos = 20 + jlen
    if pos + 8 <= len(data):
        blen, btype = struct.unpack_from("<I4s", data, pos)
        if btype == b"BIN\x00":
            binary = data[pos + 8:pos + 8 + blen]
    return doc, binary


_COMPONENT = {5120: ("b", 127.0), 5121: ("B", 255.0), 5122: ("h", 32767.0), 5123: ("H", 65535.0),
              5125: ("I", None), 5126: ("f", None)}
_COMPONENTS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}


def _view_bytes(doc, binary):
    """Every buffer view's bytes, compressed ones decoded. Raises ValueError."""
    out = []
    for i, view in enumerate(doc.get("bufferViews", [])):
        ext = view.get("extensions", {}).get(meshopt.EXTENSION)
        if ext is None:
            if view.get("buffer") != 0:
                raise ValueError(f"buffer view {i} is not in the BIN chunk")
            start = view.get("byteOffset", 0)
            if start + view["byteLength"] > len(binary):
                raise ValueError(f"buffer view {i} reaches past the BIN chunk")
            out.append(binary[start:start + view["byteLength"]])
            continue
        start = ext.get("byteOffset", 0)
        if ext.get("buffer") != 0 or start + ext["byteLength"] > len(binary):
            raise ValueError(f"buffer view {i}: compressed data past the BIN chunk")
        stream, stride, count = binary[start:start + ext["byteLength"]], ext["byteStride"], ext["count"]
        if stride * count != view["byteLength"] or ext.get("filter", "NONE") != "NONE":
            raise ValueError(f"buffer view {i}: a compressed layout that is not read")
        if ext["mode"] == "ATTRIBUTES" and stride % 4 == 0 and stride <= 256:
            out.append(meshopt.decode_attributes(stream, stride, count))
        elif ext["mode"] == "INDICES":
            out.append(meshopt.decode_indices(stream, stride, count))
        else:
            raise ValueError(f"buffer view {i}: compression mode {ext['mode']} is not read")
    return out


def _accessor(doc, views, index):
    """The elements of an accessor as tuples of numbers (normalised integers mapped as glTF
    says). Raises ValueError on one that reaches past its view."""
    a = doc["accessors"][index]
    view = doc["bufferViews"][a["bufferView"]]
    data = views[a["bufferView"]]
    fmt, norm = _COMPONENT[a["componentType"]]
    n = _COMPONENTS[a["type"]]
    size = struct.calcsize("<" + fmt) * n
    stride = view.get("byteStride") or size
    start = a.get("byteOffset", 0)
    count = a["count"]
    if count and start + stride * (count - 1) + size > len(data):
        raise ValueError(f"accessor {index} reaches past its buffer")
    out = []
    for i in range(count):
        v = struct.unpack_from(f"<{n}{fmt}", data, start + i * stride)
        if norm is not None and a.get("normalized"):
            v = tuple(max(c / norm, -1.0) for c in v)
        out.append(v)
    return out


def _node_matrix(node):
    """A node's transform as (3x3 rows, translation)."""
    if "matrix" in node:
        c = node["matrix"]
        return (tuple(tuple(c[j * 4 + i] for j in range(3)) for i in range(3)), (c[12], c[13], c[14]))
    xf = IDENTITY
    if "translation" in node:
        xf = compose(xf, (IDENTITY[0], tuple(node["translation"])))
    if "rotation" in node:
        xf = compose(xf, (_quaternion_matrix(node["rotation"]), (0.0, 0.0, 0.0)))
    if "scale" in node:
        xf = compose(xf, scale(*node["scale"]))
    return xf


def glb_triangles(data):
    """Every triangle of a .glb as the engine's loader bakes it: nodes applied, x mirrored back
    into the game's space, grouped by material index: {material: [((p0, p1, p2), (c0, c1, c2))]}
    with colours as RGBA bytes. Raises ValueError on a file that does not read."""
    try:
        doc, binary = read_glb(data)
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        raise ValueError(str(e)) from e
    out = {}
    try:
        binary = _view_bytes(doc, binary)
        scene = doc["scenes"][doc.get("scene", 0)]["nodes"]

        def visit(index, parent, depth):
            if depth > 32:
                raise ValueError("nodes nest too deep")
            node = doc["nodes"][index]
            world = compose(parent, _node_matrix(node))
            if "mesh" in node:
                flip = _inverse(world)[1] < 0
                for p in doc["meshes"][node["mesh"]]["primitives"]:
                    if p.get("mode", 4) != 4:
                        continue
                    pos = _accessor(doc, binary, p["attributes"]["POSITION"])
                    col = _accessor(doc, binary, p["attributes"]["COLOR_0"]) if "COLOR_0" in p["attributes"] else None
                    idx = [i[0] for i in _accessor(doc, binary, p["indices"])] if "indices" in p else \
                        list(range(len(pos)))
                    if idx and max(idx) >= len(pos):
                        raise ValueError("an index points past the vertices")
                    tris = out.setdefault(p.get("material", -1), [])
                    for t in range(0, len(idx) - 2, 3):
                        corners = [idx[t], idx[t + 2], idx[t + 1]] if flip else idx[t:t + 3]
                        pts = tuple(transform_point(world, pos[i]) for i in corners)
                        pts = tuple((-q[0], q[1], q[2]) for q in pts)
                        cols = tuple(tuple(_to_byte(c) for c in (list(col[i]) + [1.0])[:4]) if col else
                                     (255, 255, 255, 255) for i in corners)
                        tris.append((pts, cols))
            for child in node.get("children", []):
                visit(child, world, depth + 1)

        for root in scene:
            visit(root, IDENTITY, 0)
    except (KeyError, IndexError, TypeError, struct.error) as e:
        raise ValueError(f"broken glTF: {e!r}") from e
    return out


def glb_bounds(data):
    """(lowest, highest) corner over every triangle of a .glb as the engine places it, in glTF
    space (x mirrored from the game's). Raises ValueError on a file that does not read."""
    pts = [p for tris in glb_triangles(data).values() for tri in tris for p in tri[0]]
    if not pts:
        raise ValueError("no mesh")
    lo = tuple(min(p[i] for p in pts) for i in range(3))
    hi = tuple(max(p[i] for p in pts) for i in range(3))
    return (-hi[0], lo[1], lo[2]), (-lo[0], hi[1], hi[2])


def check_glb(data):
    """Problems with a .glb's structure (accessors inside their views, indices in range, the
    nodes and meshes it names there, and the extensions it needs known)."""
    try:
        doc, _ = read_glb(data)
    except (ValueError, UnicodeDecodeError, json.JSONDecodeError) as e:
        return [str(e)]
    problems = [f"needs the unknown extension {e}" for e in doc.get("extensionsRequired", [])
                if e not in (QUANTIZATION, meshopt.EXTENSION)]
    try:
        if not any(glb_triangles(data).values()):
            problems.append("no triangles")
    except ValueError as e:
        problems.append(str(e))
    return problems
