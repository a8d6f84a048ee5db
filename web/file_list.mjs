// Packs a web program's assets into PROGRAM.data and writes the script that loads them, with the
// package's file list in a compact form:
//
//   node web/file_list.mjs OUT_DIR PROGRAM LIST_JS [--stage DIR [--first-stage LIST]] -- PACKAGER_ARGS...
//
// With --stage, the folder that --preload names (less what --exclude names) is first staged in
// DIR as the package holds it (web/stage_assets.mjs: pictures as WebP, JSON without its
// whitespace), and DIR is packed instead. LIST_JS then has web/picture_loader.js, which has the
// browser decode the WebP pictures as they are put in place. With --first-stage, PROGRAM.data
// holds only the files LIST names (paths under the folder, one a line, '#' a comment: see
// tools/make_first_stage.py), and PROGRAM-2.data the rest, which web/second_stage.js (at the end
// of LIST_JS) loads once main() runs.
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

// The package's bytes are handed to Module.unparkPackageIn (web/picture_loader.js) as they
// arrive, before the runtime is ready to take the files: the pictures decode meanwhile. (A loader
// without that callback still works: its pictures decode as their files are made.)
const FETCHED = /^ *if \(!fetched\) fetchRemotePackage\(REMOTE_PACKAGE_NAME, REMOTE_PACKAGE_SIZE, function\(data\) \{$/m;
const HAND_IN = "\n        if (Module['unparkPackageIn']) Module['unparkPackageIn'](data, metadata['files']);";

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
  const out = EXPAND + '\n' + stripped.replace(LOAD, () => call).replace(FETCHED, (line) => line + HAND_IN);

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
// in stage; { src, dest }: the staged folder and where the package puts it.
async function stageFor(packing, stage) {
  const preload = packing.indexOf('--preload');
  const exclude = packing.indexOf('--exclude');
  const ok = preload === 0 && (packing[1] || '').includes('@') && (exclude === -1 ? packing.length === 2 : exclude === 2);
  if (!ok) throw new Error('--stage takes one --preload SRC@DEST, then --exclude PATH...');
  const at = packing[1].lastIndexOf('@');
  await stageAssets(packing[1].slice(0, at), stage, exclude === -1 ? [] : packing.slice(3));
  return { src: stage, dest: packing[1].slice(at + 1) };
}

async function filesUnder(dir) {
  const out = [];
  for (const e of await fs.readdir(dir, { withFileTypes: true })) {
    const path = join(dir, e.name);
    if (e.isDirectory()) out.push(...(await filesUnder(path)));
    else out.push(path);
  }
  return out;
}

function pack(outDir, data, packing) {
  const root = process.env.EMSCRIPTEN_ROOT || '/usr/share/emscripten';
  return execFileSync(
    process.env.EMSDK_PYTHON || 'python3',
    [join(root, 'tools', 'file_packager.py'), data, '--from-emcc', '--export-name=Module', '--no-node', ...packing],
    { cwd: outDir, encoding: 'utf8', maxBuffer: 256 << 20, stdio: ['ignore', 'pipe', 'inherit'] },
  );
}

// The script that loads PROGRAM-2.data after main() (web/second_stage.js), with the packager's
// list of that package in the compact form.
async function secondStageLoader(text, data) {
  const load = text.match(LOAD);
  if (!load) throw new Error('the packager wrote no loadPackage({...}) call for the second stage');
  const metadata = JSON.parse(load[1]);
  const folders = [];
  text.replace(CREATE_PATH, (line, parent, name) => {
    const p = JSON.parse(parent);
    folders.push((p === '/' ? '' : p) + '/' + JSON.parse(name));
    return '';
  });
  const list = compactList(metadata, folders);
  const expanded = vm.runInNewContext(`${EXPAND}; expandFileList(${JSON.stringify(list)}, 0, '')`);
  if (!isDeepStrictEqual(JSON.parse(JSON.stringify(expanded.files)), metadata.files)) {
    throw new Error("the second stage's compact list does not make the packager's list");
  }
  const call = `var unparkSecondStage = expandFileList(${JSON.stringify(list)}, ${metadata.remote_package_size}, ${JSON.stringify(data)});`;
  return call + '\n' + (await fs.readFile(join(here, 'second_stage.js'), 'utf8'));
}

async function main() {
  const args = process.argv.slice(2);
  const split = args.indexOf('--');
  const [outDir, program, listJs, ...options] = split < 0 ? [] : args.slice(0, split);
  let stage = null;
  let firstStage = null;
  for (let i = 0; i < options.length; i += 2) {
    if (options[i] === '--stage' && options[i + 1]) stage = resolve(options[i + 1]);
    else if (options[i] === '--first-stage' && options[i + 1]) firstStage = resolve(options[i + 1]);
    else stage = firstStage = undefined;
  }
  if (split < 3 || stage === undefined || (firstStage && !stage) || !/^[A-Za-z0-9_-]+$/.test(program || '')) {
    console.error('usage: node web/file_list.mjs OUT_DIR PROGRAM LIST_JS [--stage DIR [--first-stage LIST]] -- PACKAGER_ARGS...');
    process.exit(2);
  }
  let packing = args.slice(split + 1);
  let second = '';
  const secondData = `${program}-2.data`;
  if (stage) {
    const { src, dest } = await stageFor(packing, stage);
    packing = ['--preload', `${src}@${dest}`];
    if (firstStage) {
      // The list names the tree's files; a picture is staged as WebP.
      const wanted = new Set();
      for (const line of (await fs.readFile(firstStage, 'utf8')).split('\n')) {
        const name = line.trim();
        if (!name || name.startsWith('#')) continue;
        wanted.add(join(src, name));
        if (name.endsWith('.png')) wanted.add(join(src, name.slice(0, -4) + '.webp'));
      }
      const files = await filesUnder(src);
      const [first, rest] = [files.filter((f) => wanted.has(f)), files.filter((f) => !wanted.has(f))];
      if (first.length === 0) throw new Error(`${firstStage} names none of the staged files`);
      if (rest.length > 0) {
        second = await secondStageLoader(pack(outDir, secondData, [...packing, '--exclude', ...first]), secondData);
        packing = [...packing, '--exclude', ...rest];
      }
    }
  }
  if (!second) await fs.rm(join(outDir, secondData), { force: true });
  const text = pack(outDir, `${program}.data`, packing);
  const out = [compactLoader(text), await fs.readFile(join(here, 'picture_loader.js'), 'utf8'), second].join('\n');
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
