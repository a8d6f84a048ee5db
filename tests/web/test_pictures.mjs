// The package's pictures are lossless WebP that the page has the browser decode
// (web/picture_loader.js): each must come out as exactly the tree's PNG, bottom row first, the
// colours of partly and fully transparent pixels too.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { errorsIn, waitForRunning } from '../../web/testing.mjs';
import { PHONE, openGame, serveGame } from './test_e2e.mjs';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const SHOTS = join(repo, 'build', 'artifacts', 'web');

// A car seen from above (partly transparent edges), the splash's logo, a theme texture, a level
// image (read cell by cell by the game).
const PICTURES = ['CarImage/0', 'UI/Splash/Logo', 'Theme/1/1', 'Level/1'];

// The pixels of a WebP by dwebp (Debian's webp, which made them): top row first.
function dwebpPixels(file) {
  const pam = execFileSync('dwebp', ['-quiet', '-pam', file, '-o', '-'], { maxBuffer: 64 << 20 });
  const end = pam.indexOf('ENDHDR\n') + 7;
  const header = pam.subarray(0, end).toString();
  const width = Number(/WIDTH (\d+)/.exec(header)[1]);
  const height = Number(/HEIGHT (\d+)/.exec(header)[1]);
  return { width, height, pixels: pam.subarray(end) };
}

function bottomRowFirst({ width, height, pixels }) {
  const stride = width * 4;
  const out = Buffer.alloc(pixels.length);
  for (let y = 0; y < height; y++) pixels.copy(out, (height - 1 - y) * stride, y * stride, (y + 1) * stride);
  return out;
}

export const tests = [
  {
    name: 'pictures: the package holds them as WebP, and the page decodes each to the PNG\'s exact pixels',
    async run({ browser, build }) {
      const staged = join(build, 'game', 'unpark_assets');
      const server = await serveGame(build);
      const context = await browser.newContext(PHONE);
      try {
        const { page, log } = await openGame(context, server.url);
        await waitForRunning(page, { timeoutMs: 60000 });
        for (const name of PICTURES) {
          const webp = join(staged, `${name}.webp`);
          const png = readFileSync(join(repo, 'assets', `${name}.png`));
          const reference = dwebpPixels(webp);
          const header = Buffer.alloc(12);
          header.write('RGBA');
          header.writeUInt32LE(reference.width, 4);
          header.writeUInt32LE(reference.height, 8);
          const expected = Buffer.concat([header, bottomRowFirst(reference)]);
          // Both ways the page decodes: WebCodecs' image decoder where the browser has one (this
          // Chromium does), WebGL's upload and read back elsewhere. The page answers with each
          // decode's SHA-256 (the pictures themselves are megabytes).
          const digests = await page.evaluate(async ([a, b]) => {
            const hex = async (raw) => Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', raw)),
                                                  (x) => x.toString(16).padStart(2, '0')).join('');
            const out = {};
            for (const how of ['', 'webgl']) {
              const raw = await Promise.all([a, b].map((bytes) => Module.decodePicture(new Uint8Array(bytes), how)));
              out[how || 'the default way'] = await Promise.all(raw.map(hex));
            }
            return out;
          }, [Array.from(readFileSync(webp)), Array.from(png)]);
          const wanted = createHash('sha256').update(expected).digest('hex');
          for (const [way, [fromWebp, fromPng]] of Object.entries(digests)) {
            assert.equal(fromWebp, wanted, `${name} (${way}): the page's decode of the WebP`);
            assert.equal(fromPng, wanted, `${name} (${way}): the page's decode of the PNG`);
          }
        }
        assert.ok(await page.evaluate(() => typeof ImageDecoder === 'function'), 'this Chromium has no ImageDecoder: the default way went untested');
        // Every picture of the tree went into the package, as WebP (or PNG where that was smaller).
        const files = execFileSync('find', [staged, '-name', '*.png', '-o', '-name', '*.webp'], { encoding: 'utf8' });
        assert.ok(files.split('\n').filter((f) => f.endsWith('.webp')).length > 200, 'the package holds too few WebP pictures');
        await page.screenshot({ path: join(SHOTS, 'pictures-390x844.png') });
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
        await server.close();
      }
    },
  },
];
