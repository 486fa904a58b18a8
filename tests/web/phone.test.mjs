// The page in a phone's hand, in headless Chromium with touch: 40 columns
// upright (the dialogue's bytes those of the terminal edition in a window of
// 40 columns), 80 lying down where they are legible, every row and the key
// bar in view, a turn typed with the key bar, and the columns kept through a
// rotation and chosen anew by "Start again".
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {
  closePage, endRun, kPhone, keyBar, openPage, serverAndBrowser, tap, waitFor, waitForScreen,
  waitUntilIdle,
} from './harness.mjs';

const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
// The terminal edition, built by the default preset (ctest passes the one it built).
const korv = process.env.KORV || path.join(source, 'build/korv');

let browser;
let server;
serverAndBrowser((served, launched) => { server = served; browser = launched; });

const phone = (width, height) => ({ ...kPhone, width, height });

// Where the screen, its box and the key bar are, and the font's size.
function layout(page) {
  return page.evaluate(() => {
    const rect = (selector) => {
      const r = document.querySelector(selector).getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const box = document.getElementById('terminal-box');
    const style = getComputedStyle(box);
    const padding = (a, b) => parseFloat(style[`padding${a}`]) + parseFloat(style[`padding${b}`]);
    return {
      columns: window.korvPage.columns,
      fontSize: window.korvPage.fontSize,
      screen: rect('#terminal .xterm-screen'),
      box: rect('#terminal-box'),
      room: { width: box.clientWidth - padding('Left', 'Right'),
              height: box.clientHeight - padding('Top', 'Bottom') },
      keys: rect('.key-bar'),
      viewport: { width: innerWidth, height: innerHeight },
      scrollWidth: document.documentElement.scrollWidth,
      scrollY,
    };
  });
}

describe('phones', () => {
  // Each phone size, its orientation's columns.
  const kPhones = [
    [phone(360, 640), 40], [phone(390, 844), 40], [phone(412, 915), 40],
    [phone(640, 360), 40], [phone(844, 390), 80], [phone(915, 412), 80],
  ];
  for (const [viewport, columns] of kPhones) {
    test(`${viewport.width} by ${viewport.height}: ${columns} columns, every row and the key bar in view, a turn from the key bar`, async () => {
      const page = await openPage(browser, server.base, viewport);
      const fit = await layout(page);
      assert.equal(fit.columns, columns);
      assert.ok(fit.scrollWidth <= fit.viewport.width, `the page is ${fit.scrollWidth} px wide`);
      for (const [name, rect] of [['the screen', fit.screen], ['the key bar', fit.keys]]) {
        assert.ok(rect.left >= 0 && rect.top >= 0 && rect.right <= fit.viewport.width &&
                  rect.bottom <= fit.viewport.height, `${name} ${JSON.stringify(rect)} is in view`);
      }
      if (viewport.width < viewport.height) {
        assert.ok(fit.fontSize >= 12, `upright, the text is ${fit.fontSize} px`);
      } else {
        // Lying down the font is the largest at which the rows and columns fit
        // the box: the terminal rounds a row's height to whole pixels, so the
        // next larger font is a row taller, or a column wider.
        const rowHeight = fit.screen.height / 25;
        const cellWidth = fit.screen.width / columns;
        assert.ok(fit.screen.height > fit.room.height - 25 - rowHeight ||
                  fit.screen.width > fit.room.width - columns - cellWidth,
                  `the screen ${fit.screen.width} by ${fit.screen.height} fills its room ` +
                  `${fit.room.width} by ${fit.room.height}`);
        if (columns === 80) assert.ok(fit.fontSize >= 12, `80 columns of ${fit.fontSize} px`);
      }
      // The phone's keyboard types the digits, the key bar the rest.
      await tap(page, '#terminal .xterm-screen');
      for (const answer of ['3', '3', '4', '5']) {
        await waitUntilIdle(page);
        await page.keyboard.type(answer);
        await keyBar(page, 'enter');
      }
      const screen = await waitForScreen(page, (s) => s.includes('Press 1 to stop?'));
      assert.match(screen.replace(/\n/g, ' '), /From pile {2}1 {2}remove {2}2 {2}matches\. ----I'm winning\...../);
      assert.deepEqual(page.pageErrors, []);
      assert.equal(await page.evaluate(() => scrollY), 0, 'the page did not scroll');
      await closePage(page);
    });
  }

  test('a turn in 40 columns draws the bytes the terminal edition draws in a window of 40 columns', async (t) => {
    if (!fs.existsSync(korv)) {
      t.skip(`no terminal edition at ${korv} (the default preset builds it)`);
      return;
    }
    // A winning turn whose move line wraps, a refusal, an edited answer, a
    // losing turn, and the stop; each key once korv waits for one.
    const keys = [['3', '3'], ['Enter', '\r'], ['3', '3'], ['Enter', '\r'], ['4', '4'], ['Enter', '\r'],
                  ['5', '5'], ['Enter', '\r'], ['x', 'x'], ['Enter', '\r'], ['2', '2'], ['Enter', '\r'],
                  ['3', '3'], ['Enter', '\r'], ['1', '1'], ['9', '9'], ['Backspace', '\x7f'],
                  ['Enter', '\r'], ['2', '2'], ['Enter', '\r'], ['3', '3'], ['Enter', '\r'],
                  ['1', '1'], ['Enter', '\r']];
    const page = await openPage(browser, server.base, kPhone);
    assert.equal(await page.evaluate(() => window.korvPage.columns), 40);
    for (const [key] of keys) {
      await waitUntilIdle(page);
      await page.keyboard.press(key);
    }
    await waitFor(page, () => window.korvPage.ended);
    const drawn = Buffer.from(await page.evaluate(() => window.korvPage.sent[0]), 'latin1');
    await closePage(page);

    const terminal = execFileSync('python3', [path.join(source, 'tests/web/pty_dialogue.py'), korv, '25', '40',
                                              ...keys.map(([, bytes]) => JSON.stringify(bytes))], {
      env: { ...process.env, TERM: 'xterm-256color', COLORTERM: 'truecolor', LANG: 'C.UTF-8', LC_ALL: '' },
      timeout: 60000,
    });
    // The terminal edition also asks its terminal, which outlives the run,
    // for its cursor style; the page's terminal is made for the run.
    const question = Buffer.from('\x1bP$q q\x1b\\\x1b[c', 'latin1');
    const at = terminal.indexOf(question);
    assert.ok(at > 0, 'the terminal edition asks for the cursor style');
    const dialogue = Buffer.concat([terminal.subarray(0, at), terminal.subarray(at + question.length)]);
    assert.ok(drawn.includes(Buffer.from('Redo from start')) && drawn.includes(Buffer.from("I'm losing")));
    assert.equal(drawn.toString('latin1'), dialogue.toString('latin1'));
  });

  test('a rotation refits the font and keeps the columns; "Start again" chooses anew', async () => {
    const page = await openPage(browser, server.base, phone(390, 844));
    const upright = await layout(page);
    assert.equal(upright.columns, 40);
    await page.setViewport(phone(844, 390));
    await waitFor(page, (was) => window.korvPage.fontSize !== was, upright.fontSize);
    const turned = await layout(page);
    assert.equal(turned.columns, 40, 'the run keeps its columns');
    assert.equal(await page.evaluate(() => window.korvPage.screen()), 'Piles: ?');
    assert.ok(turned.screen.bottom <= turned.viewport.height && turned.screen.right <= turned.viewport.width,
              `the screen ${JSON.stringify(turned.screen)} is in view`);
    await endRun(page);
    await page.click('#restart');
    await waitForScreen(page, (s) => s === 'Piles: ?');
    const again = await layout(page);
    assert.equal(again.columns, 80, 'a new run lying down has 80 columns');
    assert.equal(await page.$eval('#terminal', (e) => e.getAttribute('aria-label')), 'korv, 80 columns by 25 rows');
    assert.ok(again.screen.bottom <= again.viewport.height && again.keys.bottom <= again.viewport.height);
    await closePage(page);
  });

  test('lying down, full screen takes the whole screen', async () => {
    const page = await openPage(browser, server.base, phone(844, 390));
    const window_ = await layout(page);
    await page.click('#fullscreen');
    await waitFor(page, () => document.fullscreenElement === document.getElementById('console'));
    await waitFor(page, () => window.korvPage.idle);
    const full = await layout(page);
    assert.ok(full.box.bottom >= full.viewport.height - 12 && full.box.top <= 12,
              `the box ${JSON.stringify(full.box)} is as tall as the screen`);
    assert.ok(full.fontSize >= window_.fontSize);
    assert.ok(full.keys.bottom <= full.viewport.height && full.keys.right <= full.viewport.width);
    await page.evaluate(() => document.exitFullscreen());
    await closePage(page);
  });
});
