// The explanation's panel, in headless Chromium and in Firefox: off until
// asked for, then the explanation of each position korv advises on, the
// JSON it came from the same as korv --explain --json gives, its tables with
// headers; a position in the address explained while the screen starts as
// usual; and in Chromium axe-core with the panel open, no layout shift with
// it toggled, and a phone's width.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {
  answer, axeViolations, closePage, enterPosition, kPhone, launch, newPage, openPage, serve, stopServer, waitFor,
  waitForScreen, waitUntilIdle,
} from './harness.mjs';

const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
// The terminal edition, built by the default preset (ctest passes the one it built).
const korv = process.env.KORV || path.join(source, 'build/korv');

let server;
before(async () => { server = await serve(); });
after(async () => { if (server) await stopServer(server); });

// What korv --explain --json says of the position, parsed.
function explainedByKorv(piles) {
  return JSON.parse(execFileSync(korv, ['--explain', '--json', ...piles.map(String)], { encoding: 'utf8' }));
}

async function playTurn(page, piles) {
  await enterPosition(page, piles);
  await waitUntilIdle(page);
}

// The panel as a reader meets it: its heading, and each table's caption,
// column headers and rows (the row's header first).
function panel(page) {
  return page.evaluate(() => {
    const section = document.getElementById('explain');
    const cells = (row) => [...row.children].map((cell) => ({
      header: cell.tagName === 'TH', scope: cell.getAttribute('scope'), text: cell.textContent }));
    return {
      shown: !section.hidden && section.getBoundingClientRect().height > 0,
      expanded: document.getElementById('explain-toggle').getAttribute('aria-expanded'),
      heading: document.getElementById(section.getAttribute('aria-labelledby')).textContent,
      subheadings: [...section.querySelectorAll('h3')].map((h) => h.textContent),
      text: section.textContent,
      tables: [...section.querySelectorAll('table')].map((table) => ({
        caption: table.caption.textContent,
        headers: [...table.tHead.rows[0].cells].map((cell) => [cell.tagName, cell.getAttribute('scope'), cell.textContent]),
        rows: [...table.tBodies[0].rows, ...(table.tFoot ? table.tFoot.rows : [])].map(cells),
      })),
    };
  });
}

const lastJson = (page) => page.evaluate(() => JSON.parse(window.korvPage.explanations.at(-1)));

// The binary table's rows as the JSON has them.
function binaryRows(facts) {
  return [...facts.piles.map((size, index) => [String(index + 1), String(size), facts.binary[index]]),
          ['Exclusive-or', String(facts.parity), facts.parityBinary]];
}
const texts = (rows) => rows.map((row) => row.map((cell) => cell.text));
const moveRows = (moves) => moves.map((m) => [String(m.pile), String(m.amount), `${m.before} = ${m.beforeBinary}`,
                                               `${m.after} = ${m.afterBinary}`, m.parityAfterBinary]);

for (const kind of ['chromium', 'firefox']) {
  describe(`the explanation's panel in ${kind}`, () => {
    let browser;
    before(async () => { browser = await launch(kind); });
    after(async () => { await browser?.close(); });

    test('off at first; Explain shows the advice\'s position, and each new advice updates it', async (t) => {
      if (!fs.existsSync(korv)) {
        t.skip(`no terminal edition at ${korv} (the default preset builds it)`);
        return;
      }
      const page = await openPage(browser, server.base);
      assert.deepEqual([(await panel(page)).shown, (await panel(page)).expanded], [false, 'false']);
      await playTurn(page, [3, 4, 5]);
      await page.click('#explain-toggle');
      await waitFor(page, () => !document.getElementById('explain').hidden);
      assert.equal(await page.evaluate(() => document.activeElement.closest('#terminal') !== null), true,
                   'the keys go back to the terminal');
      let shown = await panel(page);
      assert.equal(shown.expanded, 'true');
      assert.equal(shown.heading, 'Why korv advises this');
      // The JSON korv gave the page is the one korv --explain --json gives.
      const winning = await lastJson(page);
      assert.deepEqual(winning, explainedByKorv([3, 4, 5]));
      assert.deepEqual(shown.tables[0].headers, [['TH', 'col', 'Pile'], ['TH', 'col', 'Matches'], ['TH', 'col', 'In binary']]);
      assert.deepEqual(texts(shown.tables[0].rows), binaryRows(winning));
      assert.ok(shown.tables[0].rows.every((row) => row[0].header && row[0].scope === 'row'));
      assert.deepEqual(texts(shown.tables[1].rows), moveRows(winning.winningMoves));
      assert.deepEqual(shown.subheadings, ['Piles 3, 4, 5: 12 matches', 'When whoever takes the last match loses']);
      assert.deepEqual(texts(shown.tables[2].rows), moveRows(winning.lastMatchLoses.winningMoves));

      // The next advice, a zero-parity position: korv's best try and its scores.
      await answer(page, '2');
      await playTurn(page, [1, 2, 3]);
      await waitFor(page, () => window.korvPage.explanations.length === 2);
      const losing = await lastJson(page);
      assert.deepEqual(losing, explainedByKorv([1, 2, 3]));
      shown = await panel(page);
      assert.deepEqual(shown.tables[1].headers.map((h) => h[2]),
                       ['Pile', 'Remove', 'Winning replies', 'Matches left', 'Score', 'Played']);
      assert.deepEqual(texts(shown.tables[1].rows), losing.pileBestTries.map((m) => [
        String(m.pile), String(m.amount), String(m.replies), String(m.matchesLeft),
        (m.replies / m.matchesLeft).toFixed(3),
        m.pile === losing.bestTry.pile && m.amount === losing.bestTry.amount ? 'korv plays it' : '']));
      assert.match(shown.text, /korv's best try is to remove 1 from pile 1/);
      // Closed again, it stays closed while korv plays on.
      await page.click('#explain-toggle');
      assert.equal((await panel(page)).shown, false);
      await closePage(page);
    });

    test('#2,1 in the address: the panel explains it, both games\' moves, and the screen starts as usual', async (t) => {
      if (!fs.existsSync(korv)) {
        t.skip(`no terminal edition at ${korv} (the default preset builds it)`);
        return;
      }
      const page = await openPage(browser, `${server.base}#2,1`);
      await waitFor(page, () => window.korvPage.explanations.length === 1);
      assert.equal(await page.evaluate(() => window.korvPage.screen()), 'Piles: ?', 'nothing typed for the visitor');
      const facts = await lastJson(page);
      assert.deepEqual(facts, explainedByKorv([2, 1]));
      assert.equal(facts.lastMatchLoses.sameAsNormal, false);
      const shown = await panel(page);
      assert.deepEqual([shown.shown, shown.expanded], [true, 'true']);
      // Normal game: take 1 from pile 1; last match loses: take all 2 of it.
      assert.deepEqual(texts(shown.tables[1].rows), [['1', '1', '2 = 10', '1 = 01', '00']]);
      assert.deepEqual(texts(shown.tables[2].rows), [['1', '2', '2 = 10', '0 = 00', '01']]);
      assert.match(shown.text, /leave an odd number of single matches/);

      // A refused position names the refusal.
      await page.evaluate(() => { location.hash = '#3,x'; });
      await waitFor(page, () => window.korvPage.explanations.length === 2);
      assert.ok('error' in (await lastJson(page)));
      assert.match((await panel(page)).text, /That position is refused: /);
      await answer(page, '1');
      await waitForScreen(page, (s) => s.includes('How many matches, pile 1 should have?'));
      await closePage(page);
    });
  });
}

describe('the explanation\'s panel in Chromium', () => {
  let browser;
  before(async () => { browser = await launch(); });
  after(async () => { await browser?.close(); });

  test('axe-core finds no violation with the panel open, on a window and on a phone', async () => {
    for (const viewport of [undefined, kPhone, { ...kPhone, width: 360, height: 640 }]) {
      const page = await openPage(browser, `${server.base}#1,2,3`, viewport);
      await waitFor(page, () => window.korvPage.explanations.length === 1);
      assert.deepEqual(await axeViolations(page), []);
      const width = await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
      assert.ok(width[0] <= width[1], `the page is ${width[0]} px wide in ${width[1]}`);
      await closePage(page);
    }
  });

  test('no layout shift with the panel opened from the address, toggled, and updated by an advice', async () => {
    for (const [address, viewport] of [['', { width: 1100, height: 760 }], ['#3,4,5', { width: 1100, height: 760 }],
                                       ['#3,4,5', kPhone]]) {
      const page = await newPage(browser, viewport);
      await page.evaluateOnNewDocument(() => {
        // As the layout shift score counts them: not those just after an input.
        window.layoutShift = 0;
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.layoutShift += entry.value;
        }).observe({ type: 'layout-shift', buffered: true });
      });
      await page.goto(`${server.base}${address}`);
      await waitForScreen(page, (s) => s.includes('Piles: ?'));
      // Where the screen is on the page (clicks scroll the page to their buttons).
      const screenAt = () => page.evaluate(() => document.getElementById('terminal-box').getBoundingClientRect().top + scrollY);
      const before = await screenAt();
      for (let toggle = 0; toggle < 3; toggle += 1) await page.click('#explain-toggle');
      await playTurn(page, [5, 6, 7, 8]);
      await waitFor(page, (n) => window.korvPage.explanations.length === n, address ? 2 : 1);
      await waitUntilIdle(page);
      const shift = await page.evaluate(() => window.layoutShift);
      assert.ok(shift <= 0.001, `layout shift ${shift} at ${viewport.width} px ${address}`);
      assert.equal(await screenAt(), before, 'the screen did not move');
      await closePage(page);
    }
  });
});
