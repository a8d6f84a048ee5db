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
        self._xf = [IDENTITY]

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
        with self.at(translate(cx, cy, cz), rot_x(90)):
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


def _to_byte(c):
    return max(0, min(255, int(round(c * 255.0))))


def glb_bytes(model, material_names=None, normals=False):
    """The model as a .glb: one mesh, one primitive per material used.

    By default corners are shared between faces of one colour and no NORMAL is written: glTF
    viewers must then shade each triangle flat with its own normal (the engine's loader always
    does), which is the look wanted and makes files two to three times smaller. normals=True
    writes every face's corners apart with their flat NORMAL instead.

    Positions are snapped to a grid of 1/GRID units (a lot cell is one unit): far below a pixel
    on any screen, and coordinates with few significant bits compress to a third less in the
    web download. A triangle the snap flattens to nothing is left out (it showed nothing).
    """
    names = dict(MATERIAL_NAMES)
    if material_names:
        names.update(material_names)
    mats = sorted({face[0] for face in model.faces})
    bin_parts = []
    offset = 0
    views, accessors, primitives = [], [], []

    def add_view(data, target):
        nonlocal offset
        pad = (-len(data)) % 4
        views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(data), "target": target})
        bin_parts.append(data + b"\x00" * pad)
        offset += len(data) + pad
        return len(views) - 1

    material_index = {}
    for mat in mats:
        positions, normals_out, colors, uvs, indices = [], [], [], [], []
        faces = [f for f in model.faces if f[0] == mat]
        textured = any(len(f) > 3 for f in faces)
        shared = {}
        for face in faces:
            color, poly = face[1], face[2]
            n = vnorm(engine_normal(poly))
            rgba = tuple(_to_byte(c) for c in (list(color) + [1.0])[:4])
            corner = []
            for k, p in enumerate(poly):
                pos = tuple(round(c * GRID) / GRID for c in (-p[0], p[1], p[2]))
                uv = (face[3][k] if len(face) > 3 else (0.0, 0.0)) if textured else None
                key = (round(pos[0], 5), round(pos[1], 5), round(pos[2], 5), rgba, uv)
                if not normals and key in shared:
                    corner.append(shared[key])
                    continue
                shared[key] = len(positions)
                corner.append(len(positions))
                positions.append(pos)
                normals_out.append((-n[0], n[1], n[2]))
                colors.append(rgba)
                if textured:
                    uvs.append(uv)
            for i in range(1, len(poly) - 1):
                tri = (corner[0], corner[i], corner[i + 1])
                a, b, c = (positions[t] for t in tri)
                if vlen(vcross(vsub(b, a), vsub(c, a))) > 0.0:
                    indices.extend(tri)
        if len(positions) >= 65536:
            raise ValueError(f"{model.name}: too many vertices for 16-bit indices")
        pos_data = b"".join(struct.pack("<3f", *p) for p in positions)
        col_data = b"".join(struct.pack("<4B", *c) for c in colors)
        idx_data = struct.pack(f"<{len(indices)}H", *indices)
        lo = [min(p[i] for p in positions) for i in range(3)]
        hi = [max(p[i] for p in positions) for i in range(3)]
        a_pos = len(accessors)
        accessors.append({"bufferView": add_view(pos_data, 34962), "componentType": 5126, "count": len(positions),
                          "type": "VEC3", "min": lo, "max": hi})
        accessors.append({"bufferView": add_view(col_data, 34962), "componentType": 5121, "normalized": True,
                          "count": len(colors), "type": "VEC4"})
        accessors.append({"bufferView": add_view(idx_data, 34963), "componentType": 5123, "count": len(indices),
                          "type": "SCALAR"})
        attributes = {"POSITION": a_pos, "COLOR_0": a_pos + 1}
        if normals:
            nrm_data = b"".join(struct.pack("<3f", *n) for n in normals_out)
            attributes["NORMAL"] = len(accessors)
            accessors.append({"bufferView": add_view(nrm_data, 34962), "componentType": 5126,
                              "count": len(normals_out), "type": "VEC3"})
        if textured:
            uv_data = b"".join(struct.pack("<2f", *uv) for uv in uvs)
            attributes["TEXCOORD_0"] = len(accessors)
            accessors.append({"bufferView": add_view(uv_data, 34962), "componentType": 5126, "count": len(uvs),
                              "type": "VEC2"})
        material_index[mat] = len(material_index)
        primitives.append({"attributes": attributes, "indices": a_pos + 2, "material": material_index[mat], "mode": 4})
    materials = [{"name": names.get(m, f"Part{m}"),
                  "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "metallicFactor": 0.0,
                                           "roughnessFactor": 0.85}} for m in mats]
    binary = b"".join(bin_parts)
    doc = {
        "asset": {"version": "2.0", "generator": "Unpark content tools"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": model.name, "mesh": 0}],
        "meshes": [{"name": model.name, "primitives": primitives}],
        "materials": materials,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(binary)}],
    }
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


def glb_bounds(data):
    """(lowest, highest) corner over every mesh's POSITION accessor of a .glb, in glTF space
    (x mirrored from the game's). Raises ValueError on a file that does not read."""
    try:
        doc, _ = read_glb(data)
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        raise ValueError(str(e)) from e
    lo, hi = [math.inf] * 3, [-math.inf] * 3
    for mesh in doc.get("meshes", []):
        for p in mesh["primitives"]:
            a = doc["accessors"][p["attributes"]["POSITION"]]
            if "min" not in a or "max" not in a:
                raise ValueError("a POSITION accessor without min and max")
            lo = [min(x, y) for x, y in zip(lo, a["min"])]
            hi = [max(x, y) for x, y in zip(hi, a["max"])]
    if lo[0] == math.inf:
        raise ValueError("no mesh")
    return tuple(lo), tuple(hi)


def check_glb(data):
    """Problems with a .glb's structure (accessors inside their views, indices in range)."""
    problems = []
    try:
        doc, binary = read_glb(data)
    except (ValueError, UnicodeDecodeError, json.JSONDecodeError) as e:
        return [str(e)]
    sizes = {5120: 1, 5121: 1, 5122: 2, 5123: 2, 5125: 4, 5126: 4}
    comps = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}
    views = doc.get("bufferViews", [])
    for i, a in enumerate(doc.get("accessors", [])):
        v = views[a["bufferView"]] if a.get("bufferView", -1) < len(views) else None
        if v is None:
            problems.append(f"accessor {i} has no view")
            continue
        need = a.get("byteOffset", 0) + a["count"] * sizes[a["componentType"]] * comps[a["type"]]
        if need > v["byteLength"] or v["byteOffset"] + v["byteLength"] > len(binary):
            problems.append(f"accessor {i} reaches past its buffer")
    for mesh in doc.get("meshes", []):
        for p in mesh["primitives"]:
            count = doc["accessors"][p["attributes"]["POSITION"]]["count"]
            ia = doc["accessors"][p["indices"]]
            v = views[ia["bufferView"]]
            idx = struct.unpack_from(f"<{ia['count']}H", binary, v["byteOffset"])
            if idx and max(idx) >= count:
                problems.append("an index points past the vertices")
    return problems
