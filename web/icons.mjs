// The game's home-screen icons, drawn here rather than kept as binary files: a parking lot seen
// from above, a yellow car leaving it up the road and a red one parked across.
//
//   import { iconPng } from './icons.mjs';  iconPng(512, { maskable: true }) -> PNG bytes
//
// Shapes are rounded rectangles in a 0..1 square, sampled 4x4 per pixel for smooth edges.
// A maskable icon fills the whole square and keeps its picture inside the middle 80%, the part
// every launcher's mask leaves visible; the plain one is a rounded tile on transparency.

import { deflateSync } from 'node:zlib';

const THEME = [0x20, 0x30, 0x4a];
const LOT = [0x3a, 0x4d, 0x6d];
const ROAD = [0x55, 0x5d, 0x6a];
const LINE = [0xe8, 0xee, 0xf7];
const YELLOW = [0xff, 0xc8, 0x3d];
const RED = [0xe8, 0x4a, 0x3f];
const GLASS = [0x2a, 0x36, 0x4a];

// Inside a rounded rectangle centred at (cx, cy) with half sizes (hw, hh) and corner radius r.
function inRoundRect(x, y, cx, cy, hw, hh, r) {
  const dx = Math.max(Math.abs(x - cx) - (hw - r), 0);
  const dy = Math.max(Math.abs(y - cy) - (hh - r), 0);
  return dx * dx + dy * dy <= r * r;
}

// A car along its axis: body, windscreen towards `front` (+1 up or right, -1 down or left).
function car(x, y, cx, cy, along, across, vertical, colour, front) {
  const [u, v] = vertical ? [y - cy, x - cx] : [x - cx, y - cy];
  const body = vertical ? inRoundRect(x, y, cx, cy, across, along, across * 0.45) : inRoundRect(x, y, cx, cy, along, across, across * 0.45);
  if (!body) return null;
  const glassAt = front * along * 0.42;
  if (Math.abs(u - glassAt) < along * 0.16 && Math.abs(v) < across * 0.72) return GLASS;
  return colour;
}

// The colour at (x, y) in the picture's own 0..1 square, y down; null where it is empty.
function picture(x, y) {
  // The yellow car drives out through the gap at the top of the road ring.
  const yellow = car(x, y, 0.5, 0.3, 0.13, 0.07, true, YELLOW, -1);
  if (yellow) return yellow;
  const red = car(x, y, 0.42, 0.66, 0.15, 0.075, false, RED, 1);
  if (red) return red;
  if (inRoundRect(x, y, 0.5, 0.52, 0.3, 0.3, 0.06)) return LOT;
  if (inRoundRect(x, y, 0.5, 0.52, 0.42, 0.42, 0.12)) {
    // A dashed centre line along the ring.
    const onLine = inRoundRect(x, y, 0.5, 0.52, 0.365, 0.365, 0.09) && !inRoundRect(x, y, 0.5, 0.52, 0.345, 0.345, 0.08);
    const dash = Math.floor((x + y) * 28) % 2 === 0;
    return onLine && dash ? LINE : ROAD;
  }
  return null;
}

/// RGBA pixels of the icon, size x size.
export function iconPixels(size, { maskable = false } = {}) {
  const out = Buffer.alloc(size * size * 4);
  const n = 4;  // samples per axis
  // Maskable: the picture within the middle 80%; plain: a tile a little inside the edge.
  const inset = maskable ? 0.1 : 0.06;
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      let r = 0;
      let g = 0;
      let b = 0;
      let a = 0;
      for (let sy = 0; sy < n; sy++) {
        for (let sx = 0; sx < n; sx++) {
          const x = (px + (sx + 0.5) / n) / size;
          const y = (py + (sy + 0.5) / n) / size;
          const tile = maskable || inRoundRect(x, y, 0.5, 0.5, 0.5 - 0.02, 0.5 - 0.02, 0.2);
          if (!tile) continue;
          const c = picture((x - inset) / (1 - 2 * inset), (y - inset) / (1 - 2 * inset)) || THEME;
          r += c[0];
          g += c[1];
          b += c[2];
          a += 255;
        }
      }
      const i = (py * size + px) * 4;
      const k = n * n;
      // Colours are averaged over the covered samples only, so edges fade in alpha, not to black.
      const covered = a / 255;
      out[i] = covered ? Math.round(r / covered) : 0;
      out[i + 1] = covered ? Math.round(g / covered) : 0;
      out[i + 2] = covered ? Math.round(b / covered) : 0;
      out[i + 3] = Math.round(a / k);
    }
  }
  return out;
}

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

/// A PNG of the icon, size x size pixels: with a palette (the icon has about a hundred colours:
/// 40 % of the bytes of 8-bit RGBA), RGBA should a drawing ever have more than 256.
export function iconPng(size, options = {}) {
  const rgba = iconPixels(size, options);
  const index = new Map();
  for (let i = 0; i < size * size && index.size <= 256; i++) {
    const colour = rgba.readUInt32BE(i * 4);
    if (!index.has(colour)) index.set(colour, index.size);
  }
  const palette = index.size <= 256;
  const bytesPerPixel = palette ? 1 : 4;
  const stride = size * bytesPerPixel + 1;
  const rows = Buffer.alloc(size * stride);  // each row starts with its filter: none
  for (let y = 0; y < size; y++) {
    if (!palette) {
      rgba.copy(rows, y * stride + 1, y * size * 4, (y + 1) * size * 4);
      continue;
    }
    for (let x = 0; x < size; x++) rows[y * stride + 1 + x] = index.get(rgba.readUInt32BE((y * size + x) * 4));
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bit depth
  header[9] = palette ? 3 : 6;  // indexed, or RGBA
  const chunks = [chunk('IHDR', header)];
  if (palette) {
    const colours = [...index.keys()];
    chunks.push(chunk('PLTE', Buffer.from(colours.flatMap((c) => [c >>> 24, (c >>> 16) & 255, (c >>> 8) & 255]))));
    chunks.push(chunk('tRNS', Buffer.from(colours.map((c) => c & 255))));
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    ...chunks,
    chunk('IDAT', deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}
