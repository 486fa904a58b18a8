// Takes the README's picture of the browser edition: the real page in
// headless Chromium, a winning turn for piles 3, 4, 5 with the function-key
// line shown.   node tools/web_screenshot.mjs [docs/screens/web.png]
// (after tests/web/run, which builds the folder and installs the driver)
import {
  answer, boxOf, launch, openPage, press, serve, settle, stopServer, waitForScreen, waitUntilIdle,
} from '../tests/web/harness.mjs';

const out = process.argv[2] || 'docs/screens/web.png';
const server = await serve();
const browser = await launch();
try {
  const page = await openPage(browser, server.base, { width: 1100, height: 1000 });
  await press(page, 'Control+t');
  for (const text of ['3', '3', '4', '5']) {
    await waitUntilIdle(page);
    await answer(page, text);
  }
  await waitForScreen(page, (s) => s.includes('Press 1 to stop?'));
  await waitUntilIdle(page);
  await settle(page);
  const box = await boxOf(page, 'main');
  const controls = await boxOf(page, '.controls');
  await page.screenshot({ path: out, clip: { x: box.x, y: box.y, width: box.width,
                                             height: controls.y + controls.height - box.y + 8 } });
} finally {
  await browser.close();
  await stopServer(server);
}
