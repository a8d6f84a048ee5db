// The assets' packer (web/file_list.mjs) on a small folder of its own: the loader it writes, run
// against the .data it packed, makes every file with its bytes and every folder, the excluded
// folder left out. No browser: the loader runs in a context of its own, given the
// few calls of the program's runtime it makes (the folder and file makers, the run dependencies)
// and a request object that answers with the .data.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

import { compactLoader } from '../../web/file_list.mjs';
import { iconPixels, iconPng } from '../../web/icons.mjs';
import { minifyJson } from '../../web/stage_assets.mjs';

const packer = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'web', 'file_list.mjs');

// What the loader made: { folders: Set of paths, files: Map path -> Buffer, audio: Set, waiting }.
function runLoader(script, data) {
  const made = { folders: new Set(), files: new Map(), dependencies: new Set(), preRun: [] };
  const Module = {
    preRun: made.preRun,
    FS_createPath(parent, path) {
      let at = parent === '/' ? '' : parent;
      for (const part of path.split('/').filter(Boolean)) made.folders.add((at += '/' + part));
    },
    FS_createDataFile(name, _, bytes) {
      assert.ok(made.folders.has(dirname(name)), `${name} made before its folder`);
      made.files.set(name, Buffer.from(bytes));
    },
    addRunDependency: (id) => made.dependencies.add(id),
    removeRunDependency: (id) => made.dependencies.delete(id),
  };
  const window = { location: { pathname: '/' }, encodeURIComponent };
  const context = vm.createContext({ Module, window, console, err: console.error });
  // The loader checks that the answer is an ArrayBuffer of its own context.
  const ContextBytes = vm.runInContext('Uint8Array', context);
  context.XMLHttpRequest = class {
    open(method, url) {
      this.url = url;
    }
    send() {
      this.status = 200;
      this.response = new ContextBytes(data).buffer;
      setImmediate(() => this.onload({}));
    }
  };
  vm.runInContext(script, context);
  made.Module = Module;
  return made;
}

export const tests = [
  {
    name: 'asset packer: the compact list loads every file and folder as the packager packed them',
    async run() {
      const dir = await mkdtemp(join(tmpdir(), 'unpark-file-list-'));
      try {
        const assets = join(dir, 'assets');
        const fixture = {
          'top.json': '{"a": 1}\n',
          'Models/Cars/1/2x2.glb': Buffer.from([0, 1, 2, 255, 10, 62, 32]),
          'Models/Cars/2/2x2.glb': 'glTF',
          'Sounds/tap.ogg': 'OggS fake sound',
          'Fonts/a name with spaces, ü 你好.txt': 'text\n',
          'Fonts/empty.bin': '',
          'Samples/left out.png': 'not packed',
        };
        for (const [name, body] of Object.entries(fixture)) {
          await mkdir(dirname(join(assets, name)), { recursive: true });
          await writeFile(join(assets, name), body);
        }
        const out = join(dir, 'out');
        await mkdir(out);
        const loader = join(out, 'prog_files.js');
        const packing = ['--preload', `${assets}@/assets`, '--exclude', join(assets, 'Samples')];
        execFileSync(process.execPath, [packer, out, 'prog', loader, '--', ...packing], { stdio: ['ignore', 'ignore', 'inherit'] });
        const script = await readFile(loader, 'utf8');
        assert.ok(!script.includes('"filename"'), 'the JSON list is gone');

        const made = runLoader(script, await readFile(join(out, 'prog.data')));
        assert.equal(made.preRun.length, 1, 'the loader waits for the runtime');
        made.preRun[0]();
        await new Promise((ok) => setImmediate(ok));
        for (const [name, body] of Object.entries(fixture)) {
          const got = made.files.get('/assets/' + name);
          if (name.startsWith('Samples/')) assert.equal(got, undefined, name);
          else assert.deepEqual(got, Buffer.from(body), name);
        }
        assert.equal(made.files.size, Object.keys(fixture).length - 1);
        const folders = ['', '/Fonts', '/Models', '/Models/Cars', '/Models/Cars/1', '/Models/Cars/2', '/Sounds'];
        assert.deepEqual([...made.folders].sort(), folders.map((f) => '/assets' + f));
        assert.deepEqual([...made.dependencies], [], 'every run dependency is released');
      } finally {
        await rm(dir, { recursive: true, force: true });
      }
    },
  },
  {
    name: 'asset packer: --stage packs pictures as WebP of the same pixels, decoded before main(), and JSON minified',
    async run() {
      const dir = await mkdtemp(join(tmpdir(), 'unpark-stage-'));
      try {
        const assets = join(dir, 'assets');
        const layout = '{\n  "name": "a b",\n  "size": [1.0, 2e3, -0],\n  "text": "say \\"hi\\"  twice"\n}\n';
        const fixture = {
          'UI/Pic.png': iconPng(32),
          'UI/Layout.json': layout,
          'UI/Broken.json': '{ "not": json }\n',
          'Models/a.glb': Buffer.from([0, 1, 2, 255]),
          'Samples/left out.png': iconPng(16),
        };
        for (const [name, body] of Object.entries(fixture)) {
          await mkdir(dirname(join(assets, name)), { recursive: true });
          await writeFile(join(assets, name), body);
        }
        const out = join(dir, 'out');
        await mkdir(out);
        const loader = join(out, 'prog_files.js');
        const packing = ['--preload', `${assets}@/assets`, '--exclude', join(assets, 'Samples')];
        const stage = join(dir, 'stage');
        execFileSync(process.execPath, [packer, out, 'prog', loader, '--stage', stage, '--', ...packing], { stdio: ['ignore', 'ignore', 'inherit'] });

        const made = runLoader(await readFile(loader, 'utf8'), await readFile(join(out, 'prog.data')));
        // The page's decoder stands in here: the browser's is checked by test_pictures.
        const decoded = [];
        let finish;
        made.Module.decodePicture = (bytes) => {
          decoded.push(Buffer.from(bytes));
          return new Promise((ok) => (finish = ok));
        };
        await new Promise((ok) => setImmediate(ok));
        assert.equal(decoded.length, 1, 'the picture decodes as soon as the package is in, before the runtime is ready');
        made.preRun[0]();
        await new Promise((ok) => setImmediate(ok));
        assert.equal(decoded.length, 1, 'the picture is decoded once');
        assert.deepEqual([...made.files.keys()].sort(), ['/assets/Models/a.glb', '/assets/UI/Broken.json', '/assets/UI/Layout.json']);
        assert.deepEqual([...made.dependencies], ['picture /assets/UI/Pic.webp'], 'main() waits for the picture');
        finish(Buffer.from('RGBA raw'));
        await new Promise((ok) => setImmediate(ok));
        assert.deepEqual(made.files.get('/assets/UI/Pic.rgba'), Buffer.from('RGBA raw'));
        assert.deepEqual([...made.dependencies], []);

        // The WebP holds the PNG's pixels, by Debian's own decoder (top row first).
        await writeFile(join(dir, 'pic.webp'), decoded[0]);
        const pam = execFileSync('dwebp', ['-quiet', '-pam', join(dir, 'pic.webp'), '-o', '-']);
        assert.ok(pam.subarray(pam.indexOf('ENDHDR\n') + 7).equals(iconPixels(32)), 'the WebP is not the PNG\'s pixels');
        assert.equal(made.files.get('/assets/UI/Layout.json').toString(), '{"name":"a b","size":[1.0,2e3,-0],"text":"say \\"hi\\"  twice"}');
        assert.equal(made.files.get('/assets/UI/Broken.json').toString(), fixture['UI/Broken.json'], 'not JSON: packed as it is');
        assert.deepEqual(made.files.get('/assets/Models/a.glb'), fixture['Models/a.glb']);
        // What the tree drops leaves the stage at the next packing.
        await rm(join(assets, 'UI', 'Pic.png'));
        execFileSync(process.execPath, [packer, out, 'prog', loader, '--stage', stage, '--', ...packing], { stdio: ['ignore', 'ignore', 'inherit'] });
        assert.ok(!(await readFile(loader, 'utf8')).includes('Pic.webp'));
        assert.equal(minifyJson('[ 1 , "a\\\\" , "b" ]'), '[1,"a\\\\","b"]', 'a string ending in a backslash');
      } finally {
        await rm(dir, { recursive: true, force: true });
      }
    },
  },
  {
    name: 'asset packer: refuses a packager output it cannot read, and files that do not follow each other',
    async run() {
      assert.throws(() => compactLoader('loadPackage(nothing);'), /no loadPackage/);
      const files = [{ filename: '/assets/a', start: 0, end: 4 }, { filename: '/assets/b', start: 5, end: 6 }];
      const output = () =>
        `    Module['FS_createPath']("/", "assets", true, true);\n` +
        `      loadPackage(${JSON.stringify({ files, remote_package_size: 6, package_uuid: 'x' })});\n`;
      assert.throws(() => compactLoader(output()), /does not follow/);
      files[1].start = 4;
      assert.match(compactLoader(output()), /expandFileList\(">\/assets\\na 4\\nb 2"/);
    },
  },
];
