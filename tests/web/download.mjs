// What a first visit to the game's page downloads: the files of the release (the list its
// service worker installs, which the page and the worker fetch between them) and the worker's
// own script, each counted as served compressed: its precompressed .gz beside it when the
// release made one, else gzip at level 9.

import { promises as fs } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

/// The names of the files the release's service worker caches, as release.mjs wrote them.
export async function releaseFiles(dir) {
  const text = await fs.readFile(join(dir, 'sw.js'), 'utf8');
  const list = text.match(/^const FILES = (\[[\s\S]*?\n\]);/m);
  if (!list) throw new Error(`${join(dir, 'sw.js')} has no FILES list`);
  return JSON.parse(list[1].replace(/,\n\]$/, '\n]')).map((f) => f[0]);
}

async function gzipSize(file) {
  try {
    const [plain, packed] = await Promise.all([fs.stat(file), fs.stat(file + '.gz')]);
    // A .gz older than its file belongs to an earlier build.
    if (packed.mtimeMs >= plain.mtimeMs) return packed.size;
  } catch {
    // no precompressed copy
  }
  return gzipSync(await fs.readFile(file), { level: 9 }).length;
}

/// { files: [{ name, raw, gzip }], raw, gzip } for the release in dir, largest first.
export async function downloadReport(dir) {
  const names = [...(await releaseFiles(dir)), 'sw.js'];
  const files = [];
  for (const name of names) {
    const file = join(dir, name);
    files.push({ name, raw: (await fs.stat(file)).size, gzip: await gzipSize(file) });
  }
  files.sort((a, b) => b.gzip - a.gzip);
  return { files, raw: files.reduce((s, f) => s + f.raw, 0), gzip: files.reduce((s, f) => s + f.gzip, 0) };
}
