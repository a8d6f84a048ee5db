// What a first visit to the game's page downloads: the files of the release (the list its
// service worker installs, which the page and the worker fetch between them) and the worker's
// own script, each counted as served to a browser that takes gzip, and to one that takes brotli:
// its precompressed .gz or .br beside it when the release made one, else as it is (the release
// keeps no copy of a file that does not shrink, and the server then sends the file itself). A file
// of no release (a build without copies) counts as gzip level 9 or brotli quality 11.

import { promises as fs } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

import { KEEP_SHARE } from '../../web/precompress.mjs';

/// The names of the files the release's service worker caches, as release.mjs wrote them.
export async function releaseFiles(dir) {
  const text = await fs.readFile(join(dir, 'sw.js'), 'utf8');
  const list = text.match(/^const FILES = (\[[\s\S]*?\n\]);/m);
  if (!list) throw new Error(`${join(dir, 'sw.js')} has no FILES list`);
  return JSON.parse(list[1].replace(/,\n\]$/, '\n]')).map((f) => f[0]);
}

const COMPRESS = {
  '.gz': (bytes) => gzipSync(bytes, { level: 9 }),
  '.br': (bytes) => brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY } }),
};

async function servedSize(file, suffix) {
  try {
    const [plain, packed] = await Promise.all([fs.stat(file), fs.stat(file + suffix)]);
    // A copy older than its file belongs to an earlier build.
    if (packed.mtimeMs >= plain.mtimeMs) return packed.size;
  } catch {
    // no precompressed copy
  }
  const bytes = await fs.readFile(file);
  const packed = COMPRESS[suffix](bytes).length;
  return packed <= bytes.length * KEEP_SHARE ? packed : bytes.length;
}

/// { files: [{ name, raw, gzip, br }], raw, gzip, br } for the release in dir, largest first.
export async function downloadReport(dir) {
  const names = [...(await releaseFiles(dir)), 'sw.js'];
  const files = [];
  for (const name of names) {
    const file = join(dir, name);
    files.push({ name, raw: (await fs.stat(file)).size, gzip: await servedSize(file, '.gz'), br: await servedSize(file, '.br') });
  }
  files.sort((a, b) => b.gzip - a.gzip);
  const sum = (key) => files.reduce((s, f) => s + f[key], 0);
  return { files, raw: sum('raw'), gzip: sum('gzip'), br: sum('br') };
}
