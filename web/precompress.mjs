// Precompressed copies of a release's files, for hosts that serve them as they are (web/serve.mjs
// does): NAME.br (brotli, quality 11, the largest window) and NAME.gz (gzip made by zopfli, which
// packs a few percent tighter than zlib's level 9 and unpacks with any gzip) beside each NAME. A
// copy that would save less than a twentieth of the file (pictures, already compressed) is not
// kept. A copy is written only once it unpacks to exactly the file's bytes. A copy that already
// holds exactly the file's bytes, and is newer than this script (older ones may come from another
// compressor), is kept as it is, only made as new as the file (a host takes an older copy as
// stale), so an unchanged build costs a decompression, not another compression.

import { execFile } from 'node:child_process';
import { promises as fs, statSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { brotliCompress, brotliDecompressSync, constants, gunzipSync, gzipSync } from 'node:zlib';

const brotli = promisify(brotliCompress);

/// zopfli's passes over a file: its default of 15 for files up to LARGE bytes, 1 above. Further
/// passes gain well under 1 % on the large files (the data: 0.6 %, the wasm: 0.15 %) for a
/// second or more each per megabyte.
export const ZOPFLI_ITERATIONS = 15;
export const ZOPFLI_LARGE = 256 * 1024;

let zopfliMissing = false;

/// gzip of file (whose content is bytes) by zopfli; zlib's level 9, with a warning, where zopfli
/// is not installed (tools/install-deps installs it).
function gzipFile(bytes, file) {
  const iterations = bytes.length > ZOPFLI_LARGE ? 1 : ZOPFLI_ITERATIONS;
  const zlib = () => gzipSync(bytes, { level: constants.Z_BEST_COMPRESSION });
  if (zopfliMissing) return Promise.resolve(zlib());
  return new Promise((resolve, reject) => {
    execFile('zopfli', [`--i${iterations}`, '-c', file], { encoding: 'buffer', maxBuffer: 2 * bytes.length + (1 << 20) },
      (error, stdout, stderr) => {
        if (error && error.code === 'ENOENT') {
          zopfliMissing = true;
          console.warn('precompress.mjs: zopfli is not installed (tools/install-deps); the .gz copies come from zlib');
          resolve(zlib());
        } else if (error) {
          reject(new Error(`zopfli failed on ${file}: ${stderr.toString().trim() || error.message}`));
        } else {
          resolve(stdout);
        }
      });
  });
}

export const COPIES = [
  {
    suffix: '.br',
    compress: (bytes) =>
      brotli(bytes, {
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
    compress: gzipFile,
    decompress: (bytes) => gunzipSync(bytes),
  },
];

/// A copy is kept only when it is at most this share of the file's size.
export const KEEP_SHARE = 0.95;

// Copies older than this script were made by whatever it did then.
const SCRIPT_TIME = statSync(fileURLToPath(import.meta.url)).mtimeMs;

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
    const plans = [];
    for (const c of COPIES) {
      const target = file + c.suffix;
      const old = await readOrNull(target);
      const kept = old !== null && (await fs.stat(target)).mtimeMs >= SCRIPT_TIME && holds(old, c.decompress, bytes);
      plans.push({ c, target, kept, old });
    }
    // Every copy to be made is started before any is awaited: zopfli runs in a process of its
    // own, brotli on Node's thread pool.
    const made = await Promise.all(plans.map((p) => (p.kept ? p.old : p.c.compress(bytes, file))));
    for (const [i, { c, target, kept }] of plans.entries()) {
      const key = c.suffix.slice(1);
      const copy = made[i];
      if (!kept && !holds(copy, c.decompress, bytes)) {
        throw new Error(`the ${c.suffix} copy of ${file} does not unpack to it`);
      }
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
