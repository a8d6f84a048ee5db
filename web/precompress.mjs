// Precompressed copies of a release's files, for hosts that serve them as they are (web/serve.mjs
// does): NAME.br (brotli, quality 11, the largest window) and NAME.gz (gzip, level 9) beside each
// NAME. A copy that would save less than a twentieth of the file (pictures, already compressed)
// is not kept. A copy that already holds exactly the file's bytes is kept as it is, only made as
// new as the file (a host takes an older copy as stale), so an unchanged build costs a
// decompression, not another brotli pass.

import { promises as fs } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, brotliDecompressSync, constants, gunzipSync, gzipSync } from 'node:zlib';

export const COPIES = [
  {
    suffix: '.br',
    compress: (bytes) =>
      brotliCompressSync(bytes, {
        params: {
          [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
          [constants.BROTLI_PARAM_LGWIN]: constants.BROTLI_MAX_WINDOW_BITS,
          [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
        },
      }),
    decompress: (bytes) => brotliDecompressSync(bytes),
  },
  {
    suffix: '.gz',
    compress: (bytes) => gzipSync(bytes, { level: constants.Z_BEST_COMPRESSION }),
    decompress: (bytes) => gunzipSync(bytes),
  },
];

/// A copy is kept only when it is at most this share of the file's size.
export const KEEP_SHARE = 0.95;

async function readOrNull(file) {
  try {
    return await fs.readFile(file);
  } catch {
    return null;
  }
}

function holds(copy, decompress, bytes) {
  try {
    return Buffer.compare(decompress(copy), bytes) === 0;
  } catch {
    return false;  // damaged
  }
}

/// Writes (or keeps) NAME.br and NAME.gz beside each of names in dir. Resolves to
/// [{ name, bytes, br, gz }], the sizes in bytes (0: no copy kept).
export async function precompress(dir, names) {
  const sizes = [];
  for (const name of names) {
    const file = join(dir, name);
    const bytes = await fs.readFile(file);
    const { mtimeMs } = await fs.stat(file);
    const entry = { name, bytes: bytes.length };
    for (const c of COPIES) {
      const target = file + c.suffix;
      const key = c.suffix.slice(1);
      let copy = await readOrNull(target);
      const kept = copy !== null && holds(copy, c.decompress, bytes);
      if (!kept) copy = c.compress(bytes);
      if (copy.length > bytes.length * KEEP_SHARE) {
        await fs.rm(target, { force: true });
        entry[key] = 0;
        continue;
      }
      if (!kept) await fs.writeFile(target, copy);
      if ((await fs.stat(target)).mtimeMs < mtimeMs) {
        // Whole milliseconds, rounded up: never a hair older than the file.
        const when = new Date(Math.max(Date.now(), Math.ceil(mtimeMs)));
        await fs.utimes(target, when, when);
      }
      entry[key] = copy.length;
    }
    sizes.push(entry);
  }
  return sizes;
}
