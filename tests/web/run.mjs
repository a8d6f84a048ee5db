// Runs the browser tests against a web build:
//
//   node tests/web/run.mjs [BUILD_DIR] [NAME_FILTER]
//
// BUILD_DIR defaults to build/web. Each tests/web/test_*.mjs exports `tests`, a list of
// { name, run(env) }; env holds { browser, url, build } (url: the server's address with the
// build folder at its root).
// One Chromium and one server serve every test, one test at a time. Screenshots go to
// build/artifacts/web/. Exits non-zero when a test fails.

import { mkdir, readdir } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { startServer } from '../../web/serve.mjs';
import { launchBrowser } from '../../web/testing.mjs';
import { testRoutes } from './routes.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const build = resolve(process.argv[2] || 'build/web');
const filter = process.argv[3] || '';

const files = (await readdir(here)).filter((f) => /^test_.*\.mjs$/.test(f)).sort();
const cases = [];
for (const f of files) {
  const mod = await import(pathToFileURL(join(here, f)).href);
  for (const t of mod.tests || []) {
    const name = `${f.replace(/\.mjs$/, '')}: ${t.name}`;
    if (name.includes(filter)) cases.push({ name, run: t.run });
  }
}

await mkdir(join(here, '..', '..', 'build', 'artifacts', 'web'), { recursive: true });
const server = await startServer(build, { port: 0, routes: testRoutes });
const browser = await launchBrowser();
let passed = 0;
let failed = 0;
const env = { browser, url: server.url, build };
for (const c of cases) {
  const started = Date.now();
  try {
    await c.run(env);
    passed++;
    console.log(`ok   ${c.name} (${Date.now() - started} ms)`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${c.name}\n     ${String(e && e.stack ? e.stack : e).split('\n').join('\n     ')}`);
  }
}
await browser.close();
await server.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
