// Makes a linked web program into an installable, offline page, beside its files:
//
//   node web/release.mjs DIR PROGRAM
//
// DIR holds PROGRAM.{html,js,wasm,data}, PROGRAM-2.data (the second stage) and host.js (from
// unpark_web_page). Written there:
//   index.html             the page (a copy of PROGRAM.html), so the folder's address opens it
//   icon-192.png, icon-512.png, icon-maskable-512.png   drawn by icons.mjs
//   manifest.webmanifest   name, icons, standalone, portrait, theme colour
//   sw.js                  the service worker (service_worker.js) with this build's id and files
//   NAME.br, NAME.gz       precompressed copies of those files that shrink (precompress.mjs)
//   release.json           the names a server of this release serves (web/serve.mjs --app)
// The build id is made from the files' hashes, so any change to any file is a new build.
// The build runs it after every link of the program.

import { createHash } from 'node:crypto';
import { promises as fs } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { iconPng } from './icons.mjs';
import { precompress } from './precompress.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const THEME = '#20304a';

const ICONS = [
  { file: 'icon-192.png', size: 192, purpose: 'any' },
  { file: 'icon-512.png', size: 512, purpose: 'any' },
  { file: 'icon-maskable-512.png', size: 512, purpose: 'maskable' },
];

function manifest() {
  return {
    name: 'Unpark',
    short_name: 'Unpark',
    description: 'Flick the cars out of the jammed parking lot.',
    start_url: './',
    scope: './',
    display: 'standalone',
    orientation: 'portrait',
    theme_color: THEME,
    background_color: THEME,
    icons: ICONS.map((i) => ({ src: i.file, sizes: `${i.size}x${i.size}`, type: 'image/png', purpose: i.purpose })),
  };
}

// Writes only when the bytes differ, so an unchanged file keeps its time.
async function write(file, bytes) {
  try {
    if (Buffer.compare(await fs.readFile(file), Buffer.from(bytes)) === 0) return;
  } catch {
    // not there yet
  }
  await fs.writeFile(file, bytes);
}

export async function release(dir, program) {
  // The name ends up inside the worker's script.
  if (!/^[A-Za-z0-9_-]+$/.test(program)) throw new Error(`not a program name: ${program}`);
  for (const i of ICONS) await write(join(dir, i.file), iconPng(i.size, { maskable: i.purpose === 'maskable' }));
  await write(join(dir, 'manifest.webmanifest'), JSON.stringify(manifest(), null, 2) + '\n');
  await write(join(dir, 'index.html'), await fs.readFile(join(dir, `${program}.html`)));

  // The page first: the worker answers every name of the page with it.
  const names = ['index.html', `${program}.js`, `${program}.wasm`, `${program}.data`, 'host.js', 'manifest.webmanifest', ...ICONS.map((i) => i.file)];
  // The second stage of the data, when the package has one (web/file_list.mjs --first-stage).
  const second = `${program}-2.data`;
  if (await fs.stat(join(dir, second)).then(() => true, () => false)) names.splice(4, 0, second);
  const files = [];
  for (const name of names) {
    const digest = createHash('sha256').update(await fs.readFile(join(dir, name))).digest('base64');
    files.push([name, `sha256-${digest}`]);
  }
  const build = createHash('sha256').update(files.map((f) => f.join(' ')).join('\n')).digest('hex').slice(0, 16);
  const template = await fs.readFile(join(here, 'service_worker.js'), 'utf8');
  const worker = template
    .replace("'@BUILD@'", JSON.stringify(build))
    .replace('[/* @FILES@ */]', `[\n${files.map((f) => '  ' + JSON.stringify(f)).join(',\n')},\n]`)
    .replace('@PROGRAM@', program);
  await write(join(dir, 'sw.js'), worker);
  const compressed = await precompress(dir, [...names, 'sw.js']);
  // What a server of this release serves (web/serve.mjs --app): the files above, the page under
  // its program's name as well, and nothing else of the folder the build writes into.
  const served = [...names, `${program}.html`, 'sw.js'];
  await write(join(dir, 'release.json'), JSON.stringify({ build, files: served }, null, 2) + '\n');
  return { build, files, compressed };
}

if (process.argv[1] && fileURLToPath(import.meta.url) === resolve(process.argv[1])) {
  const [dir, program] = process.argv.slice(2);
  if (!dir || !program) {
    console.error('usage: node web/release.mjs DIR PROGRAM');
    process.exit(2);
  }
  try {
    const { build } = await release(dir, program);
    console.log(`release: ${program} build ${build}`);
  } catch (e) {
    console.error(`release.mjs: ${e.message}`);
    process.exit(1);
  }
}
