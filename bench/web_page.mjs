// The browser edition's speed and weight, in headless Chromium:
//   node bench/web_page.mjs [runs]      (after tests/web/run, which installs the driver)
// the bytes of the static folder as sent, with brotli and with gzip; the time
// from navigation to the first prompt in the screen-reader text and drawn,
// on the loopback link and on a slow one (1.6 Mbit/s down, 750 kbit/s up,
// 150 ms latency: Chromium's network emulation); and how long a typed key
// takes to be drawn, in milliseconds and in animation frames. Medians of the
// runs, each in a fresh browser context (nothing cached).
import fs from 'node:fs';
import path from 'node:path';

import {
  answer, closePage, launch, newPage, openPage, serve, stopServer, waitFor, waitForScreen,
  waitUntilIdle, webDir,
} from '../tests/web/harness.mjs';

const runs = Number(process.argv[2] || 15);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const fixed = (value) => value.toFixed(1);

// A file's size as sent with an encoding: its compressed form where there is one.
const sentSize = (name, suffix) => {
  const compressed = path.join(webDir, name + suffix);
  return fs.statSync(fs.existsSync(compressed) ? compressed : path.join(webDir, name)).size;
};
const totals = [0, 0, 0];
console.log('file                    bytes  brotli    gzip');
for (const name of fs.readdirSync(webDir).filter((n) => !/\.(gz|br)$/.test(n)).sort()) {
  const sizes = [fs.statSync(path.join(webDir, name)).size, sentSize(name, '.br'), sentSize(name, '.gz')];
  sizes.forEach((size, i) => { totals[i] += size; });
  console.log(`${name.padEnd(21)} ${sizes.map((size) => String(size).padStart(7)).join(' ')}`);
}
console.log(`${'all'.padEnd(21)} ${totals.map((size) => String(size).padStart(7)).join(' ')}`);

const server = await serve();
const { base } = server;
const browser = await launch();
const prompt = [];
const shown = [];
const keyMs = [];
const keyFrames = [];
const keyText = [];
const heavy = [];
const slowPrompt = [];
const slowShown = [];
try {
  // The slow link: the first prompt, from navigation.
  for (let run = 0; run < Math.max(3, runs >> 2); run += 1) {
    const page = await newPage(browser);
    await page.emulateNetworkConditions({ download: 1.6e6 / 8, upload: 750e3 / 8, latency: 150 });
    await page.goto(base);
    await waitFor(page, () => window.korvPage.firstPromptShownAt !== null, null, 60000);
    const times = await page.evaluate(() => window.korvPage);
    slowPrompt.push(times.firstPromptAt);
    slowShown.push(times.firstPromptShownAt);
    await closePage(page);
  }
  for (let run = 0; run < runs; run += 1) {
    const page = await openPage(browser, base);
    await waitFor(page, () => window.korvPage.firstPromptShownAt !== null);
    const times = await page.evaluate(() => window.korvPage);
    prompt.push(times.firstPromptAt);
    shown.push(times.firstPromptShownAt);
    // Count the animation frames; note the count at each key press and at
    // each drawing of the terminal's rows that follows it.
    await page.evaluate(() => {
      window.frames_ = 0;
      const count = () => { window.frames_ += 1; requestAnimationFrame(count); };
      requestAnimationFrame(count);
      document.getElementById('terminal').addEventListener('keydown', () => {
        window.keyFrame_ = window.frames_;
        window.drawnFrame_ = null;
        window.textAt_ = null;
      }, true);
      new MutationObserver(() => {
        if (window.textAt_ === null) window.textAt_ = performance.now();
      }).observe(document.getElementById('screen-text'), { childList: true, subtree: true, characterData: true });
      new MutationObserver(() => {
        if (window.drawnFrame_ === null) window.drawnFrame_ = window.frames_;
      }).observe(document.querySelector('#terminal .xterm-rows'),
                 { childList: true, subtree: true, characterData: true });
    });
    for (const key of ['1', '2', '3', '4', '5', '6', '7', '8']) {
      await waitUntilIdle(page);
      await page.keyboard.press(key);
      await waitForScreen(page, (s) => s.split('\n')[0].endsWith(key));
      await waitFor(page, () => window.korvPage.renderedAt > window.korvPage.keyDownAt &&
                                window.drawnFrame_ !== null && window.textAt_ !== null);
      const after = await page.evaluate(() => ({
        ms: window.korvPage.renderedAt - window.korvPage.keyDownAt,
        frames: window.drawnFrame_ - window.keyFrame_,
        text: window.textAt_ - window.korvPage.keyDownAt,
      }));
      keyMs.push(after.ms);
      keyFrames.push(after.frames);
      keyText.push(after.text);
    }
    await closePage(page);
  }
  // The heaviest turn: 50 piles of 50 matches, zero parity, so the move
  // choice tries every move; from the last Enter to the advice drawn.
  for (let run = 0; run < 3; run += 1) {
    const page = await openPage(browser, base);
    await answer(page, '50');
    for (let pile = 1; pile < 50; pile += 1) {
      await waitUntilIdle(page);
      await answer(page, '50');
    }
    await waitUntilIdle(page);
    await page.keyboard.type('50');
    await waitUntilIdle(page);
    await page.keyboard.press('Enter');
    await waitForScreen(page, (s) => s.includes('Press 1 to stop?'), 60000);
    await waitFor(page, () => window.korvPage.renderedAt > window.korvPage.keyDownAt);
    heavy.push(await page.evaluate(() => window.korvPage.renderedAt - window.korvPage.keyDownAt));
    await closePage(page);
  }
} finally {
  await browser.close();
  await stopServer(server);
}
console.log(`first prompt in the screen text: median ${fixed(median(prompt))} ms, ` +
            `${fixed(Math.min(...prompt))} to ${fixed(Math.max(...prompt))} (${runs} loads)`);
console.log(`first prompt drawn:              median ${fixed(median(shown))} ms, ` +
            `${fixed(Math.min(...shown))} to ${fixed(Math.max(...shown))}`);
console.log(`slow link, first prompt in text:  median ${fixed(median(slowPrompt))} ms, ` +
            `${fixed(Math.min(...slowPrompt))} to ${fixed(Math.max(...slowPrompt))} (${slowPrompt.length} loads)`);
console.log(`slow link, first prompt drawn:    median ${fixed(median(slowShown))} ms, ` +
            `${fixed(Math.min(...slowShown))} to ${fixed(Math.max(...slowShown))}`);
console.log(`typed key to its drawing:        median ${fixed(median(keyMs))} ms, ` +
            `at most ${fixed(Math.max(...keyMs))} (${keyMs.length} keys)`);
console.log(`typed key to the screen text:    median ${fixed(median(keyText))} ms, ` +
            `at most ${fixed(Math.max(...keyText))}`);
console.log(`the turn of 50 piles of 50:      median ${fixed(median(heavy))} ms, ` +
            `${fixed(Math.min(...heavy))} to ${fixed(Math.max(...heavy))}`);
console.log(`animation frames begun from the key to its drawing: median ${median(keyFrames)}, ` +
            `at most ${Math.max(...keyFrames)}`);
