// The development server (web/serve.mjs) on a small folder of its own, asked over raw sockets so
// every byte of a request is the test's: no request stops it, its redirects stay on the site and
// hold only ASCII, and precompressed copies are served as a real host serves them. Also the
// release step's copies (web/precompress.mjs). No browser.

import assert from 'node:assert/strict';
import { mkdir, mkdtemp, readFile, rm, stat, symlink, utimes, writeFile } from 'node:fs/promises';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';

import { precompress } from '../../web/precompress.mjs';
import { chooseEncoding, startServer } from '../../web/serve.mjs';

// One request as raw bytes: { status, headers (lower-case names), body (Buffer) }.
function ask(url, target, { method = 'GET', headers = {} } = {}) {
  const { hostname, port } = new URL(url);
  const head = [`${method} ${target} HTTP/1.1`, `Host: ${hostname}:${port}`, 'Connection: close'];
  for (const [k, v] of Object.entries(headers)) head.push(`${k}: ${v}`);
  return new Promise((ok, fail) => {
    const socket = connect(Number(port), hostname, () => socket.write(Buffer.from(head.join('\r\n') + '\r\n\r\n', 'latin1')));
    const chunks = [];
    socket.on('data', (c) => chunks.push(c));
    socket.on('error', fail);
    socket.on('close', () => {
      const all = Buffer.concat(chunks);
      const split = all.indexOf('\r\n\r\n');
      if (split < 0) return fail(new Error(`no answer to ${target}`));
      const [statusLine, ...lines] = all.subarray(0, split).toString('latin1').split('\r\n');
      const headers = {};
      for (const l of lines) {
        const i = l.indexOf(':');
        headers[l.slice(0, i).trim().toLowerCase()] = l.slice(i + 1).trim();
      }
      ok({ status: Number(statusLine.split(' ')[1]), headers, body: all.subarray(split + 4) });
    });
  });
}

async function withSite(files, fn, options = {}) {
  const root = await mkdtemp(join(tmpdir(), 'unpark-serve-'));
  try {
    for (const [name, bytes] of Object.entries(files)) {
      await mkdir(join(root, name, '..'), { recursive: true });
      await writeFile(join(root, name), bytes);
    }
    const server = await startServer(root, { port: 0, fallbackPort: false, ...options });
    try {
      await fn(server.url, root);
    } finally {
      await server.close();
    }
  } finally {
    await rm(root, { recursive: true, force: true });
  }
}

const SCRIPT = 'console.log("unpark");\n'.repeat(200);

export const tests = [
  {
    name: 'dev server: no request stops it, and its redirects stay on the site in ASCII',
    async run() {
      const routes = {
        '/boom': () => {
          throw new Error('a route that fails');
        },
      };
      await withSite({ 'samples/index.html': '<p>samples</p>', 'a.txt': 'a' }, async (url) => {
        // [request target, status, Location (a path of this site) or null]
        const cases = [
          ['/x%E4%B8%AD%2F..', 301, '/'],
          ['/%2F%2Fevil.example%2F..%2Fsamples', 301, '/samples/'],
          ['/%5C%5Cevil.example%2F..%2Fsamples', 301, '/samples/'],
          ['//evil.example/../samples', 301, '/samples/'],
          ['/samples', 301, '/samples/'],
          ['/samples?x=%0D%0ASet-Cookie:%20a', 301, '/samples/'],
          ['/samples/', 200, null],
          ['/%E4%B8%AD', 404, null],
          ['/%E4%B8%AD%2F', 404, null],
          ['/samples%0D%0ASet-Cookie:%20a=1', 404, null],
          ['/samples%2F..%2F..%2F..%2Fetc%2Fpasswd', 403, null],
          ['/..%2F..%2Fetc%2Fpasswd', 403, null],
          ['/samples/%2E%2E/%2E%2E/a.txt', 403, null],
          ['/samples/%2E%2E/a.txt', 200, null],
          ['/%E4', 400, null],
          ['/a.txt%00', 400, null],
          ['*', 400, null],
          ['http://evil.example/samples', 301, '/samples/'],
          ['http://evil.example/%2F%2Fevil.example%2F..%2Fsamples', 301, '/samples/'],
          ['/boom', 500, null],
        ];
        for (const [target, status, location] of cases) {
          const r = await ask(url, target);
          assert.equal(r.status, status, target);
          assert.equal(r.headers.location ?? null, location, target);
        }
        // Raw bytes outside ASCII in the request itself.
        const raw = await ask(url, Buffer.from('/x中/..', 'utf8').toString('latin1'));
        assert.ok(raw.status < 500, `raw UTF-8: ${raw.status}`);
        assert.match(raw.headers.location ?? '/', /^\/(?![/\\])[\x21-\x7e]*$/);
        const after = await ask(url, '/a.txt');
        assert.equal(after.status, 200, 'the server still answers');
        assert.equal(after.body.toString(), 'a');
      }, { routes });
    },
  },
  {
    name: 'dev server: precompressed copies with their encoding, type and length, by Accept-Encoding',
    async run() {
      const wasm = Buffer.alloc(4096, 7);
      const files = {
        'a.js': SCRIPT,
        'a.js.br': brotliCompressSync(SCRIPT),
        'a.js.gz': gzipSync(SCRIPT),
        'b.wasm': wasm,
        'b.wasm.gz': gzipSync(wasm),
        'c.txt': 'plain',
        'stale.js': SCRIPT,
        'stale.js.gz': gzipSync('old'),
      };
      await withSite(files, async (url, root) => {
        const past = new Date(Date.now() - 60000);
        await utimes(join(root, 'stale.js.gz'), past, past);
        // [file, Accept-Encoding, encoding served or null, Content-Type, Vary]
        const cases = [
          ['a.js', 'gzip, deflate, br', 'br', 'text/javascript; charset=utf-8', true],
          ['a.js', 'gzip', 'gzip', 'text/javascript; charset=utf-8', true],
          ['a.js', 'br;q=0.5, gzip;q=0.8', 'gzip', 'text/javascript; charset=utf-8', true],
          ['a.js', 'br;q=0, gzip;q=0', null, 'text/javascript; charset=utf-8', true],
          ['a.js', '*', 'br', 'text/javascript; charset=utf-8', true],
          ['a.js', 'gzip;q=0, *', 'br', 'text/javascript; charset=utf-8', true],
          ['a.js', 'identity', null, 'text/javascript; charset=utf-8', true],
          ['a.js', undefined, null, 'text/javascript; charset=utf-8', true],
          ['b.wasm', 'gzip, deflate, br', 'gzip', 'application/wasm', true],
          ['c.txt', 'gzip, br', null, 'text/plain; charset=utf-8', false],
          ['stale.js', 'gzip', null, 'text/javascript; charset=utf-8', false],
        ];
        for (const [file, accept, encoding, type, vary] of cases) {
          const label = `${file} with ${accept}`;
          const headers = accept === undefined ? {} : { 'Accept-Encoding': accept };
          for (const method of ['GET', 'HEAD']) {
            const r = await ask(url, '/' + file, { method, headers });
            assert.equal(r.status, 200, label);
            assert.equal(r.headers['content-encoding'] ?? null, encoding, label);
            assert.equal(r.headers['content-type'], type, label);
            assert.equal(r.headers.vary ?? null, vary ? 'Accept-Encoding' : null, label);
            const sent = await readFile(join(root, file + (encoding === 'br' ? '.br' : encoding === 'gzip' ? '.gz' : '')));
            assert.equal(Number(r.headers['content-length']), sent.length, label);
            if (method === 'HEAD') continue;
            const decoded = encoding === 'br' ? brotliDecompressSync(r.body) : encoding === 'gzip' ? gunzipSync(r.body) : r.body;
            assert.deepEqual(decoded, Buffer.from(files[file]), label);
          }
        }
        // Each encoding is its own representation: its own tag, a 304 only for its own.
        const br = await ask(url, '/a.js', { headers: { 'Accept-Encoding': 'br' } });
        const gz = await ask(url, '/a.js', { headers: { 'Accept-Encoding': 'gzip' } });
        assert.notEqual(br.headers.etag, gz.headers.etag);
        const again = await ask(url, '/a.js', { headers: { 'Accept-Encoding': 'br', 'If-None-Match': br.headers.etag } });
        assert.equal(again.status, 304);
        assert.equal(again.headers.vary, 'Accept-Encoding');
        const other = await ask(url, '/a.js', { headers: { 'Accept-Encoding': 'gzip', 'If-None-Match': br.headers.etag } });
        assert.equal(other.status, 200);
        // A copy that leads out of the served folder is not served.
        const outside = await mkdtemp(join(tmpdir(), 'unpark-outside-'));
        try {
          await writeFile(join(outside, 'secret.gz'), gzipSync('secret'));
          await symlink(join(outside, 'secret.gz'), join(root, 'c.txt.gz'));
          const r = await ask(url, '/c.txt', { headers: { 'Accept-Encoding': 'gzip' } });
          assert.equal(r.headers['content-encoding'] ?? null, null);
          assert.equal(r.body.toString(), 'plain');
        } finally {
          await rm(outside, { recursive: true, force: true });
        }
      });
      assert.equal(chooseEncoding('BR;Q=1, GZIP', ['br', 'gzip']), 'br');
      assert.equal(chooseEncoding('gzip;q=1, br;q=1', ['br', 'gzip']), 'br', 'a tie goes to brotli');
      assert.equal(chooseEncoding('br;q=abc', ['br']), null);
    },
  },
  {
    name: 'dev server with --app: the release answers at /, and nothing else of the build folder does',
    async run() {
      // A build folder as CMake leaves it: its cache and makefiles beside the game's release.
      const files = {
        'CMakeCache.txt': 'CMAKE_HOME_DIRECTORY=/secret/home',
        'compile_commands.json': '[]',
        'Makefile': 'all:',
        'samples/sample_lot.html': '<p>sample</p>',
        'game/index.html': '<title>Unpark</title>',
        'game/unpark.html': '<title>Unpark</title>',
        'game/unpark.js': SCRIPT,
        'game/unpark.js.gz': gzipSync(SCRIPT),
        'game/sw.js': 'self;',
        'game/unpark_files.js': 'the loader the link took in',
        'game/Makefile': 'all:',
        'game/cmake_install.cmake': '#',
        'game/CMakeFiles/unpark.dir/main.cpp.o': 'object',
        'game/libgame.a': 'archive',
        'game/release.json': JSON.stringify({ files: ['index.html', 'unpark.html', 'unpark.js', 'sw.js', '../CMakeCache.txt', 'CMakeFiles', 'gone.wasm'] }),
      };
      await withSite(files, async (url) => {
        // [path, status]
        const cases = [
          ['/', 200],
          ['/unpark.js', 200],
          ['/unpark.html', 200],
          ['/sw.js', 200],
          ['/index.html', 200],
          ['/unpark.js.gz', 404],
          ['/release.json', 404],
          ['/unpark_files.js', 404],
          ['/Makefile', 404],
          ['/cmake_install.cmake', 404],
          ['/CMakeFiles/unpark.dir/main.cpp.o', 404],
          ['/CMakeFiles', 404],
          ['/libgame.a', 404],
          ['/gone.wasm', 404],
          ['/CMakeCache.txt', 404],
          ['/compile_commands.json', 404],
          ['/samples/sample_lot.html', 404],
          ['/samples/', 404],
          ['/game/unpark.js', 404],
          ['/game/', 404],
        ];
        for (const [path, status] of cases) assert.equal((await ask(url, path)).status, status, path);
        const page = await ask(url, '/');
        assert.equal(page.body.toString(), '<title>Unpark</title>');
        const gz = await ask(url, '/unpark.js', { headers: { 'Accept-Encoding': 'gzip' } });
        assert.equal(gz.headers['content-encoding'], 'gzip', 'a listed file still comes as its precompressed copy');
      }, { app: 'game' });
      // A folder without a release serves nothing at all.
      await withSite({ 'game/index.html': 'x', 'game/Makefile': 'all:' }, async (url) => {
        assert.equal((await ask(url, '/')).status, 404);
      }, { app: 'game' });
    },
  },
  {
    name: 'release copies: .br and .gz hold the file, are kept while it is unchanged, and skip what does not shrink',
    async run() {
      const dir = await mkdtemp(join(tmpdir(), 'unpark-precompress-'));
      try {
        const noise = Buffer.alloc(8192);
        for (let i = 0, x = 1; i < noise.length; i++) noise[i] = (x = (Math.imul(x, 1103515245) + 12345) >>> 0) >>> 24;
        await writeFile(join(dir, 'a.js'), SCRIPT);
        await writeFile(join(dir, 'noise.png'), noise);
        await writeFile(join(dir, 'noise.png.gz'), 'left from an earlier build');
        const first = await precompress(dir, ['a.js', 'noise.png']);
        assert.deepEqual(brotliDecompressSync(await readFile(join(dir, 'a.js.br'))).toString(), SCRIPT);
        assert.deepEqual(gunzipSync(await readFile(join(dir, 'a.js.gz'))).toString(), SCRIPT);
        assert.ok(first[0].br > 0 && first[0].br < SCRIPT.length / 10, JSON.stringify(first));
        assert.deepEqual([first[1].br, first[1].gz], [0, 0]);
        await assert.rejects(stat(join(dir, 'noise.png.gz')), 'a stale copy of a file that does not shrink is removed');
        await assert.rejects(stat(join(dir, 'noise.png.br')));

        // Unchanged: the copies stay as they are, and are made as new as a file written again.
        const before = (await stat(join(dir, 'a.js.br'))).mtimeMs;
        await precompress(dir, ['a.js']);
        assert.equal((await stat(join(dir, 'a.js.br'))).mtimeMs, before);
        await writeFile(join(dir, 'a.js'), SCRIPT);
        await precompress(dir, ['a.js']);
        const written = (await stat(join(dir, 'a.js'))).mtimeMs;
        assert.ok((await stat(join(dir, 'a.js.br'))).mtimeMs >= written);
        assert.ok((await stat(join(dir, 'a.js.gz'))).mtimeMs >= written);

        // Changed or damaged: made again.
        await writeFile(join(dir, 'a.js'), SCRIPT + '// more\n');
        await writeFile(join(dir, 'a.js.gz'), 'damaged');
        await precompress(dir, ['a.js']);
        assert.equal(brotliDecompressSync(await readFile(join(dir, 'a.js.br'))).toString(), SCRIPT + '// more\n');
        assert.equal(gunzipSync(await readFile(join(dir, 'a.js.gz'))).toString(), SCRIPT + '// more\n');
      } finally {
        await rm(dir, { recursive: true, force: true });
      }
    },
  },
  {
    name: 'release copies: the .gz is tighter than zlib at level 9, and a copy older than the release step is made again',
    async run() {
      const dir = await mkdtemp(join(tmpdir(), 'unpark-precompress-'));
      try {
        // Real script text (the server's own), as the release's files are.
        const text = await readFile(new URL('../../web/serve.mjs', import.meta.url));
        const zlib = gzipSync(text, { level: 9 });
        await writeFile(join(dir, 'serve.js'), text);
        await writeFile(join(dir, 'serve.js.gz'), zlib);
        const past = new Date('2020-01-01T00:00:00Z');
        await utimes(join(dir, 'serve.js.gz'), past, past);
        await utimes(join(dir, 'serve.js'), past, past);
        const [sizes] = await precompress(dir, ['serve.js']);
        const gz = await readFile(join(dir, 'serve.js.gz'));
        assert.deepEqual(gunzipSync(gz), text);
        assert.equal(gz.length, sizes.gz);
        assert.ok(gz.length < zlib.length, `gz ${gz.length} bytes, zlib ${zlib.length}: the old copy was kept or zopfli did not run`);
      } finally {
        await rm(dir, { recursive: true, force: true });
      }
    },
  },
];
