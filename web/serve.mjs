// A small static file server for the web build, for development and the browser tests.
// Node's own http module only; it listens on 127.0.0.1 and serves one folder, nothing above it.
//
//   node web/serve.mjs [FOLDER] [--port N] [--host ADDRESS]
//
// FOLDER defaults to build/web. Port 8080 unless taken, then any free one; the address is printed.
// Import startServer() to run it inside a test with extra routes.

import { createReadStream, promises as fs } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, relative, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

export const MIME_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.map': 'application/json; charset=utf-8',
};

function send(res, status, text, headers = {}) {
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store', ...headers });
  res.end(text);
}

function escapeHtml(s) {
  return s.replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
}

/// The .html pages under root (two folders deep), as paths relative to root with forward slashes.
export async function findPages(root, depth = 2) {
  const pages = [];
  async function walk(dir, level) {
    let entries;
    try {
      entries = await fs.readdir(dir, { withFileTypes: true });
    } catch {
      return;
    }
    for (const e of entries) {
      const full = join(dir, e.name);
      if (e.isFile() && e.name.endsWith('.html')) pages.push(relative(root, full).split(sep).join('/'));
      else if (e.isDirectory() && level < depth && !e.name.startsWith('.') && e.name !== 'CMakeFiles') await walk(full, level + 1);
    }
  }
  await walk(root, 0);
  return pages.sort();
}

/// Serves root. routes: { '/path': (req, res) => void } answered before files. Resolves to
/// { server, url, close() } once listening.
export async function startServer(root, { port = 8080, host = '127.0.0.1', routes = {}, fallbackPort = true } = {}) {
  const base = resolve(root);
  const server = createServer(async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') return send(res, 405, 'method not allowed', { Allow: 'GET, HEAD' });
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      return send(res, 400, 'bad request');
    }
    if (Object.prototype.hasOwnProperty.call(routes, pathname)) return routes[pathname](req, res);
    if (pathname.includes('\0')) return send(res, 400, 'bad request');
    const file = resolve(base, '.' + pathname);
    if (file !== base && !file.startsWith(base + sep)) return send(res, 403, 'forbidden');
    let stat;
    try {
      // realpath: a link inside the folder must not lead out of it.
      const real = await fs.realpath(file);
      const realBase = await fs.realpath(base);
      if (real !== realBase && !real.startsWith(realBase + sep)) return send(res, 403, 'forbidden');
      stat = await fs.stat(real);
    } catch {
      return send(res, 404, 'not found');
    }
    if (stat.isDirectory()) {
      if (!pathname.endsWith('/')) return send(res, 301, 'moved', { Location: pathname + '/' });
      const pages = await findPages(file);
      const items = pages.map((p) => `<li><a href="${escapeHtml(p)}">${escapeHtml(p)}</a></li>`).join('\n');
      const html = `<!doctype html><meta charset="utf-8"><title>Unpark builds</title><h1>Pages in ${escapeHtml(pathname)}</h1><ul>${items}</ul>`;
      return send(res, 200, html, { 'Content-Type': MIME_TYPES['.html'] });
    }
    res.writeHead(200, {
      'Content-Type': MIME_TYPES[extname(file).toLowerCase()] || 'application/octet-stream',
      'Content-Length': stat.size,
      'Cache-Control': 'no-store',
    });
    if (req.method === 'HEAD') return res.end();
    createReadStream(file).on('error', () => res.destroy()).pipe(res);
  });

  await new Promise((ok, fail) => {
    const tryListen = (p, fallback) => {
      const onError = (e) => {
        if (e.code === 'EADDRINUSE' && fallback) return tryListen(0, false);
        fail(e);
      };
      server.once('error', onError);
      server.listen(p, host, () => {
        server.off('error', onError);
        ok();
      });
    };
    tryListen(port, fallbackPort && port !== 0);
  });
  const address = server.address();
  const url = `http://${address.address}:${address.port}/`;
  return { server, url, close: () => new Promise((r) => server.close(r)) };
}

function parseArgs(argv) {
  const options = { root: 'build/web', port: 8080, host: '127.0.0.1' };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--port') options.port = Number(argv[++i]);
    else if (a === '--host') options.host = argv[++i];
    else if (a.startsWith('--')) throw new Error(`unknown option ${a}`);
    else options.root = a;
  }
  if (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535) throw new Error('--port wants 0..65535');
  return options;
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error(`serve.mjs: ${e.message}\nusage: node web/serve.mjs [FOLDER] [--port N] [--host ADDRESS]`);
    process.exit(2);
  }
  try {
    await fs.access(options.root);
  } catch {
    console.error(`serve.mjs: ${options.root} does not exist; build first: cmake --preset web && cmake --build --preset web`);
    process.exit(1);
  }
  const { url } = await startServer(options.root, options);
  const pages = await findPages(resolve(options.root));
  console.log(`serving ${resolve(options.root)} at ${url}`);
  for (const p of pages) console.log(`  ${url}${p}`);
  console.log('press Ctrl+C to stop');
}
