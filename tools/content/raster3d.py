"""A small software renderer for the shop and theme pictures: the generated models drawn from an
angle with flat shading, a sun and its shadows, so each picture matches its model exactly.

Orthographic view, z-buffer, shadow map from the sun, supersampled then averaged down.
"""

import math

from meshkit import engine_normal, vcross, vdot, vnorm
from pngkit import Canvas


def _basis(yaw, elevation):
    """Camera axes for a view from above at elevation degrees, turned by yaw about y."""
    y, e = math.radians(yaw), math.radians(elevation)
    # Direction the camera looks along: towards +z and down at yaw 0.
    f = vnorm((math.sin(y) * math.cos(e), -math.sin(e), math.cos(y) * math.cos(e)))
    right = vnorm(vcross((0.0, 1.0, 0.0), f))
    up = vcross(f, right)
    return f, right, up


def _triangles(faces, body_color):
    out = []
    for face in faces:
        mat, color, poly = face[:3]
        c = color
        if mat == 0 and body_color is not None:
            c = tuple(color[i] * body_color[i] for i in range(3)) + (1.0,)
        n = vnorm(engine_normal(poly))
        for i in range(1, len(poly) - 1):
            out.append((poly[0], poly[i], poly[i + 1], n, c))
    return out


def _raster(w, h, pts, fn):
    """Calls fn(x, y, b0, b1, b2) for pixel centres inside the screen triangle pts."""
    (x0, y0), (x1, y1), (x2, y2) = pts
    area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
    if abs(area) < 1e-9:
        return
    inv = 1.0 / area
    minx, maxx = max(0, int(min(x0, x1, x2))), min(w - 1, int(max(x0, x1, x2)) + 1)
    miny, maxy = max(0, int(min(y0, y1, y2))), min(h - 1, int(max(y0, y1, y2)) + 1)
    for y in range(miny, maxy + 1):
        py = y + 0.5
        for x in range(minx, maxx + 1):
            px = x + 0.5
            b0 = ((x1 - px) * (y2 - py) - (x2 - px) * (y1 - py)) * inv
            b1 = ((x2 - px) * (y0 - py) - (x0 - px) * (y2 - py)) * inv
            b2 = 1.0 - b0 - b1
            if b0 >= 0 and b1 >= 0 and b2 >= 0:
                fn(x, y, b0, b1, b2)


def render(faces, size=192, ss=3, yaw=35.0, elevation=55.0, sun=(0.45, -0.8, 0.55), margin=10,
           body_color=None, sky=(0.62, 0.68, 0.78), ground=(0.45, 0.42, 0.40), shadow_strength=0.45,
           zoom=1.0, center=None, aspect=1.0, extent=None):
    """faces: (material, colour, polygon) in the game's space. Returns a Canvas of size pixels
    wide (size / aspect tall) with a transparent background. The view fits everything unless
    extent (world units from the centre to the side) and center are given."""
    W, H = size * ss, int(round(size / aspect)) * ss
    f, right, up = _basis(yaw, elevation)
    tris = _triangles(faces, body_color)
    pts = [p for t in tris for p in t[:3]]
    us = [vdot(p, right) for p in pts]
    vs = [vdot(p, up) for p in pts]
    if center is None:
        cu, cv = (min(us) + max(us)) / 2, (min(vs) + max(vs)) / 2
    else:
        cu, cv = vdot(center, right), vdot(center, up)
    if extent is None:
        span = max((max(us) - min(us)) / W, (max(vs) - min(vs)) / H)
        s = (1.0 - 2.0 * margin / size) / span * zoom
    else:
        s = W / (2.0 * extent)  # extent: world units from the centre to the picture's side

    def project(p):
        return ((vdot(p, right) - cu) * s + W / 2, (cv - vdot(p, up)) * s + H / 2, vdot(p, f))

    # Shadow map seen from the sun.
    L = vnorm(sun)
    lr = vnorm(vcross((0.0, 0.0, 1.0) if abs(L[1]) > 0.99 else (0.0, 1.0, 0.0), L))
    lu = vcross(L, lr)
    SM = 512
    lus = [vdot(p, lr) for p in pts]
    lvs = [vdot(p, lu) for p in pts]
    lmin_u, lmin_v = min(lus), min(lvs)
    lspan = max(max(lus) - lmin_u, max(lvs) - lmin_v, 1e-6) * 1.02
    ls = (SM - 2) / lspan
    smap = [1e30] * (SM * SM)

    def lproject(p):
        return ((vdot(p, lr) - lmin_u) * ls + 1, (vdot(p, lu) - lmin_v) * ls + 1, vdot(p, L))

    for a, b, c, n, col in tris:
        la, lb, lc = lproject(a), lproject(b), lproject(c)

        def put(x, y, b0, b1, b2, la=la, lb=lb, lc=lc):
            d = la[2] * b0 + lb[2] * b1 + lc[2] * b2
            i = y * SM + x
            if d < smap[i]:
                smap[i] = d
        _raster(SM, SM, [la[:2], lb[:2], lc[:2]], put)

    zbuf = [1e30] * (W * H)
    color = [None] * (W * H)
    bias = 2.5 / ls
    for a, b, c, n, col in tris:
        if vdot(n, f) > 1e-6:
            continue  # faces turned away
        pa, pb, pc = project(a), project(b), project(c)
        lambert = max(0.0, -vdot(n, L))
        hemi = n[1] * 0.5 + 0.5
        amb = [ground[i] + (sky[i] - ground[i]) * hemi for i in range(3)]

        def put(x, y, b0, b1, b2, pa=pa, pb=pb, pc=pc, a=a, b=b, c=c, col=col, lambert=lambert, amb=amb):
            z = pa[2] * b0 + pb[2] * b1 + pc[2] * b2
            i = y * W + x
            if z >= zbuf[i]:
                return
            zbuf[i] = z
            lit = lambert
            if lit > 0:
                wp = (a[0] * b0 + b[0] * b1 + c[0] * b2, a[1] * b0 + b[1] * b1 + c[1] * b2,
                      a[2] * b0 + b[2] * b1 + c[2] * b2)
                lx, ly, ld = lproject(wp)
                sx, sy = int(lx), int(ly)
                hits = 0
                for dy in (-1, 0, 1):
                    for dx in (-1, 0, 1):
                        xx, yy = min(SM - 1, max(0, sx + dx)), min(SM - 1, max(0, sy + dy))
                        if smap[yy * SM + xx] < ld - bias:
                            hits += 1
                lit *= 1.0 - shadow_strength * 2.0 * hits / 9.0 if hits else 1.0
                lit = max(lit, 0.0)
            color[i] = tuple(min(1.0, col[k] * (amb[k] * 0.75 + 0.62 * lit)) for k in range(3))
        _raster(W, H, [pa[:2], pb[:2], pc[:2]], put)

    out = Canvas(size, H // ss)
    inv = 1.0 / (ss * ss)
    for y in range(H // ss):
        for x in range(size):
            r = g = bl = a = 0.0
            for dy in range(ss):
                row = (y * ss + dy) * W
                for dx in range(ss):
                    c = color[row + x * ss + dx]
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        bl += c[2]
                        a += 1.0
            if a > 0:
                i = 4 * (y * size + x)
                out.px[i:i + 4] = [r * inv, g * inv, bl * inv, a * inv]
    return out
