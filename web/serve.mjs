// A small static file server for the web build, for development and the browser tests.
// Node's own http module only; it listens on 127.0.0.1 and serves one folder, nothing above it.
//
//   node web/serve.mjs [FOLDER] [--app SUBFOLDER] [--port N] [--host ADDRESS]
//
// FOLDER defaults to build/web. Port 8080 unless taken, then any free one; the address is printed.
// --app serves one release and nothing else: the files web/release.mjs listed in SUBFOLDER's
// release.json answer at / (its index.html at / itself); every other path, the build system's
// files beside them included, is a 404. ./play --web serves the game that way.
// Without --app the whole folder is served (the samples, the browser tests): a folder with an
// index.html is answered with it; other folders list their pages.
// A file with a precompressed copy beside it (FILE.br, FILE.gz, as web/release.mjs writes them) is
// answered with the copy when the request accepts that encoding, as a real host would.
// A request never stops the server: bad input is a 400, a fault while answering a 500.
// Import startServer() to run it inside a test with extra routes.

import { createReadStream, promises as fs } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, posix, relative, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

export const MIME_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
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

// The file or folder for pathname under base, never outside it: { real, stat, realBase }, or { status }.
async function locate(base, pathname) {
  const file = resolve(base, '.' + pathname);
  if (file !== base && !file.startsWith(base + sep)) return { status: 403 };
  try {
    // realpath: a link inside the folder must not lead out of it.
    const real = await fs.realpath(file);
    const realBase = await fs.realpath(base);
    if (real !== realBase && !real.startsWith(realBase + sep)) return { status: 403 };
    return { real, stat: await fs.stat(real), realBase };
  } catch {
    return { status: 404 };
  }
}

// The path of a request target as sent (still encoded, no query), or null.
function targetPath(target) {
  if (typeof target !== 'string') return null;
  // The absolute form (what a proxy is sent) names its path too.
  if (/^https?:\/\//i.test(target)) {
    try {
      target = new URL(target).pathname;
    } catch {
      return null;
    }
  }
  return target.startsWith('/') ? target.split(/[?#]/, 1)[0] : null;
}

/// The request target's path, decoded and normalised ('/'-rooted, no '.', '..' or empty
/// segments): { pathname, climbs } where climbs tells that its '..' went above the root; or null
/// when it is not a path this server can answer (400).
export function requestPath(target) {
  const path = targetPath(target);
  if (path === null) return null;
  let decoded;
  try {
    decoded = decodeURIComponent(path);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const relative = posix.normalize('.' + decoded);
  return { pathname: posix.normalize(decoded), climbs: relative === '..' || relative.startsWith('../') };
}

/// A normalised path as a Location: every segment percent-encoded, so the header holds only
/// ASCII and the target is a path of this site (one leading slash, never '//' or '/\\').
export function encodePath(pathname) {
  return pathname.split('/').map(encodeURIComponent).join('/');
}

// Precompressed copies, by preference.
const ENCODINGS = [
  { name: 'br', suffix: '.br' },
  { name: 'gzip', suffix: '.gz' },
];

/// The encoding of available (names, in order of preference) that the Accept-Encoding header
/// allows with the highest weight, or null for the file as it is. A name missing from the header
/// is allowed only through '*'; 'q=0' refuses.
export function chooseEncoding(header, available) {
  if (typeof header !== 'string' || !header) return null;
  const weights = new Map();
  for (const part of header.split(',')) {
    const [name, ...params] = part.split(';').map((t) => t.trim().toLowerCase());
    if (!name) continue;
    let weight = 1;
    for (const p of params) {
      const m = /^q\s*=\s*(.*)$/.exec(p);
      if (m) weight = Number(m[1]);
    }
    weights.set(name, Number.isFinite(weight) ? weight : 0);
  }
  let best = null;
  let bestWeight = 0;
  for (const name of available) {
    const weight = weights.has(name) ? weights.get(name) : weights.has('*') ? weights.get('*') : 0;
    if (weight > bestWeight) {
      best = name;
      bestWeight = weight;
    }
  }
  return best;
}

// The precompressed copies of real: { name, real, stat } for each that is a file inside the
// served folder and not older than real (a copy older than its file is stale).
async function compressedCopies(real, stat, realBase) {
  const copies = [];
  for (const e of ENCODINGS) {
    try {
      const copy = await fs.realpath(real + e.suffix);
      if (!copy.startsWith(realBase + sep)) continue;
      const copyStat = await fs.stat(copy);
      if (copyStat.isFile() && copyStat.mtimeMs >= stat.mtimeMs) copies.push({ name: e.name, real: copy, stat: copyStat });
    } catch {
      // no such copy
    }
  }
  return copies;
}

async function isFile(path) {
  try {
    return (await fs.stat(path)).isFile();
  } catch {
    return false;
  }
}

/// The names of the files of the release in folder (web/release.mjs lists them in its
/// release.json), or null when there is no readable list.
export async function releaseFiles(folder) {
  try {
    const list = JSON.parse(await fs.readFile(join(folder, 'release.json'), 'utf8'));
    if (!Array.isArray(list.files)) return null;
    // Plain names only: the list is read as paths inside the folder.
    return new Set(list.files.filter((f) => typeof f === 'string' && /^[A-Za-z0-9._-]+$/.test(f) && !f.startsWith('.')));
  } catch {
    return null;
  }
}

// The release file that pathname asks for under appBase (its index.html at /), or { status }.
async function locateRelease(appBase, pathname) {
  const files = await releaseFiles(appBase);
  const name = pathname === '/' ? 'index.html' : pathname.slice(1);
  if (!files || !files.has(name)) return { status: 404 };
  const found = await locate(appBase, '/' + name);
  return found.stat && found.stat.isFile() ? found : { status: 404 };
}

/// Serves root. routes: { '/path': (req, res) => void } answered before files. app: a folder
/// inside root whose release (and nothing else of root) answers at /. Resolves to
/// { server, url, close() } once listening.
export async function startServer(root, { port = 8080, host = '127.0.0.1', routes = {}, fallbackPort = true, app = null } = {}) {
  const base = resolve(root);
  const appBase = app ? resolve(base, app) : null;
  if (appBase && !appBase.startsWith(base + sep)) throw new Error(`--app ${app} is not inside ${root}`);
  const answer = async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') return send(res, 405, 'method not allowed', { Allow: 'GET, HEAD' });
    const target = requestPath(req.url);
    if (target === null) return send(res, 400, 'bad request');
    if (target.climbs) return send(res, 403, 'forbidden');
    const { pathname } = target;
    if (Object.prototype.hasOwnProperty.call(routes, pathname)) return await routes[pathname](req, res);
    // A build folder holds the build system's files too (its cache, makefiles, objects): a site
    // made of one release serves what the release lists, never a file that happens to lie there.
    const found = appBase ? await locateRelease(appBase, pathname) : await locate(base, pathname);
    if (!found.stat) return send(res, found.status, found.status === 403 ? 'forbidden' : 'not found');
    let { real, stat } = found;
    if (stat.isDirectory()) {
      // A folder answers at its one canonical address (encoded, with its slash), so the
      // relative links of its page resolve inside it; the target is built from the normalised
      // path alone, never from the request's own text.
      const canonical = encodePath(pathname.endsWith('/') ? pathname : pathname + '/');
      if (targetPath(req.url) !== canonical) return send(res, 301, 'moved', { Location: canonical });
      if (await isFile(join(real, 'index.html'))) {
        real = join(real, 'index.html');
        stat = await fs.stat(real);
      } else {
        const pages = await findPages(real);
        const items = pages.map((p) => `<li><a href="${escapeHtml(p)}">${escapeHtml(p)}</a></li>`).join('\n');
        const html = `<!doctype html><meta charset="utf-8"><title>Unpark builds</title><h1>Pages in ${escapeHtml(pathname)}</h1><ul>${items}</ul>`;
        return send(res, 200, html, { 'Content-Type': MIME_TYPES['.html'] });
      }
    }
    const type = MIME_TYPES[extname(real).toLowerCase()] || 'application/octet-stream';
    const copies = await compressedCopies(real, stat, found.realBase);
    const encoding = chooseEncoding(req.headers['accept-encoding'], copies.map((c) => c.name));
    const copy = copies.find((c) => c.name === encoding);
    const served = copy ? copy.stat : stat;
    // Always fresh, but a file that has not changed costs a 304, not its bytes again: the game's
    // service worker asks for every file right after the page has loaded them. Each encoding is
    // its own representation, with its own tag.
    const etag = `"${served.size.toString(36)}-${Math.floor(served.mtimeMs).toString(36)}${copy ? '-' + copy.name : ''}"`;
    const headers = { 'Cache-Control': 'no-cache', ETag: etag };
    if (copies.length > 0) headers.Vary = 'Accept-Encoding';
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, headers);
      return res.end();
    }
    res.writeHead(200, {
      'Content-Type': type,
      'Content-Length': served.size,
      ...(copy ? { 'Content-Encoding': copy.name } : {}),
      ...headers,
    });
    if (req.method === 'HEAD') return res.end();
    createReadStream(copy ? copy.real : real).on('error', () => res.destroy()).pipe(res);
  };
  const server = createServer((req, res) => {
    answer(req, res).catch((e) => {
      console.error(`serve.mjs: ${req.method} ${JSON.stringify(String(req.url).slice(0, 200))}: ${e && e.message}`);
      if (res.headersSent) return res.destroy();
      try {
        send(res, 500, 'server error');
      } catch {
        res.destroy();
      }
    });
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
  const close = () => new Promise((r) => {
    server.close(r);
    // Idle keep-alive connections would hold close() open; a test that goes "offline" needs
    // the server really gone.
    if (server.closeAllConnections) server.closeAllConnections();
  });
  return { server, url, close };
}

function parseArgs(argv) {
  const options = { root: 'build/web', port: 8080, host: '127.0.0.1', app: null };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--port') options.port = Number(argv[++i]);
    else if (a === '--host') options.host = argv[++i];
    else if (a === '--app') options.app = argv[++i];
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
    console.error(`serve.mjs: ${e.message}\nusage: node web/serve.mjs [FOLDER] [--app SUBFOLDER] [--port N] [--host ADDRESS]`);
    process.exit(2);
  }
  try {
    await fs.access(options.root);
  } catch {
    console.error(`serve.mjs: ${options.root} does not exist; build first: cmake --preset web && cmake --build --preset web`);
    process.exit(1);
  }
  if (options.app && !(await releaseFiles(join(options.root, options.app)))) {
    console.error(`serve.mjs: ${join(options.root, options.app)} holds no release (release.json); build the game first`);
    process.exit(1);
  }
  let started;
  try {
    started = await startServer(options.root, options);
  } catch (e) {
    console.error(`serve.mjs: ${e.message}`);
    process.exit(1);
  }
  const { url } = started;
  if (options.app) {
    console.log(`Unpark is at ${url}`);
  } else {
    const pages = await findPages(resolve(options.root));
    console.log(`serving ${resolve(options.root)} at ${url}`);
    for (const p of pages) console.log(`  ${url}${p}`);
  }
  console.log('press Ctrl+C to stop');
}
