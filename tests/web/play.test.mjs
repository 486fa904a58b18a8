// Playing korv in the page, in headless Chromium and in Firefox alike: the
// turns, the line editor's keys, the cursor, the beep, Ctrl-C with its key
// wait, and the colours read from the screenshots' pixels; and the page of a
// browser without WebAssembly.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  answer, closePage, colourCounts, enterPosition, inTerminal, launch, loadFailure, newPage, openPage,
  press, screenRows, serve, settle, shootRows, stopServer, waitFor, waitForScreen, waitUntilIdle,
} from './harness.mjs';

let server;
before(async () => { server = await serve(); });
after(async () => { if (server) await stopServer(server); });

// The row of the screen that holds the text, 1-based.
async function rowOf(page, text) {
  const rows = await screenRows(page);
  const index = rows.findIndex((row) => row.includes(text));
  assert.ok(index >= 0, `no row holds ${text}:\n${rows.join('\n')}`);
  return index + 1;
}

// Exact colours of a row's pixels: the background black around the glyphs,
// the glyphs' full cover in the text colour, and every other pixel a blend
// of the two (the glyphs' smoothed edges), so no other colour is there.
function assertColours(image, text) {
  const counts = colourCounts(image);
  const total = image.width * image.height;
  assert.ok(counts.get('000000') > total / 2, 'the background is 000000');
  assert.ok((counts.get(text) || 0) >= 20, `the text is ${text}`);
  const full = [0, 2, 4].map((at) => parseInt(text.slice(at, at + 2), 16));
  for (const [colour] of counts) {
    const channels = [0, 2, 4].map((at) => parseInt(colour.slice(at, at + 2), 16));
    const cover = channels[0] / full[0];
    const blend = full.every((value, c) => Math.abs(channels[c] - cover * value) <= 2);
    assert.ok(blend, `${colour} is no blend of 000000 and ${text}`);
  }
}

// Each step: the keys, then the answer as the screen shows it.
const kEditSteps = [
  [['1', '2'], '12'],
  [['Home', '3'], '32'],               // overwrite at the start
  [['Insert', '4'], '342'],            // insert mode: the rest moves right
  [['Home', 'Delete'], '42'],          // Home leaves insert mode; Del under the cursor
  [['End', 'Backspace'], '4'],
  [[' ', '5', '6', 'Control+ArrowLeft', '7'], '4 76'],  // a word left, then overwrite
  [['Tab', '8'], '4 7     8'],         // blanks to the next multiple of 8, over the 6
  [['Home', 'Control+ArrowRight', '1'], '4 1     8'],  // a word right
  [['ArrowLeft', 'ArrowLeft', '2'], '421     8'],
  [['Escape'], ''],                    // the whole line erased
];

for (const kind of ['chromium', 'firefox']) {
  describe(`playing in ${kind}`, () => {
    let browser;
    before(async () => { browser = await launch(kind); });
    after(async () => { await browser?.close(); });

    test('a winning turn: the move for piles 3, 4, 5', async () => {
      const page = await openPage(browser, server.base);
      await answer(page, '3');
      await waitForScreen(page, (s) => s.includes('How many matches, pile 1 should have?'));
      await answer(page, '3');
      await answer(page, '4');
      await answer(page, '5');
      const screen = await waitForScreen(page, (s) => s.includes('Press 1 to stop?'));
      assert.deepEqual(screen.split('\n'), [
        "From pile  1  remove  2  matches. ----I'm winning.....", '', '', 'Press 1 to stop?',
      ]);
      assert.deepEqual(page.pageErrors, []);
      await closePage(page);
    });

    test('a losing turn, then the stop answer ends the run and the page offers a new one', async () => {
      const page = await openPage(browser, server.base);
      await enterPosition(page, [1, 2, 3]);
      assert.equal(await rowOf(page, "From pile  1  remove  1  matches. ----I'm losing....."), 1);
      await answer(page, '1');
      await waitFor(page, () => window.korvPage.ended);
      assert.equal(await page.evaluate(() => window.korvPage.exitStatus), 0);
      assert.match(await page.$eval('#status', (e) => e.textContent), /korv has ended/);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'restart');
      await closePage(page);
    });

    test('an answer that is not a number is refused and asked again', async () => {
      const page = await openPage(browser, server.base);
      await answer(page, 'x');
      await waitForScreen(page, (s) => s.includes('Redo from start'));
      await waitUntilIdle(page);
      assert.deepEqual(await screenRows(page), ['Piles: ? x', '', 'Redo from start', 'Piles: ?']);
      await closePage(page);
    });

    test('the line editor keys edit the answer on the screen as typed', async () => {
      const page = await openPage(browser, server.base);
      for (const [keys, shown] of kEditSteps) {
        await press(page, ...keys);
        await waitUntilIdle(page);
        assert.equal((await screenRows(page))[0], `Piles: ? ${shown}`.trimEnd(), `after ${keys.join(' ')}`);
      }
      await answer(page, '2');
      await waitForScreen(page, (s) => s.includes('How many matches, pile 1 should have?'));
      await closePage(page);
    });

    test('the cursor is an underline, and a block in insert mode', async () => {
      const page = await openPage(browser, server.base);
      await waitFor(page, () => document.querySelector('#terminal .xterm-cursor-underline'));
      await press(page, 'Insert');
      await waitFor(page, () => document.querySelector('#terminal .xterm-cursor-block'));
      await press(page, 'Insert');
      await waitFor(page, () => document.querySelector('#terminal .xterm-cursor-underline'));
      await closePage(page);
    });

    test('Ctrl-T shows the function-key line and hides it again, as does the key bar', async () => {
      const page = await openPage(browser, server.base);
      const labels = Array.from({ length: 10 }, (_, i) => String(i + 1).padEnd(8)).join('').trimEnd();
      await press(page, 'Control+t');
      const shown = await waitForScreen(page, (s) => s.split('\n').length === 25);
      assert.equal(shown.split('\n')[24], labels);
      await press(page, 'Control+t');
      await waitForScreen(page, (s) => s.split('\n').length === 1);
      await page.click('button[data-key="ctrl-t"]');
      await waitForScreen(page, (s) => s.split('\n')[24] === labels);
      assert.equal(await inTerminal(page), true);
      await closePage(page);
    });

    test('Ctrl-W goes to korv and enters its character; Up beeps, muted or not', async () => {
      const page = await openPage(browser, server.base);
      await press(page, 'Control+w');
      await waitForScreen(page, (s) => s.startsWith('Piles: ? \u21a8'));
      // Drawn in the page's own font, which has the PC's symbols.
      const font = await page.evaluate(() => {
        const context = document.createElement('canvas').getContext('2d');
        context.font = '20px "Korv Mono"';
        return {
          loaded: [...document.fonts].some((face) => face.family.replace(/"/g, '') === 'Korv Mono' &&
                                                     face.status === 'loaded'),
          symbols: context.measureText('\u21a8\u2592\u2554\u263a').width,
          letters: context.measureText('MMMM').width,
        };
      });
      assert.equal(font.loaded, true);
      assert.equal(font.symbols, font.letters);
      const before = await page.evaluate(() => ({ beeps: window.korvPage.beeps, tones: window.korvPage.tones }));
      await press(page, 'ArrowUp');
      await waitFor(page, (n) => window.korvPage.beeps === n + 1, before.beeps);
      assert.equal(await page.evaluate(() => window.korvPage.tones), before.tones + 1);
      await page.click('#mute');
      assert.equal(await inTerminal(page), true, 'the mute box gives the keys back to the terminal');
      await press(page, 'ArrowDown');
      await waitFor(page, (n) => window.korvPage.beeps === n + 2, before.beeps);
      assert.equal(await page.evaluate(() => window.korvPage.tones), before.tones + 1);
      await closePage(page);
    });

    test('Ctrl-C: *Break* after the typed text, the key wait, then a new run', async () => {
      const page = await openPage(browser, server.base);
      await page.keyboard.type('12');
      // The key typed with the break is discarded: the wait wants a new one.
      await press(page, 'Control+c', 'z');
      await waitForScreen(page, (s) => s.includes('Hit any key to return to system'));
      await waitUntilIdle(page);
      assert.deepEqual(await screenRows(page), ['Piles: ? 12*Break*', 'Hit any key to return to system']);
      assert.equal(await page.evaluate(() => window.korvPage.ended), false);
      await press(page, 'Control+c');
      await waitFor(page, () => window.korvPage.ended);
      assert.equal(await page.evaluate(() => window.korvPage.exitStatus), 0);
      assert.match(await page.$eval('#status', (e) => e.textContent), /korv has ended/);

      await page.click('#restart');
      await waitForScreen(page, (s) => s === 'Piles: ?');
      assert.equal(await page.evaluate(() => window.korvPage.runs), 2);
      await answer(page, '1');
      await waitForScreen(page, (s) => s.includes('How many matches, pile 1 should have?'));
      await closePage(page);
    });

    test('black background, white questions, yellow advice', async () => {
      const page = await openPage(browser, server.base);
      await answer(page, '3');
      await waitForScreen(page, (s) => s.includes('How many matches, pile 1 should have?'));
      await waitUntilIdle(page);
      await settle(page);
      assertColours(await shootRows(page, 2, 2), 'ffffff');
      const empty = colourCounts(await shootRows(page, 10, 12));
      assert.deepEqual([...empty.keys()], ['000000']);

      await answer(page, '3');
      await answer(page, '4');
      await answer(page, '5');
      await waitForScreen(page, (s) => s.includes('Press 1 to stop?'));
      await waitUntilIdle(page);
      await settle(page);
      assertColours(await shootRows(page, 1, 1), 'ffff55');
      await closePage(page);
    });
  });
}

// Each browser with WebAssembly switched off: a mode without a compiler, a setting.
const kNoWebAssembly = [
  ['chromium', { args: ['--js-flags=--jitless'] }],
  ['firefox', { prefs: { 'javascript.options.wasm': false } }],
];
for (const [kind, settings] of kNoWebAssembly) {
  test(`${kind} without WebAssembly: the page says so and offers nothing that cannot work`, async () => {
    const browser = await launch(kind, settings);
    try {
      const page = await newPage(browser);
      await page.goto(server.base);
      const failure = await loadFailure(page);
      assert.match(failure.message, /This browser runs no WebAssembly/);
      assert.equal(failure.retry, false);
      assert.equal(failure.restart, 'hidden');
      assert.equal(failure.keysDisabled, true);
      await closePage(page);
    } finally {
      await browser.close();
    }
  });
}
