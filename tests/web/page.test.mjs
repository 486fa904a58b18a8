// The page as its visitors meet it, in headless Chromium: the static folder
// and its compressed files, a phone with touch and the key bar, a window
// resized and full screen, a slow link, every way the loading can fail, the
// focus path, what a screen reader gets, axe-core's checks, forced colours,
// no JavaScript, the icons, and the offline copy with its update.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {
  answer, axeViolations, closePage, decodePng, endRun, focused, inTerminal, kPhone, keyBar, launch, loadFailure,
  newPage, openPage, press, tap,
  screenRows, settle, startServer, stopServer, waitFor, waitForScreen,
  serverAndBrowser, waitUntilIdle, webDir,
} from './harness.mjs';

const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
let browser;
let server;
serverAndBrowser((served, launched) => { server = served; browser = launched; });

// The python3 the build found, with the compressors the folder needs.
function buildPython() {
  const cache = fs.readFileSync(path.join(source, 'build-wasm/CMakeCache.txt'), 'utf8');
  return /^KORV_FONT_PYTHON:FILEPATH=(.*)$/m.exec(cache)[1];
}



describe('the static folder', () => {
  test('holds the page and its parts, each text file beside its .gz and .br', () => {
    const files = fs.readdirSync(webDir);
    const parts = ['index.html', 'page.js', 'korv.js', 'korv.wasm', 'xterm.js', 'sw.js',
                   'manifest.webmanifest'];
    for (const name of [...parts, 'korv-mono.woff2', 'favicon.ico', 'icon-192.png', 'icon-512.png']) {
      assert.ok(files.includes(name), `${name} is missing`);
    }
    for (const name of parts) {
      const bytes = fs.readFileSync(path.join(webDir, name));
      assert.deepEqual(zlib.gunzipSync(fs.readFileSync(path.join(webDir, `${name}.gz`))), bytes, name);
      assert.deepEqual(zlib.brotliDecompressSync(fs.readFileSync(path.join(webDir, `${name}.br`))), bytes, name);
    }
    const brotli = files.filter((name) => !/\.(gz|br)$/.test(name)).reduce((sum, name) => {
      const compressed = path.join(webDir, `${name}.br`);
      return sum + fs.statSync(fs.existsSync(compressed) ? compressed : path.join(webDir, name)).size;
    }, 0);
    assert.ok(brotli <= 300 * 1000, `${brotli} bytes with brotli`);
  });

  test('the page names the sizes of its downloads and its build, and the worker keeps every file', () => {
    const html = fs.readFileSync(path.join(webDir, 'index.html'), 'utf8');
    const sizes = JSON.parse(/id="part-sizes">(.*?)<\/script>/.exec(html)[1]);
    for (const name of ['xterm.js', 'korv.js', 'korv.wasm', 'korv-mono.woff2']) {
      assert.equal(sizes[name], fs.statSync(path.join(webDir, name)).size, name);
    }
    const worker = fs.readFileSync(path.join(webDir, 'sw.js'), 'utf8');
    const version = /const kVersion = '([0-9a-f]{16})';/.exec(worker)[1];
    assert.equal(/<html lang="en" data-build="(.*?)">/.exec(html)[1], version);
    // The page asks for its parts by their build, as the worker keeps them.
    for (const name of ['page.js', 'xterm.js', 'korv.js', 'korv.wasm', 'korv-mono.woff2']) {
      assert.ok(html.includes(`${name}?v=${version}`), `the page names ${name} with its build`);
    }
    assert.ok(!html.includes('@BUILD@'));
    const kept = JSON.parse(/const kFiles = (\[.*?\]);/.exec(worker)[1].replace(/'/g, '"'));
    const served = fs.readdirSync(webDir).filter((name) => !/\.(gz|br)$/.test(name) &&
                                                           !['sw.js', 'index.html'].includes(name));
    assert.deepEqual(kept.map((name) => name.replace(`?v=${version}`, '')).sort(), ['./', ...served].sort());
  });

  test('the page asks its own server for everything, each file once, compressed', async () => {
    const from = server.sent.length;
    const page = await openPage(browser, server.base);
    // What the page loads, before the offline copy is fetched.
    const sent = server.sent.slice(from, from + 6);
    assert.deepEqual(sent.map((file) => file.name).sort(),
                     ['index.html', 'korv-mono.woff2', 'korv.js', 'korv.wasm', 'page.js', 'xterm.js']);
    for (const file of sent.filter((f) => /\.(html|js|wasm)$/.test(f.name))) {
      assert.equal(file.encoding, 'br', `${file.name} is sent compressed`);
    }
    assert.deepEqual(page.pageErrors, []);
    await closePage(page);
  });

  test('a plain static server (python3 -m http.server) serves it as well', async () => {
    const python = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                                     '--directory', webDir], { stdio: ['ignore', 'pipe', 'ignore'] });
    const exited = once(python, 'exit');
    try {
      // The port once the server has said its whole line (the line feed can
      // come in a write of its own); its output is read for as long as it
      // runs, since a pipe closed under it would end it at its next write.
      const port = await new Promise((resolve, reject) => {
        let seen = '';
        python.stdout.setEncoding('utf8');
        python.stdout.on('data', (chunk) => {
          seen += chunk;
          const said = /port (\d+) .*\n/.exec(seen);
          if (said) resolve(said[1]);
        });
        exited.then(() => reject(new Error(`python3 -m http.server ended: ${seen}`)), reject);
      });
      const page = await openPage(browser, `http://127.0.0.1:${port}/`);
      await answer(page, '1');
      await waitForScreen(page, (s) => s.includes('How many matches, pile 1 should have?'));
      await closePage(page);
    } finally {
      python.kill('SIGTERM');
      await exited;
    }
  });
});

describe('any width', () => {
  // The widths of phones, tablets and windows; the terminal fits, nothing scrolls sideways.
  for (const viewport of [{ ...kPhone, width: 360, height: 640 }, kPhone,
                          { ...kPhone, width: 844, height: 390 }, { width: 600, height: 800 },
                          { width: 1100, height: 760 }]) {
    // 80 columns where they are 12 px or more, else 40.
    const columns = viewport.width >= 624 && viewport.height > 370 ? 80 : 40;
    test(`${viewport.width} by ${viewport.height}: the ${columns} columns fit, with no sideways scroll`, async () => {
      const page = await openPage(browser, server.base, viewport);
      const fit = await page.evaluate(() => {
        const screen = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
        const box = document.getElementById('terminal-box').getBoundingClientRect();
        return {
          scrollWidth: document.documentElement.scrollWidth,
          innerWidth: window.innerWidth,
          screen: { left: screen.left, right: screen.right, top: screen.top, bottom: screen.bottom,
                    width: screen.width },
          box: { left: box.left, right: box.right, top: box.top, bottom: box.bottom, width: box.width },
          columns: window.korvPage.columns,
        };
      });
      assert.ok(fit.scrollWidth <= fit.innerWidth, `the page is ${fit.scrollWidth} px wide`);
      assert.ok(fit.screen.left >= fit.box.left && fit.screen.right <= fit.box.right &&
                fit.screen.top >= fit.box.top && fit.screen.bottom <= fit.box.bottom,
                `the terminal ${JSON.stringify(fit.screen)} is inside its box ${JSON.stringify(fit.box)}`);
      assert.ok(fit.screen.width >= fit.box.width * 0.85, 'the terminal fills its box\'s width');
      assert.equal(fit.columns, columns);
      await closePage(page);
    });
  }

  test('the terminal refits when the window narrows and widens, and grows in full screen', async () => {
    const page = await openPage(browser, server.base, { width: 1100, height: 760 });
    const width = () => page.evaluate(() => document.querySelector('#terminal .xterm-screen')
      .getBoundingClientRect().width);
    const wide = await width();
    assert.ok(wide > 900, `${wide} px at 1100`);
    await page.setViewport({ width: 600, height: 760, deviceScaleFactor: 1 });
    await waitFor(page, () => document.querySelector('#terminal .xterm-screen').getBoundingClientRect().width < 590);
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), true);
    await page.setViewport({ width: 1400, height: 1000, deviceScaleFactor: 1 });
    await waitFor(page, (was) => document.querySelector('#terminal .xterm-screen')
      .getBoundingClientRect().width >= was - 1, wide);
    const windowFont = await page.evaluate(() => window.korvPage.fontSize);

    await page.click('#fullscreen');
    await waitFor(page, () => document.fullscreenElement === document.getElementById('console'));
    await waitFor(page, (was) => window.korvPage.fontSize > was, windowFont);
    assert.equal(await inTerminal(page), true, 'full screen gives the keys back to the terminal');
    // F6 goes to the buttons, which are in full screen too.
    await press(page, 'F6');
    assert.equal(await page.evaluate(() => document.fullscreenElement.contains(document.activeElement) &&
                                           document.activeElement.dataset.key === 'enter'), true);
    await page.click('#fullscreen');
    await waitFor(page, () => document.fullscreenElement === null);
    await waitFor(page, (was) => window.korvPage.fontSize === was, windowFont);
    await closePage(page);
  });

  test('no layout shift from loading to the first prompt and to the end of a run', async () => {
    for (const viewport of [kPhone, { ...kPhone, width: 844, height: 390 }, { width: 1100, height: 760 }]) {
      const page = await newPage(browser, viewport);
      await page.evaluateOnNewDocument(() => {
        window.layoutShift = 0;
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) window.layoutShift += entry.value;
        }).observe({ type: 'layout-shift', buffered: true });
      });
      await page.goto(server.base);
      await waitForScreen(page, (s) => s.includes('Piles: ?'));
      await endRun(page, 'Enter');
      await settle(page);
      const shift = await page.evaluate(() => window.layoutShift);
      assert.ok(shift <= 0.01, `layout shift ${shift} at ${viewport.width} px`);
      await closePage(page);
    }
  });
});

describe('touch', () => {
  test('a tap on the terminal gives it the keys without moving the page', async () => {
    const page = await openPage(browser, server.base, kPhone);
    await page.evaluate(() => document.activeElement.blur());
    const before = await page.evaluate(() => [scrollX, scrollY, visualViewport.offsetLeft,
                                              visualViewport.offsetTop, visualViewport.scale]);
    await tap(page, '#terminal .xterm-screen');
    await waitFor(page, () => document.activeElement.classList.contains('xterm-helper-textarea'));
    await settle(page);
    const afterTap = await page.evaluate(() => [scrollX, scrollY, visualViewport.offsetLeft,
                                                visualViewport.offsetTop, visualViewport.scale]);
    assert.deepEqual(afterTap, before);
    await closePage(page);
  });

  // Each step: the key bar's keys or typed text, then the answer as the screen shows it.
  const steps = [
    ['12', '12'],
    [['home'], '12'], ['3', '32'],
    [['insert'], '32'], ['4', '342'],
    [['home', 'delete'], '42'],
    [['end', 'backspace'], '4'],
    [' 56', '4 56'], [['word-left'], '4 56'], ['7', '4 76'],
    [['tab'], '4 7'], ['8', '4 7     8'],
    [['home', 'word-right'], '4 7     8'], ['1', '4 1     8'],
    [['left', 'left'], '4 1     8'], ['2', '421     8'],
    [['right'], '421     8'], ['3', '4213    8'],
    [['escape'], ''],
    ['2', '2'],
  ];
  test('the key bar sends the keys a phone lacks, and the terminal keeps the keys', async () => {
    const page = await openPage(browser, server.base, kPhone);
    await tap(page, '#terminal .xterm-screen');
    for (const [keys, shown] of steps) {
      if (Array.isArray(keys)) {
        for (const key of keys) await keyBar(page, key);
      } else {
        await page.keyboard.type(keys);
      }
      await waitUntilIdle(page);
      assert.equal((await screenRows(page))[0], `Piles: ? ${shown}`.trimEnd(), `after ${keys}`);
      assert.equal(await inTerminal(page), true, `the terminal has the keys after ${keys}`);
    }
    await keyBar(page, 'enter');
    await waitForScreen(page, (s) => s.includes('How many matches, pile 1 should have?'));
    await keyBar(page, 'ctrl-t');
    await waitForScreen(page, (s) => s.split('\n').length === 25);
    await keyBar(page, 'ctrl-c');
    await waitForScreen(page, (s) => s.includes('*Break*'));
    await closePage(page);
  });

  test('the beep sounds after a first tap, where the browser wants one', async () => {
    const strict = await launch('chromium', { gestureForAudio: true });
    try {
      const page = await openPage(strict, server.base, kPhone);
      assert.notEqual(await page.evaluate(() => window.korvPage.audioState), 'running');
      await tap(page, '#terminal .xterm-screen');
      await waitFor(page, () => window.korvPage.audioState === 'running');
      await keyBar(page, 'right');
      await press(page, 'ArrowUp');
      await waitFor(page, () => window.korvPage.tones === 1);
      await closePage(page);
    } finally {
      await strict.close();
    }
  });
});

describe('loading', () => {
  test('a slow link (1.6 Mbit/s, 150 ms) shows the download\'s progress, then the prompt', async () => {
    const page = await newPage(browser);
    await page.emulateNetworkConditions({ download: 1.6e6 / 8, upload: 750e3 / 8, latency: 150 });
    await page.goto(server.base);
    await waitForScreen(page, (s) => s.includes('Piles: ?'), 60000);
    const shown = await page.evaluate(() => window.korvPage.progressShown);
    assert.ok(shown.filter((value) => value > 0 && value < 100).length >= 3,
              `progress shown: ${shown.join(' ')}`);
    assert.deepEqual(shown, [...shown].sort((a, b) => a - b));
    assert.equal(shown[shown.length - 1], 100);
    assert.equal(await page.evaluate(() => document.getElementById('loading').hidden), true);
    await closePage(page);
  });

  // A file's size as the test server sends it, in the page's kilobytes.
  const sentKilobytes = (name) => Math.round(fs.statSync(path.join(webDir, name)).size / 1000);
  // Each failure, its message, and whether trying again is offered.
  const failures = [
    ['korv.wasm', 404, /the server answered 404 for korv\.wasm/, true],
    // Half of its compressed body comes: the page cannot count the unpacked
    // bytes of a broken compressed stream, and names the size sent.
    ['korv.wasm', 'cut', new RegExp(`cut off: korv\\.wasm stopped before the end of the ${sentKilobytes('korv.wasm.br')} KB the server sent compressed\\.$`), true],
    ['xterm.js', 'cut', new RegExp(`cut off: xterm\\.js stopped before the end of the ${sentKilobytes('xterm.js.br')} KB the server sent compressed\\.$`), true],
    ['korv.js', 'drop', /the connection to the server failed \(korv\.js\)/, true],
    ['korv-mono.woff2', 404, /the server answered 404 for korv-mono\.woff2\.$/, true],
    ['korv-mono.woff2', 'cut', new RegExp(`cut off: korv-mono\\.woff2 stopped before the end of the ${sentKilobytes('korv-mono.woff2')} KB the server sent\\.$`), true],
  ];
  for (const [name, fault, message, canRetry] of failures) {
    test(`${name} ${typeof fault === 'number' ? `answered ${fault}` : fault}: its own message`, async () => {
      const page = await newPage(browser);
      server.faults.set(name, fault);
      try {
        await page.goto(server.base);
        const failure = await loadFailure(page);
        assert.match(failure.message, message);
        assert.equal(failure.shown, failure.message);
        assert.equal(failure.retry, canRetry);
        assert.equal(failure.restart, 'hidden', '"Start again" is not offered');
        assert.equal(failure.keysDisabled, true);
      } finally {
        server.faults.delete(name);
      }
      await page.click('#retry');
      await waitForScreen(page, (s) => s.includes('Piles: ?'));
      await closePage(page);
    });
  }

  // The page's own script refused, or cut short: nothing of the page's loading
  // runs, yet the page says what failed and offers to load it again.
  for (const fault of [404, 'cut']) {
    test(`page.js ${fault === 'cut' ? 'cut' : `answered ${fault}`}: the page names it and offers to try again`, async () => {
      const page = await newPage(browser);
      server.faults.set('page.js', fault);
      try {
        await page.goto(server.base);
        await waitFor(page, () => !document.getElementById('retry').hidden);
        const shown = await page.evaluate(() => ({
          text: document.getElementById('loading-text').textContent,
          progress: document.getElementById('progress').hidden,
          keysDisabled: [...document.querySelectorAll('[data-key]')].every((button) => button.disabled),
          restart: getComputedStyle(document.getElementById('restart')).visibility,
          status: document.getElementById('status').textContent,
        }));
        assert.match(shown.text, /^korv could not be started: the page's script, page\.js, (did not come from the server|came broken)\. Try again/);
        assert.deepEqual([shown.progress, shown.keysDisabled, shown.restart, shown.status],
                         [true, true, 'hidden', 'korv is not running.']);
      } finally {
        server.faults.delete('page.js');
      }
      await Promise.all([page.waitForNavigation(), page.click('#retry')]);
      await waitForScreen(page, (s) => s.includes('Piles: ?'));
      await closePage(page);
    });
  }

  test('opened as a file, the page says how to serve it', async () => {
    const page = await newPage(browser);
    await page.goto(`file://${path.join(webDir, 'index.html')}`);
    const failure = await loadFailure(page);
    assert.match(failure.message, /opened as a file.*python3 -m http\.server/);
    assert.equal(failure.retry, false);
    assert.equal(failure.restart, 'hidden');
    await closePage(page);
  });
});

describe('keyboard and screen readers', () => {
  test('the terminal\'s description begins with the way out, F6', async () => {
    const page = await openPage(browser, server.base);
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    const find = (node) => (node.role === 'application' ? node
      : (node.children || []).map(find).find(Boolean));
    const terminal = find(tree);
    assert.equal(terminal.name, 'korv, 80 columns by 25 rows');
    assert.match(terminal.description, /^F6 leaves the terminal.*Piles: \?$/s);
    await closePage(page);
  });

  test('F6 leaves the terminal; every control gives the keys back to it', async () => {
    const page = await openPage(browser, server.base);
    assert.equal(await inTerminal(page), true, 'the terminal has the keys from the start');
    await press(page, 'F6');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.key), 'enter');
    // Through the key bar by keyboard: Tab to "1"... each button, then back.
    await press(page, 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.key), 'end');
    await press(page, 'Enter');
    assert.equal(await inTerminal(page), true, 'a key bar button');
    for (const control of ['#mute', '#fullscreen']) {
      await page.focus(control);
      await press(page, 'Space');
      await waitFor(page, () => document.activeElement.closest('#terminal') !== null);
      if (control === '#fullscreen') {
        await waitFor(page, () => document.fullscreenElement !== null);
        await page.evaluate(() => document.exitFullscreen());
      }
    }
    await closePage(page);
  });

  test('after the end: the run\'s controls are disabled, the cursor stops, the terminal takes no focus', async () => {
    const page = await openPage(browser, server.base);
    await endRun(page);
    await settle(page);
    const state = await page.evaluate(() => {
      document.querySelector('#terminal textarea').focus();
      return {
        keys: [...document.querySelectorAll('[data-key]')].map((button) => button.disabled),
        blinking: document.querySelectorAll('#terminal .xterm-cursor-blink').length,
        focus: document.activeElement.closest('#terminal') !== null,
        restart: getComputedStyle(document.getElementById('restart')).visibility,
      };
    });
    assert.ok(state.keys.every(Boolean), 'every key bar button is disabled');
    assert.equal(state.blinking, 0, 'no blinking cursor');
    assert.equal(state.focus, false, 'the dead terminal takes no focus');
    assert.equal(state.restart, 'visible');
    assert.equal(await focused(page), 'restart');
    await page.click('#restart');
    await waitForScreen(page, (s) => s === 'Piles: ?');
    assert.equal(await inTerminal(page), true);
    assert.equal(await page.evaluate(() => document.querySelector('[data-key]').disabled), false);
    await closePage(page);
  });

  test('the live region announces each change once, with no bare "?" row, then empties', async () => {
    const page = await openPage(browser, server.base);
    const announced = () => page.evaluate(() => window.korvPage.announcements);
    await waitUntilIdle(page);
    // The echo of a typed key is left to the screen reader's own echo.
    await page.keyboard.type('2');
    await waitForScreen(page, (s) => s === 'Piles: ? 2');
    await waitUntilIdle(page);
    await press(page, 'Enter');
    await waitForScreen(page, (s) => s.endsWith('?') && s.includes('pile 1'));
    await answer(page, 'x');
    await waitForScreen(page, (s) => s.includes('Redo from start'));
    await waitUntilIdle(page);
    await answer(page, '1');
    await waitForScreen(page, (s) => s.includes('pile 2'));
    await waitUntilIdle(page);
    await answer(page, '1');
    await waitForScreen(page, (s) => s.includes('Press 1 to stop?'));
    await waitUntilIdle(page);
    assert.deepEqual(await announced(), [
      'Piles: ?',
      'How many matches, pile 1 should have?',
      'Redo from start',
      'How many matches, pile 2 should have?',
      ' From pile  1  remove  1  matches. ----I\'m losing.....\nPress 1 to stop?',
    ]);
    // The announcement is the screen's own rows.
    assert.equal((await screenRows(page))[0], ' From pile  1  remove  1  matches. ----I\'m losing.....');
    assert.equal(await page.$eval('#announce', (e) => e.getAttribute('aria-live')), 'polite');
    // The last announcement leaves the region, so browse mode meets it once, in the screen's text.
    await waitFor(page, () => document.getElementById('announce').textContent === '');
    await closePage(page);
  });

  test('axe-core finds no WCAG A or AA violation: running, phones, ended, failed to load, page.js refused', async () => {
    const running = await openPage(browser, server.base);
    assert.deepEqual(await axeViolations(running), []);
    await endRun(running);
    assert.deepEqual(await axeViolations(running), [], 'ended');
    await closePage(running);

    for (const [viewport, state] of [[kPhone, 'phone, 40 columns'],
                                     [{ ...kPhone, width: 844, height: 390 }, 'phone lying down']]) {
      const phone = await openPage(browser, server.base, viewport);
      assert.deepEqual(await axeViolations(phone), [], state);
      await closePage(phone);
    }

    const noScript = await newPage(browser);
    server.faults.set('page.js', 404);
    try {
      await noScript.goto(server.base);
      await waitFor(noScript, () => !document.getElementById('retry').hidden);
    } finally {
      server.faults.delete('page.js');
    }
    assert.deepEqual(await axeViolations(noScript), [], 'page.js refused');
    await closePage(noScript);

    const failed = await newPage(browser);
    server.faults.set('korv.wasm', 500);
    try {
      await failed.goto(server.base);
      await loadFailure(failed);
    } finally {
      server.faults.delete('korv.wasm');
    }
    assert.deepEqual(await axeViolations(failed), [], 'failed to load');
    await closePage(failed);
  });

  test('in forced colours the cursor has the text colour', async () => {
    const page = await newPage(browser);
    await page.emulateMediaFeatures([{ name: 'forced-colors', value: 'active' }]);
    await page.goto(server.base);
    await waitForScreen(page, (s) => s.includes('Piles: ?'));
    await waitUntilIdle(page);
    // Out of focus the cursor is drawn still.
    await page.evaluate(() => document.activeElement.blur());
    await settle(page);
    const cell = await page.evaluate(() => {
      const cursor = document.querySelector('#terminal .xterm-cursor').getBoundingClientRect();
      return { x: cursor.x, y: cursor.y, width: cursor.width, height: cursor.height };
    });
    const image = decodePng(await page.screenshot({ clip: { ...cell, y: cell.y + cell.height - 2, height: 2 } }));
    const background = decodePng(await page.screenshot({ clip: { ...cell, x: cell.x + 4 * cell.width } }));
    const luminance = (pixels, at) => {
      const [r, g, b] = [0, 1, 2].map((c) => {
        const value = pixels[at + c] / 255;
        return value <= 0.03928 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const back = luminance(background.pixels, 0);
    let best = 0;
    for (let at = 0; at < image.pixels.length; at += image.channels) {
      const line = luminance(image.pixels, at);
      best = Math.max(best, (Math.max(line, back) + 0.05) / (Math.min(line, back) + 0.05));
    }
    assert.ok(best >= 3, `the cursor's contrast with the background is ${best.toFixed(2)}`);
    await closePage(page);
  });

  test('without JavaScript only the explanation shows', async () => {
    const page = await newPage(browser);
    await page.setJavaScriptEnabled(false);
    await page.goto(server.base);
    const shown = async (selector) => (await (await page.$(selector)).boundingBox()) !== null;
    assert.equal(await shown('.intro'), true);
    assert.equal(await shown('.no-script'), true);
    for (const selector of ['#console', '#terminal-box', '#restart', '.key-bar', '.keys']) {
      assert.equal(await shown(selector), false, `${selector} is not shown`);
    }
    await closePage(page);
  });
});

describe('installed and offline', () => {
  test('a favicon, a description, and an installable app', async () => {
    const icon = await fetch(`${server.base}favicon.ico`);
    assert.equal(icon.status, 200);
    assert.equal(icon.headers.get('content-type'), 'image/x-icon');
    // Installed from a profile of its own, not from a private context.
    const page = await browser.defaultBrowserContext().newPage();
    await page.goto(server.base);
    await waitForScreen(page, (s) => s.includes('Piles: ?'));
    assert.match(await page.$eval('meta[name="description"]', (e) => e.content), /take-away game/);
    await waitFor(page, () => navigator.serviceWorker.controller !== null);
    const cdp = await page.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const installability = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installability.installabilityErrors, []);
    await page.close();
  });

  // Bytes over the wire, from what the server sent: a 304 is its headers only.
  const wireBytes = (sent) => sent.reduce((sum, file) => sum + file.bytes + 300, 0);

  test('a first visit downloads each file once: the offline copy takes what the page loaded', async () => {
    const page = await newPage(browser);
    const from = server.sent.length;
    try {
      await page.goto(server.base);
      await waitForScreen(page, (s) => s.includes('Piles: ?'));
      const own = server.sent.length - from;
      const pageOwn = wireBytes(server.sent.slice(from, from + own));
      // The worker takes over once it has kept every file.
      await waitFor(page, () => navigator.serviceWorker.controller !== null);
      const all = server.sent.slice(from);
      const twice = all.filter((file) => file.status === 200 && all.filter((f) => f.name === file.name &&
                                                                         f.status === 200).length > 1);
      assert.deepEqual(twice.map((file) => file.name), [], 'no file comes twice');
      const total = wireBytes(all);
      assert.ok(total <= pageOwn * 1.1, `${total} bytes over the wire for a page whose own are ${pageOwn}`);
    } finally {
      await closePage(page);
    }
  });

  test('after a first visit the page starts with no network; a new build runs at the next visit, and an open page keeps its run', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'korv-web-'));
    fs.cpSync(webDir, folder, { recursive: true });
    let own = await startServer(folder);
    const { port } = own;
    const page = await newPage(browser);
    try {
      await page.goto(own.base);
      await waitForScreen(page, (s) => s.includes('Piles: ?'));
      await waitFor(page, () => navigator.serviceWorker.controller !== null);

      // No network: the page and korv come from the offline copy.
      await stopServer(own);
      await page.goto(own.base);
      await waitForScreen(page, (s) => s === 'Piles: ?');
      await answer(page, '1');
      await waitForScreen(page, (s) => s.includes('How many matches, pile 1 should have?'));

      // A new build: its page says something else.
      const changed = fs.mkdtempSync(path.join(os.tmpdir(), 'korv-web-source-'));
      fs.cpSync(path.join(source, 'web'), changed, { recursive: true });
      const html = path.join(changed, 'index.html');
      fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('<h1>korv</h1>', '<h1>korv, new</h1>'));
      execFileSync(buildPython(), [path.join(source, 'tools/web_pack.py'), changed,
                               path.join(source, 'build-wasm/npm/node_modules/@xterm/xterm'), folder]);
      fs.rmSync(changed, { recursive: true });
      own = await startServer(folder, port);

      // The next visit, in a new tab, runs the new build at once.
      const next = await page.browserContext().newPage();
      await next.goto(own.base);
      await waitForScreen(next, (s) => s === 'Piles: ?');
      assert.equal(await next.$eval('h1', (e) => e.textContent), 'korv, new');

      // The page left open keeps its run, then learns of the new build, which
      // its next "Start again" runs.
      await page.bringToFront();
      await waitFor(page, () => window.korvPage.updateReady);
      assert.equal(await page.$eval('h1', (e) => e.textContent), 'korv');
      await answer(page, '7');
      await waitForScreen(page, (s) => s.includes('Press 1 to stop?'));
      await answer(page, '1');
      await waitFor(page, () => window.korvPage.ended);
      assert.match(await page.$eval('#status', (e) => e.textContent), /new version/);
      await Promise.all([page.waitForNavigation(), page.click('#restart')]);
      await waitForScreen(page, (s) => s === 'Piles: ?');
      assert.equal(await page.$eval('h1', (e) => e.textContent), 'korv, new');
      assert.deepEqual(await page.evaluate(async () => (await caches.keys()).length), 1);

      // And the new build starts with no network too.
      await stopServer(own);
      await page.goto(own.base);
      await waitForScreen(page, (s) => s === 'Piles: ?');
      assert.equal(await page.$eval('h1', (e) => e.textContent), 'korv, new');
      await next.close();
    } finally {
      await closePage(page);
      await stopServer(own).catch(() => {});
      fs.rmSync(folder, { recursive: true });
    }
  });
});
