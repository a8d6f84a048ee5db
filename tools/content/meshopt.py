"""EXT_meshopt_compression's attribute and index codecs, as the glTF writer and checker use them."""

import struct

EXTENSION = "EXT_meshopt_compression"


def _zigzag8(d):
    d &= 0xFF
    return ((d << 1) ^ (0xFF if d & 0x80 else 0)) & 0xFF


def _unzigzag8(v):
    return (~(v >> 1) if v & 1 else v >> 1) & 0xFF


def _pack_group(values, bits):
    """16 byte deltas in 0, 2, 4 or 8 bits each; a 2- or 4-bit value that does not fit is the
    sentinel (all ones) followed, after the group's bits, by the whole byte."""
    if bits == 0:
        return b""
    if bits == 8:
        return bytes(values)
    sentinel = (1 << bits) - 1
    out = bytearray()
    per = 8 // bits
    for i in range(0, 16, per):
        byte = 0
        for v in values[i:i + per]:
            byte = (byte << bits) | min(v, sentinel)
        out.append(byte)
    return bytes(out) + bytes(v for v in values if v >= sentinel)


def encode_attributes(data, stride):
    """Elements of stride bytes as the attribute mode's stream: per block of elements, per byte
    of an element, the zigzag byte deltas from the element before in groups of 16, each group
    in its fewest bytes; the first element at the end as the baseline."""
    count = len(data) // stride
    block = min((8192 // stride) & ~15, 256)
    out = bytearray([0xA0])
    last = data[:stride]
    for first in range(0, count, block):
        n = min(block, count - first)
        groups = (n + 15) // 16
        for k in range(stride):
            prev = last[k]
            deltas = []
            for i in range(n):
                v = data[(first + i) * stride + k]
                deltas.append(_zigzag8(v - prev))
                prev = v
            deltas += [0] * (groups * 16 - n)
            header = bytearray((groups + 3) // 4)
            body = bytearray()
            for g in range(groups):
                values = deltas[g * 16:(g + 1) * 16]
                options = [(len(_pack_group(values, bits)), code, bits) for code, bits in ((1, 2), (2, 4), (3, 8))]
                if not any(values):
                    options.append((0, 0, 0))
                _, code, bits = min(options)
                header[g // 4] |= code << ((g % 4) * 2)
                body += _pack_group(values, bits)
            out += header + body
        last = data[(first + n - 1) * stride:(first + n) * stride]
    out += bytes(max(0, 32 - stride)) + data[:stride]
    return bytes(out)


def decode_attributes(data, stride, count):
    """The inverse of encode_attributes. Raises ValueError on a broken stream."""
    tail = max(32, stride)
    if len(data) < 1 + tail or data[0] != 0xA0:
        raise ValueError("not an attribute stream")
    last = bytearray(data[len(data) - stride:])
    out = bytearray(stride * count)
    pos, end = 1, len(data) - tail
    block = min((8192 // stride) & ~15, 256)
    for first in range(0, count, block):
        n = min(block, count - first)
        groups = (n + 15) // 16
        for k in range(stride):
            header = data[pos:pos + (groups + 3) // 4]
            pos += (groups + 3) // 4
            deltas = []
            for g in range(groups):
                bits = (0, 2, 4, 8)[(header[g // 4] >> ((g % 4) * 2)) & 3]
                if bits == 8:
                    values = list(data[pos:pos + 16])
                    pos += 16
                elif bits:
                    packed = data[pos:pos + 2 * bits]
                    pos += 2 * bits
                    per, sentinel = 8 // bits, (1 << bits) - 1
                    values = [(b >> (bits * (per - 1 - j))) & sentinel for b in packed for j in range(per)]
                    for j, v in enumerate(values):
                        if v == sentinel:
                            values[j] = data[pos]
                            pos += 1
                else:
                    values = [0] * 16
                deltas += values
            if pos > end:
                raise ValueError("attribute stream too short")
            prev = last[k]
            for i in range(n):
                prev = (prev + _unzigzag8(deltas[i])) & 0xFF
                out[(first + i) * stride + k] = prev
            last[k] = prev
    if pos != end:
        raise ValueError("attribute stream of the wrong length")
    return bytes(out)


def encode_indices(indices):
    """Indices as the index mode's stream: each a LEB128 of its zigzag delta from the one
    before (the low bit, the baseline, always the first), then 4 reserved bytes."""
    out = bytearray([0xD1])
    last = 0
    for i in indices:
        d = i - last
        v = ((d << 1) if d >= 0 else ((-d - 1) << 1) | 1) << 1
        while v >= 0x80:
            out.append((v & 0x7F) | 0x80)
            v >>= 7
        out.append(v)
        last = i
    return bytes(out) + b"\x00" * 4


def decode_indices(data, stride, count):
    """The index mode's stream as count indices of stride (2 or 4) bytes. Raises ValueError."""
    if len(data) < 5 or data[0] != 0xD1 or stride not in (2, 4):
        raise ValueError("not an index stream")
    last, pos, end, out = [0, 0], 1, len(data) - 4, []
    for _ in range(count):
        v, shift = 0, 0
        while True:
            if pos >= end or shift > 28:
                raise ValueError("index stream too short")
            b = data[pos]
            pos += 1
            v |= (b & 0x7F) << shift
            shift += 7
            if b < 0x80:
                break
        base = v & 1
        last[base] = (last[base] + (~(v >> 2) if v & 2 else v >> 2)) & 0xFFFFFFFF
        out.append(last[base] & (0xFFFF if stride == 2 else 0xFFFFFFFF))
    if pos != end:
        raise ValueError("index stream of the wrong length")
    return struct.pack(f"<{count}{'H' if stride == 2 else 'I'}", *out)
