"""PNG files and a small anti-aliased 2D canvas, with the Python standard library only.

Canvas coordinates are pixels with y down, as in an image viewer; shapes are drawn by signed
distance (coverage = 0.5 - distance, clamped), which gives smooth edges without supersampling.
Colours are (r, g, b, a) floats in 0..1; the canvas keeps premultiplied alpha.
"""

import math
import os
import shutil
import struct
import subprocess
import tempfile
import zlib


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def encode_png(width, height, rows, channels=4):
    """rows: height byte strings of width * channels bytes, top row first. RGBA or RGB, 8 bit.

    Each row takes the filter (none, sub, up, Paeth) with the smallest sum of magnitudes.
    """
    color_type = {3: 2, 4: 6}[channels]
    raw = bytearray()
    prev = bytes(width * channels)
    bpp = channels
    for row in rows:
        row = bytes(row)
        candidates = [(0, row)]
        sub = bytearray(len(row))
        up = bytearray(len(row))
        pae = bytearray(len(row))
        for i, v in enumerate(row):
            left = row[i - bpp] if i >= bpp else 0
            above = prev[i]
            corner = prev[i - bpp] if i >= bpp else 0
            sub[i] = (v - left) & 0xFF
            up[i] = (v - above) & 0xFF
            pae[i] = (v - _paeth(left, above, corner)) & 0xFF
        candidates += [(1, bytes(sub)), (2, bytes(up)), (4, bytes(pae))]
        best = min(candidates, key=lambda c: sum(b if b < 128 else 256 - b for b in c[1]))
        raw.append(best[0])
        raw += best[1]
        prev = row
    ihdr = struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr) + _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + _chunk(b"IEND", b""))


def quantize(pixels, colors=256):
    """Median cut over RGBA tuples: (palette, index of each pixel's colour in it)."""
    counts = {}
    for p in pixels:
        counts[p] = counts.get(p, 0) + 1
    boxes = [list(counts)]
    while len(boxes) < colors:
        # Split the box whose widest channel spans most, weighted by how many pixels it holds.
        best, best_key = None, -1.0
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            spans = [max(c[k] for c in box) - min(c[k] for c in box) for k in range(4)]
            weight = sum(counts[c] for c in box)
            key = max(spans) * weight ** 0.5
            if key > best_key:
                best, best_key = i, key
        if best is None:
            break
        box = boxes.pop(best)
        spans = [max(c[k] for c in box) - min(c[k] for c in box) for k in range(4)]
        k = spans.index(max(spans))
        box.sort(key=lambda c: c[k])
        total, run, cut = sum(counts[c] for c in box), 0, 1
        for j, c in enumerate(box):
            run += counts[c]
            if run * 2 >= total:
                cut = max(1, min(len(box) - 1, j + 1))
                break
        boxes += [box[:cut], box[cut:]]
    palette, lookup = [], {}
    for box in boxes:
        w = sum(counts[c] for c in box)
        mean = tuple(int(round(sum(c[k] * counts[c] for c in box) / w)) for k in range(4))
        for c in box:
            lookup[c] = len(palette)
        palette.append(mean)
    return palette, [lookup[p] for p in pixels]


def encode_png_indexed(width, height, rows):
    """A palette PNG (at most 256 colours, alpha through tRNS) of RGBA rows; lossy when the
    picture holds more colours than that."""
    pixels = [tuple(row[4 * x:4 * x + 4]) for row in rows for x in range(width)]
    palette, index = quantize(pixels)
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw += bytes(index[y * width:(y + 1) * width])
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
    plte = b"".join(bytes(c[:3]) for c in palette)
    trns = bytes(c[3] for c in palette)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr) + _chunk(b"PLTE", plte) + _chunk(b"tRNS", trns)
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


def optimise_png(data):
    """The same pixels in fewer bytes: zopflipng (Debian package zopfli) picks the colour type
    (a palette where the picture has few enough colours), the row filters and the deflate stream,
    all lossless. Its result depends on the pixels alone, so every tool gets the same bytes for
    the same picture. Without zopflipng the data comes back as it is."""
    if not shutil.which("zopflipng"):
        return data
    with tempfile.TemporaryDirectory() as tmp:
        src, dst = os.path.join(tmp, "in.png"), os.path.join(tmp, "out.png")
        with open(src, "wb") as f:
            f.write(data)
        subprocess.run(["zopflipng", "-y", "-q", src, dst], check=True, stdout=subprocess.DEVNULL)
        with open(dst, "rb") as f:
            small = f.read()
    return small if len(small) < len(data) else data


def write_png(path, width, height, rows, channels=4):
    with open(path, "wb") as f:
        f.write(optimise_png(encode_png(width, height, rows, channels)))


def decode_png(data):
    """(width, height, rows of RGBA bytes, top row first) for 8-bit grey, RGB, palette, grey+alpha
    or RGBA pictures without interlacing. Raises ValueError on anything else."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, palette, trns = 8, bytearray(), None, None
    width = height = depth = ctype = interlace = None
    while pos + 8 <= len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length:
            raise ValueError("truncated chunk")
        if zlib.crc32(kind + body) & 0xFFFFFFFF != struct.unpack_from(">I", data, pos + 8 + length)[0]:
            raise ValueError(f"bad CRC in {kind!r}")
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    # Grey and palette pictures may pack 1, 2 or 4 bits a pixel (optimise_png makes such files).
    packed = ctype in (0, 3) and depth in (1, 2, 4)
    if width is None or not (depth == 8 or packed) or interlace != 0 or ctype not in (0, 2, 3, 4, 6):
        raise ValueError("unsupported PNG (only 8-bit, or fewer bits of grey or palette, not interlaced)")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    raw = zlib.decompress(bytes(idat))
    stride = (width * depth + 7) // 8 if packed else width * channels
    bpp = 1 if packed else channels  # the filters work on whole bytes
    if len(raw) < height * (stride + 1):
        raise ValueError("too little pixel data")
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + left) & 0xFF
            elif f == 2:
                line[i] = (line[i] + prev[i]) & 0xFF
            elif f == 3:
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
            elif f == 4:
                corner = prev[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + _paeth(left, prev[i], corner)) & 0xFF
            elif f != 0:
                raise ValueError("bad filter type")
        prev = line
        if packed:
            per_byte, mask = 8 // depth, (1 << depth) - 1
            samples = bytes((line[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & mask for x in range(width))
        out = bytearray()
        for x in range(width):
            px = samples[x:x + 1] if packed else line[x * channels:(x + 1) * channels]
            if ctype == 6:
                out += px
            elif ctype == 2:
                # tRNS of a true-colour picture names one colour (16 bits a channel) as transparent.
                clear = trns is not None and len(trns) == 6 and tuple(px) == tuple(trns[1::2])
                out += px + (b"\x00" if clear else b"\xff")
            elif ctype == 0:
                clear = trns is not None and len(trns) == 2 and px[0] == trns[1]
                grey = px[0] * 255 // mask if packed else px[0]
                out += bytes((grey, grey, grey, 0 if clear else 255))
            elif ctype == 4:
                out += bytes((px[0], px[0], px[0], px[1]))
            else:
                i = px[0]
                if palette is None or 3 * i + 2 >= len(palette):
                    raise ValueError("palette index out of range")
                a = trns[i] if trns is not None and i < len(trns) else 255
                out += palette[3 * i:3 * i + 3] + bytes((a,))
        rows.append(bytes(out))
    return width, height, rows


def read_png(path):
    with open(path, "rb") as f:
        return decode_png(f.read())


class Canvas:
    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.w, self.h = width, height
        r, g, b, a = background
        self.px = [r * a, g * a, b * a, a] * (width * height)

    # -- compositing --
    def blend(self, x, y, color, coverage):
        if coverage <= 0.0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        a = color[3] * min(1.0, coverage)
        i = 4 * (y * self.w + x)
        p = self.px
        k = 1.0 - a
        p[i] = color[0] * a + p[i] * k
        p[i + 1] = color[1] * a + p[i + 1] * k
        p[i + 2] = color[2] * a + p[i + 2] * k
        p[i + 3] = a + p[i + 3] * k

    def shape(self, sdf, bbox, color):
        """Fills where sdf(x, y) < 0 (pixel centres), with a one-pixel soft edge."""
        x0, y0, x1, y1 = bbox
        x0, y0 = max(0, int(math.floor(x0 - 1))), max(0, int(math.floor(y0 - 1)))
        x1, y1 = min(self.w - 1, int(math.ceil(x1 + 1))), min(self.h - 1, int(math.ceil(y1 + 1)))
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                d = sdf(x + 0.5, y + 0.5)
                if d < 0.5:
                    self.blend(x, y, color, 0.5 - d)

    # -- shapes --
    def circle(self, cx, cy, r, color):
        self.shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r), color)

    def ellipse(self, cx, cy, rx, ry, color, angle=0.0):
        ca, sa = math.cos(angle), math.sin(angle)
        m = min(rx, ry)

        def sdf(x, y):
            dx, dy = x - cx, y - cy
            u, v = dx * ca + dy * sa, -dx * sa + dy * ca
            return (math.hypot(u / rx, v / ry) - 1.0) * m
        r = max(rx, ry)
        self.shape(sdf, (cx - r, cy - r, cx + r, cy + r), color)

    def ring(self, cx, cy, r, width, color):
        self.shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2,
                   (cx - r - width, cy - r - width, cx + r + width, cy + r + width), color)

    def rrect(self, x0, y0, x1, y1, radius, color):
        cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2
        radius = min(radius, hx, hy)

        def sdf(x, y):
            qx, qy = abs(x - cx) - hx + radius, abs(y - cy) - hy + radius
            return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
        self.shape(sdf, (x0, y0, x1, y1), color)

    def polygon(self, pts, color):
        """A convex polygon, either winding."""
        area = sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
                   for i in range(len(pts)))
        if area < 0:
            pts = list(reversed(pts))
        edges = []
        for i in range(len(pts)):
            (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
            ex, ey = bx - ax, by - ay
            n = math.hypot(ex, ey) or 1.0
            edges.append((ax, ay, ey / n, -ex / n))

        def sdf(x, y):
            return max((x - ax) * nx + (y - ay) * ny for ax, ay, nx, ny in edges)
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.shape(sdf, (min(xs), min(ys), max(xs), max(ys)), color)

    def polyline(self, pts, width, color, closed=False):
        """Round-capped strokes through pts, drawn as one shape (joints are not doubled)."""
        segs = list(zip(pts, pts[1:] + (pts[:1] if closed else [])))
        hw = width / 2

        def sdf(x, y):
            best = 1e9
            for (ax, ay), (bx, by) in segs:
                ex, ey = bx - ax, by - ay
                ll = ex * ex + ey * ey
                t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / ll))
                best = min(best, math.hypot(x - ax - ex * t, y - ay - ey * t))
            return best - hw
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.shape(sdf, (min(xs) - hw, min(ys) - hw, max(xs) + hw, max(ys) + hw), color)

    def line(self, x0, y0, x1, y1, width, color):
        self.polyline([(x0, y0), (x1, y1)], width, color)

    def arc(self, cx, cy, r, a0, a1, width, color, steps=24):
        """An arc from angle a0 to a1 (radians, y down: positive turns clockwise on screen)."""
        pts = [(cx + r * math.cos(a0 + (a1 - a0) * i / steps), cy + r * math.sin(a0 + (a1 - a0) * i / steps))
               for i in range(steps + 1)]
        self.polyline(pts, width, color)

    # -- whole-picture operations --
    def alpha_mask(self):
        return [self.px[4 * i + 3] for i in range(self.w * self.h)]

    def outline(self, radius, color):
        """Puts a band of colour radius pixels wide round everything drawn so far (behind it)."""
        mask = self.alpha_mask()
        w, h = self.w, self.h
        offsets = [(dx, dy, max(0.0, min(1.0, radius + 0.5 - math.hypot(dx, dy))))
                   for dy in range(-int(radius) - 1, int(radius) + 2)
                   for dx in range(-int(radius) - 1, int(radius) + 2)
                   if math.hypot(dx, dy) < radius + 0.5]
        grown = [0.0] * (w * h)
        for y in range(h):
            for x in range(w):
                m = mask[y * w + x]
                if m <= 0.0:
                    continue
                for dx, dy, f in offsets:
                    xx, yy = x + dx, y + dy
                    if 0 <= xx < w and 0 <= yy < h:
                        v = m * f
                        j = yy * w + xx
                        if v > grown[j]:
                            grown[j] = v
        under = Canvas(w, h)
        for j, a in enumerate(grown):
            if a > 0:
                under.px[4 * j:4 * j + 4] = [color[0] * a * color[3], color[1] * a * color[3], color[2] * a * color[3],
                                             a * color[3]]
        under.paste(self)
        self.px = under.px

    def paste(self, other, ox=0, oy=0):
        """Draws other over this canvas at (ox, oy)."""
        for y in range(other.h):
            ty = y + oy
            if not 0 <= ty < self.h:
                continue
            for x in range(other.w):
                tx = x + ox
                if not 0 <= tx < self.w:
                    continue
                j = 4 * (y * other.w + x)
                a = other.px[j + 3]
                if a <= 0.0:
                    continue
                i = 4 * (ty * self.w + tx)
                k = 1.0 - a
                for c in range(4):
                    self.px[i + c] = other.px[j + c] + self.px[i + c] * k

    def map_colors(self, fn):
        """Replaces each pixel's straight colour (r, g, b) by fn(r, g, b); alpha is kept."""
        p = self.px
        for i in range(0, len(p), 4):
            a = p[i + 3]
            if a <= 0.0:
                continue
            r, g, b = fn(p[i] / a, p[i + 1] / a, p[i + 2] / a)
            p[i], p[i + 1], p[i + 2] = r * a, g * a, b * a

    def rows(self):
        out = []
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                i = 4 * (y * self.w + x)
                a = self.px[i + 3]
                if a <= 1e-6:
                    row += b"\x00\x00\x00\x00"
                    continue
                row += bytes(max(0, min(255, int(round(self.px[i + c] / a * 255)))) for c in range(3))
                row.append(max(0, min(255, int(round(a * 255)))))
            out.append(bytes(row))
        return out

    def save(self, path, indexed=False):
        """Writes a PNG; indexed keeps at most 256 colours when that makes the file smaller."""
        rows = self.rows()
        data = encode_png(self.w, self.h, rows)
        if indexed:
            small = encode_png_indexed(self.w, self.h, rows)
            if len(small) < len(data):
                data = small
        with open(path, "wb") as f:
            f.write(optimise_png(data))
