// What the page tests and the page benchmarks share: the static folder served
// as a server of precompressed files serves it, headless Chromium (Debian's
// chromium) and Firefox (Debian's firefox-esr, over WebDriver BiDi) driven by
// puppeteer-core, and a reader of the screenshots' pixels.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { after, before } from 'node:test';
import path from 'node:path';
import zlib from 'node:zlib';

import { startServer, stopServer } from './static_server.mjs';

const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const webDir = process.env.KORV_WEB_DIR || path.join(source, 'build-wasm/web');
export const testModules = process.env.KORV_TEST_NODE_MODULES ||
  path.join(source, 'build-wasm/test-npm/node_modules');
export const requireTestModule = createRequire(path.join(testModules, 'index.js'));
const puppeteer = requireTestModule('puppeteer-core');

export const browsers = {
  chromium: process.env.CHROMIUM || '/usr/bin/chromium',
  firefox: process.env.FIREFOX || '/usr/bin/firefox-esr',
};

export async function serve(dir = webDir) {
  return startServer(dir);
}
export { startServer, stopServer };

// kind: 'chromium' or 'firefox'. A page may sound without a tap unless
// gestureForAudio is set; args are more command-line switches for Chromium.
export function launch(kind = 'chromium', { gestureForAudio = false, args = [], prefs = {} } = {}) {
  if (kind === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: browsers.firefox,
      headless: true,
      extraPrefsFirefox: {
        'media.autoplay.default': gestureForAudio ? 1 : 0,
        'media.autoplay.blocking_policy': 0,
        ...prefs,
      },
    });
  }
  return puppeteer.launch({
    executablePath: browsers.chromium,
    headless: true,
    // Root has no sandbox of its own here.
    args: ['--no-sandbox', '--hide-scrollbars',
           ...(gestureForAudio ? [] : ['--autoplay-policy=no-user-gesture-required']), ...args],
  });
}

// The test file's server and Chromium, started before its tests and stopped
// after them; use(server, browser) is told them once they run.
export function serverAndBrowser(use) {
  let server;
  let browser;
  before(async () => {
    server = await serve();
    browser = await launch();
    use(server, browser);
  });
  after(async () => {
    await browser?.close();
    if (server) await stopServer(server);
  });
}

// A page in a context of its own (nothing cached, no service worker), with
// pageErrors collecting the errors thrown in it.
export async function newPage(browser, viewport = { width: 1100, height: 760 }) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ deviceScaleFactor: 1, ...viewport });
  page.pageErrors = [];
  page.on('pageerror', (error) => page.pageErrors.push(error));
  return page;
}

export async function closePage(page) {
  await page.browserContext().close();
}

// A new page on the served folder, its run started: resolves once korv asks
// for the number of piles.
export async function openPage(browser, base, viewport) {
  const page = await newPage(browser, viewport);
  await page.goto(base);
  await waitForScreen(page, (screen) => screen.includes('Piles: ?'));
  return page;
}

// Waits until the function, run in the page, gives a true value.
export async function waitFor(page, test, arg, timeout = 15000) {
  await page.waitForFunction(test, { timeout, polling: 20 }, arg);
}

// The screen as its text rows (trailing blanks cut), as the page gives it to
// screen readers.
export async function screenRows(page) {
  const text = await page.evaluate(() => window.korvPage.screen());
  return text.split('\n');
}

// Waits until the screen's text passes the test; fails with the last screen.
export async function waitForScreen(page, test, timeout = 15000) {
  const deadline = Date.now() + timeout;
  let text = '';
  for (;;) {
    text = await page.evaluate(() => window.korvPage && window.korvPage.screen());
    if (text !== null && text !== undefined && test(text)) return text;
    if (Date.now() > deadline) throw new Error(`the screen did not come; it shows:\n${text}`);
    await page.waitForFunction((old) => window.korvPage && window.korvPage.screen() !== old,
                               { timeout: Math.max(1, deadline - Date.now()), polling: 20 }, text)
      .catch(() => {});
  }
}

// Waits until korv waits for a key with none held (what it was sent is read)
// and what it drew is on the terminal and in the screen's text.
export async function waitUntilIdle(page) {
  await waitFor(page, () => window.korvPage.idle || window.korvPage.ended);
}

// Waits for a failed load; what the page then shows and offers.
export async function loadFailure(page) {
  await waitFor(page, () => window.korvPage.loadFailure !== null);
  return page.evaluate(() => ({
    message: window.korvPage.loadFailure,
    shown: document.getElementById('loading-text').textContent,
    retry: !document.getElementById('retry').hidden,
    restart: getComputedStyle(document.getElementById('restart')).visibility,
    keysDisabled: [...document.querySelectorAll('[data-key]')].every((button) => button.disabled),
  }));
}

// Ends the run the quickest way: Ctrl-C, then a key for the key wait.
export async function endRun(page, key = 'x') {
  await press(page, 'Control+c');
  await waitForScreen(page, (s) => s.includes('Hit any key to return to system'));
  await waitUntilIdle(page);
  await press(page, key);
  await waitFor(page, () => window.korvPage.ended);
}

// Types a position, its count and each pile, and waits for the advice.
export async function enterPosition(page, piles) {
  await answer(page, String(piles.length));
  for (const pile of piles) {
    await waitForScreen(page, (s) => s.trimEnd().endsWith('?'));
    await answer(page, String(pile));
  }
  await waitForScreen(page, (s) => s.includes('Press 1 to stop?'));
}

// Presses keys, each a name or modifiers and a name joined by "+" ("Control+t").
export async function press(page, ...keys) {
  for (const key of keys) {
    const parts = key === '+' ? ['+'] : key.split('+');
    const name = parts.pop();
    for (const modifier of parts) await page.keyboard.down(modifier);
    await page.keyboard.press(name);
    for (const modifier of parts.reverse()) await page.keyboard.up(modifier);
  }
}

// Types an answer and Enter.
export async function answer(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

// axe-core's WCAG A and AA violations on the page as it is now.
export async function axeViolations(page) {
  const axeSource = fs.readFileSync(requireTestModule.resolve('axe-core/axe.min.js'), 'utf8');
  await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const result = await window.axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] },
    });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`);
  });
}

// The id of the focused element, or its class when it has none.
export function focused(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    return element ? element.id || element.className : null;
  });
}

export function inTerminal(page) {
  return page.evaluate(() => document.activeElement.closest('#terminal') !== null);
}

// ---- Screenshots: an RGB(A) PNG of 8-bit channels as its pixels.
export function decodePng(png) {
  png = Buffer.from(png);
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

// The box of an element in CSS pixels of the viewport.
export async function boxOf(page, selector) {
  return page.evaluate((wanted) => {
    const rect = document.querySelector(wanted).getBoundingClientRect();
    return { x: rect.x, y: rect.y, width: rect.width, height: rect.height };
  }, selector);
}

// The screenshot of rows first to last (1-based) of the terminal, whole width.
export async function shootRows(page, first, last) {
  const box = await boxOf(page, '#terminal .xterm-screen');
  const rowHeight = box.height / 25;
  const clip = { x: box.x, y: box.y + (first - 1) * rowHeight, width: box.width,
                 height: (last - first + 1) * rowHeight };
  return decodePng(await page.screenshot({ clip }));
}

// A phone held upright, with touch.
export const kPhone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export async function tap(page, selector) {
  const box = await boxOf(page, selector);
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// Taps a key of the key bar; resolves once the page has taken it (the click
// comes after the touch ends).
export async function keyBar(page, key) {
  const presses = await page.evaluate(() => window.korvPage.keyBarPresses);
  await tap(page, `button[data-key="${key}"]`);
  await waitFor(page, (n) => window.korvPage.keyBarPresses > n, presses);
}

// Two animation frames: what was drawn is on the screen.
export function settle(page) {
  return page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}
