// The assets as the web package holds them, staged in a folder of the build before they are
// packed (web/file_list.mjs --stage). The tree keeps what its tools write and read; the package
// gets the same content in fewer bytes:
//   - pictures (.png) as lossless WebP (.webp), pixel for pixel the same, the colours under fully
//     transparent pixels too (cwebp -exact, Debian package webp), where that is smaller. The page's
//     loader has the browser decode them (web/picture_loader.js);
//   - JSON documents without the whitespace between their tokens (every token kept as written:
//     1.0 stays 1.0, which a float-or-integer reader tells apart);
//   - every other file as it is.
// A staged file newer than its source is kept; staged files whose source has gone are removed.

import { execFile } from 'node:child_process';
import { promises as fs } from 'node:fs';
import { cpus } from 'node:os';
import { join, relative } from 'node:path';
import { isDeepStrictEqual } from 'node:util';

/// JSON text without whitespace outside its strings; the text itself when it is not JSON (the
/// game reports a bad file, with its name, as it would have).
export function minifyJson(text) {
  let out = '';
  for (let i = 0; i < text.length; i++) {
    const ch = text[i];
    if (ch === '"') {
      let end = i + 1;
      while (end < text.length && text[end] !== '"') end += text[end] === '\\' ? 2 : 1;
      out += text.slice(i, end + 1);
      i = end;
    } else if (ch !== ' ' && ch !== '\t' && ch !== '\n' && ch !== '\r') {
      out += ch;
    }
  }
  try {
    if (isDeepStrictEqual(JSON.parse(out), JSON.parse(text))) return out;
  } catch {
    // not JSON: packed as it is
  }
  return text;
}

let cwebpMissing = false;

// The picture as lossless WebP bytes, or null when cwebp is missing.
function webp(file) {
  if (cwebpMissing) return Promise.resolve(null);
  return new Promise((resolve, reject) => {
    execFile('cwebp', ['-quiet', '-lossless', '-z', '9', '-exact', '-metadata', 'none', file, '-o', '-'],
      { encoding: 'buffer', maxBuffer: 64 << 20 }, (error, stdout, stderr) => {
        if (error && error.code === 'ENOENT') {
          cwebpMissing = true;
          console.warn('stage_assets.mjs: cwebp is not installed (tools/install-deps); the pictures stay PNG');
          resolve(null);
        } else if (error) {
          reject(new Error(`cwebp failed on ${file}: ${stderr.toString().trim() || error.message}`));
        } else {
          resolve(stdout);
        }
      });
  });
}

async function walk(dir, excluded, found = { files: [], folders: [] }) {
  const entries = (await fs.readdir(dir, { withFileTypes: true })).sort((a, b) => (a.name < b.name ? -1 : 1));
  for (const e of entries) {
    const path = join(dir, e.name);
    if (excluded.has(path)) continue;
    if (e.isDirectory()) {
      found.folders.push(path);
      await walk(path, excluded, found);
    } else {
      found.files.push(path);
    }
  }
  return found;
}

async function mtime(file) {
  try {
    return (await fs.stat(file)).mtimeMs;
  } catch {
    return -1;
  }
}

/// Stages src (minus the excluded full paths) in dest. Resolves to { files, pictures, json }:
/// the staged files' count, and the pictures and JSON documents with their sizes before and after.
export async function stageAssets(src, dest, excludedPaths = []) {
  const excluded = new Set(excludedPaths.map((p) => p.replace(/\/+$/, '')));
  const { files, folders } = await walk(src, excluded);
  await fs.mkdir(dest, { recursive: true });
  for (const f of folders) await fs.mkdir(join(dest, relative(src, f)), { recursive: true });
  const wanted = new Set();
  const pictures = [];  // [source size, staged file]
  const totals = { files: files.length, pictures: { before: 0, after: 0 }, json: { before: 0, after: 0 } };
  const jobs = files.map((file) => async () => {
    const rel = relative(src, file);
    const srcTime = await mtime(file);
    if (rel.endsWith('.png')) {
      const asWebp = join(dest, rel.slice(0, -4) + '.webp');
      const asPng = join(dest, rel);
      let kept = null;
      if ((await mtime(asWebp)) >= srcTime) kept = asWebp;
      else if ((await mtime(asPng)) >= srcTime) kept = asPng;
      const before = (await fs.stat(file)).size;
      if (!kept) {
        const bytes = await webp(file);
        kept = bytes && bytes.length < before ? asWebp : asPng;
        if (kept === asWebp) await fs.writeFile(asWebp, bytes);
        else await fs.copyFile(file, asPng);
      }
      wanted.add(kept);
      pictures.push([before, kept]);
      return;
    }
    const target = join(dest, rel);
    wanted.add(target);
    if (rel.endsWith('.json')) {
      const text = await fs.readFile(file, 'utf8');
      const small = minifyJson(text);
      totals.json.before += Buffer.byteLength(text);
      totals.json.after += Buffer.byteLength(small);
      if ((await mtime(target)) < srcTime) await fs.writeFile(target, small);
      return;
    }
    if ((await mtime(target)) < srcTime) await fs.copyFile(file, target);
  });
  // cwebp runs in processes of its own, a few at a time.
  const workers = Array.from({ length: Math.min(8, Math.max(1, cpus().length)) }, async () => {
    while (jobs.length) await jobs.shift()();
  });
  await Promise.all(workers);
  for (const [before, kept] of pictures) {
    totals.pictures.before += before;
    totals.pictures.after += (await fs.stat(kept)).size;
  }
  // What the source no longer has leaves the stage (a picture that became WebP leaves its PNG).
  for (const staged of (await walk(dest, new Set())).files) {
    if (!wanted.has(staged)) await fs.rm(staged);
  }
  for (const folder of (await walk(dest, new Set())).folders.reverse()) {
    if (!folders.includes(join(src, relative(dest, folder)))) await fs.rm(folder, { recursive: true, force: true });
  }
  return totals;
}
