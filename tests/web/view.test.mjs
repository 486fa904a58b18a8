// What the visitor sees of the screen, in headless Chromium and in Firefox:
// the last screen stays in view at the end and after "Start again" at the
// sizes of laptops' windows, its text can be selected and copied (and
// Ctrl-C stays korv's break), a print shows it whole and dark on light (read
// from the print media in Chromium, from the printed PDF in Firefox), an Esc
// key followed at once by another key loses neither, and in forced colours
// the cursor's two shapes stay apart, still where motion is reduced.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import zlib from 'node:zlib';

import {
  answer, closePage, decodePng, inTerminal, launch, newPage, openPage, press, serve, settle,
  stopServer, waitFor, waitForScreen, waitUntilIdle,
} from './harness.mjs';

let server;
before(async () => { server = await serve(); });
after(async () => { if (server) await stopServer(server); });

// The window sizes of laptops and desktops, browser bars taken off.
const kWindows = [[1366, 657], [1280, 720], [1536, 730], [1440, 789], [1100, 760], [1920, 969]];
const kAdvice = "From pile  1  remove  2  matches. ----I'm winning.....";

async function winningTurn(page) {
  await answer(page, '3');
  for (const pile of ['3', '4', '5']) {
    await waitForScreen(page, (s) => s.trimEnd().endsWith('?'));
    await answer(page, pile);
  }
  await waitForScreen(page, (s) => s.includes('Press 1 to stop?'));
  await waitUntilIdle(page);
}

// The page's scroll and where the terminal's first row is in the viewport.
function view(page) {
  return page.evaluate(() => {
    const row = document.querySelector('#terminal .xterm-rows > div').getBoundingClientRect();
    return { scrollY: Math.round(scrollY), top: row.top, bottom: row.bottom, height: innerHeight };
  });
}

// Collects what each copy put on the clipboard, after the page's own handlers.
function watchCopies(page) {
  return page.evaluate(() => {
    window.copiedTexts = [];
    window.addEventListener('copy', (event) => {
      window.copiedTexts.push(event.clipboardData.getData('text/plain'));
    });
  });
}

// Drags the mouse over the first row's cells from..to (0-based columns).
async function selectFirstRow(page, from, to) {
  const cell = await page.evaluate(() => {
    const screen = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
    const row = document.querySelector('#terminal .xterm-rows > div').getBoundingClientRect();
    return { x: screen.left, y: row.top + row.height / 2,
             width: screen.width / window.korvPage.columns };
  });
  await page.mouse.move(cell.x + (from + 0.2) * cell.width, cell.y);
  await page.mouse.down();
  await page.mouse.move(cell.x + (to + 0.5) * cell.width, cell.y, { steps: 5 });
  await page.mouse.move(cell.x + (to + 0.8) * cell.width, cell.y);
  await page.mouse.up();
}

// The lines of text of a PDF that Firefox prints (its text is kept as
// strings of the font's own characters), each with the fill colour it is
// drawn in; the page's white comes first as a filled rectangle.
function printedText(pdf) {
  const lines = [];
  const streams = pdf.toString('latin1').matchAll(/stream\r?\n([\s\S]*?)\r?\nendstream/g);
  for (const [, body] of streams) {
    let content;
    try {
      content = zlib.inflateSync(Buffer.from(body, 'latin1')).toString('latin1');
    } catch (error) {
      continue;  // an image or a font
    }
    let colour = [0, 0, 0];
    let line = null;
    const operations = /([\d.]+) ([\d.]+) ([\d.]+) rg|\[((?:\\.|[^\]])*)\]\s*TJ|\(((?:\\.|[^\\)])*)\)\s*Tj|\b(Td|TD|Tm|T\*|ET)\b/g;
    for (const m of content.matchAll(operations)) {
      if (m[1] !== undefined) {
        colour = [m[1], m[2], m[3]].map(Number);
      } else if (m[6] !== undefined) {
        line = null;
      } else {
        if (!line) lines.push(line = { text: '', colour });
        const strings = m[4] !== undefined ? [...m[4].matchAll(/\(((?:\\.|[^\\)])*)\)/g)].map((s) => s[1]) : [m[5]];
        line.text += strings.join('').replace(/\\(.)/g, '$1');
      }
    }
  }
  return lines;
}

for (const kind of ['chromium', 'firefox']) {
  describe(`the screen in view and copied, in ${kind}`, () => {
    let browser;
    before(async () => { browser = await launch(kind); });
    after(async () => { await browser?.close(); });

    for (const [width, height] of kWindows) {
      test(`${width} by ${height}: the end and "Start again" leave the screen where it is`, async () => {
        const page = await openPage(browser, server.base, { width, height });
        await winningTurn(page);
        const playing = await view(page);
        assert.ok(playing.top >= 0 && playing.bottom <= playing.height, 'the advice is in view');
        await answer(page, '1');
        await waitFor(page, () => window.korvPage.ended);
        await settle(page);
        assert.deepEqual(await view(page), playing, 'the end scrolls nothing');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'restart');
        // "Start again" from the keyboard, where the focus is.
        await press(page, 'Enter');
        await waitForScreen(page, (s) => s === 'Piles: ?');
        await waitUntilIdle(page);
        await settle(page);
        assert.deepEqual(await view(page), playing, 'the new run scrolls nothing');
        await page.keyboard.type('2');
        await waitForScreen(page, (s) => s === 'Piles: ? 2');
        await settle(page);
        assert.deepEqual(await view(page), playing, 'typing scrolls nothing');
        await closePage(page);
      });
    }

    test('after the end the last screen can be selected and copied', async () => {
      const page = await openPage(browser, server.base);
      await winningTurn(page);
      await answer(page, '1');
      await waitFor(page, () => window.korvPage.ended);
      await watchCopies(page);
      await selectFirstRow(page, 0, kAdvice.length - 1);
      await page.evaluate(() => document.execCommand('copy'));
      await waitFor(page, () => window.copiedTexts.length > 0);
      assert.equal((await page.evaluate(() => window.copiedTexts))[0].trimEnd(), kAdvice);
      await closePage(page);
    });

    test('during a run the browser\'s copy and Ctrl-Shift-C copy a selection; Ctrl-C is the break', async () => {
      const page = await openPage(browser, server.base);
      await watchCopies(page);
      await selectFirstRow(page, 0, 5);
      // The browser's own copy (its menu), with the terminal's focus.
      await page.evaluate(() => document.execCommand('copy'));
      await waitFor(page, () => window.copiedTexts.length === 1);
      await selectFirstRow(page, 0, 5);
      await press(page, 'Control+Shift+C');
      await waitFor(page, () => window.korvPage.copied.length === 1);
      const copied = await page.evaluate(() => [...window.copiedTexts, ...window.korvPage.copied]);
      assert.deepEqual(copied, ['Piles:', 'Piles:']);
      await waitUntilIdle(page);
      assert.equal(await page.evaluate(() => window.korvPage.screen()), 'Piles: ?', 'korv took no key');
      // Ctrl-C with the selection still there: korv's break.
      await press(page, 'Control+c');
      await waitForScreen(page, (s) => s.includes('*Break*'));
      await closePage(page);
    });

    test('Esc and a key at once: the line is erased and the key typed, with no beep', async () => {
      const page = await openPage(browser, server.base);
      await page.keyboard.type('45');
      await waitForScreen(page, (s) => s === 'Piles: ? 45');
      await waitUntilIdle(page);
      const beeps = await page.evaluate(() => window.korvPage.beeps);
      // Sent together: the second key comes before korv has read the first.
      await Promise.all([page.keyboard.press('Escape'), page.keyboard.press('7')]);
      await waitForScreen(page, (s) => s === 'Piles: ? 7');
      await waitUntilIdle(page);
      assert.equal(await page.evaluate(() => window.korvPage.screen()), 'Piles: ? 7');
      await Promise.all([page.keyboard.press('Escape'), page.keyboard.press('Escape'),
                         page.keyboard.press('8')]);
      await waitForScreen(page, (s) => s === 'Piles: ? 8');
      assert.equal(await page.evaluate(() => window.korvPage.beeps), beeps, 'no beep');
      await closePage(page);
    });

    test('a print shows the whole screen, dark on light, without the keys', async () => {
      const page = await openPage(browser, server.base);
      await winningTurn(page);
      if (kind === 'firefox') {
        // Firefox's driver cannot show the print media: its printed PDF is read instead.
        const printed = printedText(await page.pdf());
        const advice = printed.find((line) => line.text === kAdvice);
        assert.ok(advice, `the advice is printed:\n${printed.map((line) => line.text).join('\n')}`);
        assert.deepEqual(advice.colour, [0, 0, 0], 'in black');
        assert.ok(printed.some((line) => line.text === 'Press 1 to stop?'));
        assert.ok(!printed.some((line) => /Bksp|Ctrl T|Mute the beep/.test(line.text)), 'no keys, no buttons');
        await closePage(page);
        return;
      }
      await page.emulateMediaType('print');
      const printed = await page.evaluate(() => {
        const shown = (selector) => {
          const element = document.querySelector(selector);
          return getComputedStyle(element).display !== 'none' && element.getBoundingClientRect().height > 1;
        };
        const text = document.getElementById('screen-text');
        const box = text.getBoundingClientRect();
        return {
          text: text.innerText,
          whole: text.scrollWidth <= text.clientWidth + 1 && box.height >= 4 * parseFloat(getComputedStyle(text).lineHeight) - 1,
          colour: getComputedStyle(text).color,
          background: getComputedStyle(document.body).backgroundColor,
          keys: shown('.key-bar'),
          terminal: shown('#terminal-box'),
        };
      });
      assert.equal(printed.text.split('\n')[0], kAdvice);
      assert.ok(printed.text.includes('Press 1 to stop?'));
      assert.equal(printed.whole, true, 'every row whole');
      assert.deepEqual([printed.colour, printed.background], ['rgb(0, 0, 0)', 'rgb(255, 255, 255)']);
      assert.deepEqual([printed.keys, printed.terminal], [false, false]);
      await closePage(page);
    });
  });
}

// Forced colours and reduced motion: Chromium's media emulation, Firefox's settings.
const kForcedColours = [
  ['chromium', {}],
  ['firefox', { prefs: { 'browser.display.document_color_use': 2, 'ui.prefersReducedMotion': 1 } }],
];
for (const [kind, settings] of kForcedColours) {
    test(`${kind} in forced colours: the underline and the block cursor keep their shapes; reduced motion stops the blink`, async () => {
      const browser = await launch(kind, settings);
      const page = await newPage(browser);
      if (kind === 'chromium') {
        await page.emulateMediaFeatures([{ name: 'forced-colors', value: 'active' },
                                         { name: 'prefers-reduced-motion', value: 'reduce' }]);
      }
      await page.goto(server.base);
      await waitForScreen(page, (s) => s.includes('Piles: ?'));
      await waitUntilIdle(page);
      assert.equal(await inTerminal(page), true);
      // The rows of the cursor's cell that are inked: not the colour of the
      // empty cell beside it.
      const inkedRows = async () => {
        await settle(page);
        const cell = await page.evaluate(() => {
          const cursor = document.querySelector('#terminal .xterm-cursor').getBoundingClientRect();
          return { x: cursor.x, y: cursor.y, width: cursor.width, height: cursor.height };
        });
        const image = decodePng(await page.screenshot({ clip: { ...cell, width: cell.width * 3 } }));
        const stride = image.width * image.channels;
        const pixel = (x, y) => [0, 1, 2].map((c) => image.pixels[y * stride + x * image.channels + c]);
        const empty = pixel(image.width - 2, Math.floor(image.height / 2));
        const cellPixels = Math.floor(image.width / 3);
        let inked = 0;
        for (let y = 0; y < image.height; y += 1) {
          let differing = 0;
          for (let x = 1; x < cellPixels - 1; x += 1) {
            if (pixel(x, y).some((value, c) => Math.abs(value - empty[c]) > 48)) differing += 1;
          }
          if (differing > (cellPixels - 2) / 2) inked += 1;
        }
        return { inked, rows: image.height };
      };
      const blinking = () => page.evaluate(() => [...document.querySelectorAll('#terminal .xterm-cursor')]
        .filter((cursor) => getComputedStyle(cursor).animationName !== 'none').length);
      assert.equal(await blinking(), 0, 'no blinking cursor');
      const underline = await inkedRows();
      await press(page, 'Insert');
      await waitFor(page, () => document.querySelector('#terminal .xterm-cursor-block'));
      const block = await inkedRows();
      assert.ok(underline.inked >= 1 && underline.inked <= underline.rows / 4,
                `the underline inks ${underline.inked} of ${underline.rows} rows`);
      assert.ok(block.inked >= block.rows * 3 / 4, `the block inks ${block.inked} of ${block.rows} rows`);
      assert.equal(await blinking(), 0);
      await closePage(page);
      await browser.close();
    });
}
