// What the page tests and the page benchmark share: the static folder served
// by python3's http.server, headless Chromium driven by playwright-core, and
// a reader of the screenshots' pixels.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { once } from 'node:events';
import path from 'node:path';
import zlib from 'node:zlib';

const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const webDir = process.env.KORV_WEB_DIR || path.join(source, 'build-wasm/web');
const nodeModules = process.env.KORV_NODE_MODULES || path.join(source, 'build-wasm/npm/node_modules');
const { chromium } = createRequire(path.join(nodeModules, 'index.js'))('playwright-core');

// Serves the folder on a free port of the loopback address; resolves to the
// server's process and its address.
export async function serve(dir = webDir) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                                   '--directory', dir], { stdio: ['ignore', 'pipe', 'ignore'] });
  // However this process ends, the server ends with it.
  process.on('exit', () => server.kill('SIGTERM'));
  let seen = '';
  for await (const chunk of server.stdout) {
    seen += chunk;
    const port = /port (\d+)/.exec(seen);
    if (port) return { server, base: `http://127.0.0.1:${port[1]}/` };
  }
  throw new Error('the file server did not start');
}

export async function stop(server) {
  if (server.exitCode !== null) return;
  server.kill('SIGTERM');
  await once(server, 'exit');
}

export function launch() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--autoplay-policy=no-user-gesture-required'],
  });
}

// A new page on the served folder, its run started: resolves once korv asks
// for the number of piles. requests collects every URL the page asks for.
export async function openPage(browser, base, requests = [], viewport = { width: 1100, height: 760 }) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 1 });
  const page = await context.newPage();
  page.on('request', (request) => requests.push(request.url()));
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error));
  await page.goto(base);
  await waitForScreen(page, (screen) => screen.includes('Piles: ?'));
  return page;
}

// The screen as its text rows (trailing blanks cut), as the page gives it to
// screen readers.
export async function screenRows(page) {
  const text = await page.evaluate(() => window.korvPage.screen());
  return text.split('\n');
}

// Waits until the screen's text passes the test; fails with the last screen.
export async function waitForScreen(page, test, timeout = 10000) {
  const deadline = Date.now() + timeout;
  let text = '';
  for (;;) {
    text = await page.evaluate(() => window.korvPage && window.korvPage.screen());
    if (text !== null && text !== undefined && test(text)) return text;
    if (Date.now() > deadline) throw new Error(`the screen did not come; it shows:\n${text}`);
    await page.waitForFunction((old) => window.korvPage && window.korvPage.screen() !== old,
                               text, { timeout: Math.max(1, deadline - Date.now()) }).catch(() => {});
  }
}

// Waits until korv waits for a key with none held (what it was sent is read).
export async function waitUntilIdle(page) {
  await page.waitForFunction(() => window.korvPage.waitingForKeys || window.korvPage.ended,
                             null, { timeout: 10000 });
}

export async function press(page, ...keys) {
  for (const key of keys) await page.keyboard.press(key);
}

// Types an answer and Enter.
export async function answer(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

// ---- Screenshots: an RGB(A) PNG of 8-bit channels as its pixels.
export function decodePng(png) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('an unexpected PNG form');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`PNG colour type ${body[9]}`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x += 1) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = left;
      else if (filter === 2) predictor = up;
      else if (filter === 3) predictor = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - corner);
        predictor = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      pixels[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

// How many pixels of each colour ("rrggbb") the image has.
export function colourCounts(image) {
  const counts = new Map();
  for (let i = 0; i < image.pixels.length; i += image.channels) {
    const hex = [0, 1, 2].map((c) => image.pixels[i + c].toString(16).padStart(2, '0')).join('');
    counts.set(hex, (counts.get(hex) || 0) + 1);
  }
  return counts;
}

// The screenshot of rows first to last (1-based) of the terminal, whole width.
export async function shootRows(page, first, last) {
  const box = await page.locator('#terminal .xterm-screen').boundingBox();
  const rowHeight = box.height / 25;
  const clip = { x: box.x, y: box.y + (first - 1) * rowHeight, width: box.width,
                 height: (last - first + 1) * rowHeight };
  return decodePng(await page.screenshot({ clip }));
}
