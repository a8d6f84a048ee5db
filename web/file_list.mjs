// Packs a web program's assets into PROGRAM.data and writes the script that loads them, with the
// package's file list in a compact form:
//
//   node web/file_list.mjs OUT_DIR PROGRAM LIST_JS [--stage DIR] -- PACKAGER_ARGS...
//
// With --stage, the folder that --preload names (less what --exclude names) is first staged in
// DIR as the package holds it (web/stage_assets.mjs: pictures as WebP, JSON without its
// whitespace), and DIR is packed instead. LIST_JS ends with web/picture_loader.js, which has the
// browser decode the WebP pictures as they are put in place.
//
// Emscripten's file packager (run here as the link would run it for --preload-file, with
// PACKAGER_ARGS: --preload, --exclude) writes OUT_DIR/PROGRAM.data and a loader script whose file
// list is JSON, {"filename": ..., "start": ..., "end": ...} for each file, and one FS_createPath
// call for each folder: 6.5 KB of the game's gzipped script for its 461 files. LIST_JS (given to
// the link with --pre-js) is the same loader with that list as one string, a line for each file
// with its name and size and a line for each folder (the starts follow from the sizes), and a few
// lines that make the JSON's list from it (expandFileList below). The build checks that they make
// exactly the packager's list before it writes LIST_JS.

import { execFileSync } from 'node:child_process';
import { promises as fs } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { isDeepStrictEqual } from 'node:util';
import vm from 'node:vm';

import { stageAssets } from './stage_assets.mjs';

const here = dirname(fileURLToPath(import.meta.url));

// The list's lines: ">FOLDER" (a full path, made with FS_createPath, parents on the way), then
// "NAME SIZE" for each file of the last folder named ("SIZE!" for a sound: the packager marks
// those), sizes in base 36.
// It runs in the program's script, so it is written for the minifier too: the loader reads the
// list's fields by their quoted names.
export const EXPAND = `function expandFileList(text, size, uuid) {
  var files = [], folders = [], folder = '', at = 0;
  (text ? text.split('\\n') : []).forEach(function (line) {
    if (line.charAt(0) === '>') {
      folder = line.substring(1);
      folders.push(folder);
      return;
    }
    var space = line.lastIndexOf(' ');
    var length = line.substring(space + 1);
    var file = { 'filename': folder + '/' + line.substring(0, space), 'start': at };
    if (length.charAt(length.length - 1) === '!') {
      file['audio'] = 1;
      length = length.substring(0, length.length - 1);
    }
    at += parseInt(length, 36);
    file['end'] = at;
    files.push(file);
  });
  return { 'files': files, 'folders': folders, 'remote_package_size': size, 'package_uuid': uuid };
}`;

const CREATE_PATH = /^ *Module\['FS_createPath'\]\(("(?:[^"\\]|\\.)*"), ("(?:[^"\\]|\\.)*"), true, true\);\n/gm;
const LOAD = /^ *loadPackage\((\{"files": ?.*\})\);$/m;
const MAKE_FOLDERS =
  "metadata['folders'].forEach(function (folder) { Module['FS_createPath']('/', folder.substring(1), true, true); });\n";

function folderOf(name) {
  return name.substring(0, name.lastIndexOf('/'));
}

/// The compact list of metadata (the packager's), whose loader makes folders (full paths).
export function compactList(metadata, folders) {
  // The files in the packager's order (their data lies in it), a folder line before each run of
  // files in one folder.
  const groups = [];
  let at = 0;
  for (const f of metadata.files) {
    if (f.start !== at) throw new Error(`${f.filename} does not follow the file before it`);
    const folder = folderOf(f.filename);
    const leaf = f.filename.substring(folder.length + 1);
    if (f.filename.includes('\n') || !leaf) throw new Error(`cannot list ${JSON.stringify(f.filename)}`);
    if (groups.length === 0 || groups[groups.length - 1].folder !== folder) groups.push({ folder, files: [] });
    groups[groups.length - 1].files.push(`${leaf} ${(f.end - f.start).toString(36)}${f.audio ? '!' : ''}`);
    at = f.end;
  }
  // The files' folders make the folders on the way to them; a folder the packager made with no
  // file under it (an empty assets folder) gets a line of its own.
  const named = groups.map((g) => g.folder);
  const bare = folders.filter((f) => !named.some((n) => n === f || n.startsWith(f + '/')));
  return [...bare.map((f) => '>' + f), ...groups.flatMap((g) => ['>' + g.folder, ...g.files])].join('\n');
}

/// The loader script of the packager's output (text), with the compact list.
export function compactLoader(text) {
  const load = text.match(LOAD);
  if (!load) throw new Error('the packager wrote no loadPackage({...}) call');
  const metadata = JSON.parse(load[1]);
  const folders = [];
  let firstCall = -1;
  let stripped = text.replace(CREATE_PATH, (line, parent, name, offset) => {
    if (firstCall < 0) firstCall = offset;
    const p = JSON.parse(parent);
    folders.push((p === '/' ? '' : p) + '/' + JSON.parse(name));
    return '';
  });
  if (firstCall < 0 && metadata.files.length > 0) throw new Error('the packager made no folders');
  if (firstCall >= 0) stripped = stripped.slice(0, firstCall) + MAKE_FOLDERS + stripped.slice(firstCall);
  const list = compactList(metadata, folders);
  const size = metadata.remote_package_size;
  const call = `loadPackage(expandFileList(${JSON.stringify(list)}, ${size}, ${JSON.stringify(metadata.package_uuid)}));`;
  const out = EXPAND + '\n' + stripped.replace(LOAD, () => call);

  // The check: the new list makes the packager's files, and its folder lines make every folder
  // the packager made.
  const expanded = vm.runInNewContext(`${EXPAND}; expandFileList(${JSON.stringify(list)}, 0, '')`);
  const files = JSON.parse(JSON.stringify(expanded.files));
  if (!isDeepStrictEqual(files, metadata.files)) {
    throw new Error("the compact file list does not make the packager's list");
  }
  for (const f of folders) {
    if (!expanded.folders.some((n) => n === f || n.startsWith(f + '/'))) {
      throw new Error(`the compact file list misses the folder ${f}`);
    }
  }
  return out;
}

// Stages the one folder that PACKAGER_ARGS preload (--preload SRC@DEST, then --exclude PATH...)
// in stage; the arguments that pack the stage instead.
async function stageFor(packing, stage) {
  const preload = packing.indexOf('--preload');
  const exclude = packing.indexOf('--exclude');
  const ok = preload === 0 && (packing[1] || '').includes('@') && (exclude === -1 ? packing.length === 2 : exclude === 2);
  if (!ok) throw new Error('--stage takes one --preload SRC@DEST, then --exclude PATH...');
  const at = packing[1].lastIndexOf('@');
  const src = packing[1].slice(0, at);
  await stageAssets(src, stage, exclude === -1 ? [] : packing.slice(3));
  return ['--preload', `${stage}@${packing[1].slice(at + 1)}`];
}

async function main() {
  const args = process.argv.slice(2);
  const split = args.indexOf('--');
  const [outDir, program, listJs, option, stage] = args.slice(0, split);
  const staged = option === '--stage' && split === 5;
  if ((split !== 3 && !staged) || !/^[A-Za-z0-9_-]+$/.test(program || '')) {
    console.error('usage: node web/file_list.mjs OUT_DIR PROGRAM LIST_JS [--stage DIR] -- PACKAGER_ARGS...');
    process.exit(2);
  }
  let packing = args.slice(split + 1);
  if (staged) packing = await stageFor(packing, resolve(stage));
  const root = process.env.EMSCRIPTEN_ROOT || '/usr/share/emscripten';
  const text = execFileSync(
    process.env.EMSDK_PYTHON || 'python3',
    [join(root, 'tools', 'file_packager.py'), `${program}.data`, '--from-emcc', '--export-name=Module', '--no-node',
     ...packing],
    { cwd: outDir, encoding: 'utf8', maxBuffer: 256 << 20, stdio: ['ignore', 'pipe', 'inherit'] },
  );
  const out = compactLoader(text) + '\n' + (await fs.readFile(join(here, 'picture_loader.js'), 'utf8'));
  let old = null;
  try {
    old = await fs.readFile(listJs, 'utf8');
  } catch {
    // not there yet
  }
  if (old !== out) await fs.writeFile(listJs, out);
}

if (process.argv[1] && fileURLToPath(import.meta.url) === resolve(process.argv[1])) {
  main().catch((e) => {
    console.error(`file_list.mjs: ${e.message}`);
    process.exit(1);
  });
}
