// Takes the README's picture of the browser edition: the real page in
// headless Chromium, a winning turn for piles 3, 4, 5 with the function-key
// line shown.   node tools/web_screenshot.mjs [docs/screens/web.png]
// (after cmake --build --preset wasm)
import { answer, launch, openPage, serve, stop, waitForScreen, waitUntilIdle } from '../tests/web/harness.mjs';

const out = process.argv[2] || 'docs/screens/web.png';
const { server, base } = await serve();
const browser = await launch();
try {
  const page = await openPage(browser, base, [], { width: 1100, height: 1000 });
  await page.keyboard.press('Control+t');
  for (const text of ['3', '3', '4', '5']) {
    await waitUntilIdle(page);
    await answer(page, text);
  }
  await waitForScreen(page, (s) => s.includes('Press 1 to stop?'));
  await waitUntilIdle(page);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const box = await page.locator('main').boundingBox();
  const controls = await page.locator('.controls').boundingBox();
  await page.screenshot({ path: out, clip: { x: box.x, y: box.y, width: box.width,
                                             height: controls.y + controls.height - box.y + 8 } });
} finally {
  await browser.close();
  await stop(server);
}
