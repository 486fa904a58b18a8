// The browser page's Lighthouse audit, against Debian's chromium with no
// network but the loopback link: the page served as a server of
// precompressed files serves it, audited for performance and accessibility
// in Lighthouse's mobile (a slow 4G link and a slow processor, both
// simulated) and desktop settings.
//   node bench/web_lighthouse.mjs [runs]    (after tests/web/run builds the folder)
// Lighthouse is fetched as bench/web/package-lock.json has it, into
// build-wasm/bench-npm. Prints each setting's median scores and metrics.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { browsers, serve, stopServer } from '../tests/web/harness.mjs';

const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const modules = path.join(source, 'build-wasm/bench-npm');
const lock = path.join(source, 'bench/web/package-lock.json');
const installedLock = path.join(modules, 'package-lock.json');
if (!fs.existsSync(installedLock) || !fs.readFileSync(installedLock).equals(fs.readFileSync(lock))) {
  fs.rmSync(modules, { recursive: true, force: true });
  fs.mkdirSync(modules, { recursive: true });
  fs.copyFileSync(path.join(source, 'bench/web/package.json'), path.join(modules, 'package.json'));
  fs.copyFileSync(lock, installedLock);
  const npm = spawnSync('npm', ['ci', '--no-audit', '--no-fund', '--loglevel=error'],
                        { cwd: modules, stdio: 'inherit' });
  if (npm.status !== 0) process.exit(1);
}
const load = (name) => import(path.join(modules, 'node_modules', name));
const lighthouse = (await load('lighthouse/core/index.js')).default;
const desktopConfig = (await load('lighthouse/core/config/desktop-config.js')).default;
const chromeLauncher = await load('chrome-launcher/dist/index.js');

const runs = Number(process.argv[2] || 3);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const metrics = {
  'first-contentful-paint': 'FCP ms',
  'largest-contentful-paint': 'LCP ms',
  'total-blocking-time': 'TBT ms',
  'speed-index': 'SI ms',
  'cumulative-layout-shift': 'CLS',
};

const server = await serve();
const chrome = await chromeLauncher.launch({
  chromePath: browsers.chromium,
  chromeFlags: ['--headless=new', '--no-sandbox', '--no-first-run'],
});
try {
  for (const [setting, config] of [['mobile', undefined], ['desktop', desktopConfig]]) {
    const found = { performance: [], accessibility: [] };
    for (const key of Object.keys(metrics)) found[key] = [];
    for (let run = 0; run < runs; run += 1) {
      const result = await lighthouse(server.base, {
        port: chrome.port, output: 'json', logLevel: 'error',
        onlyCategories: ['performance', 'accessibility'],
      }, config);
      const { categories, audits } = result.lhr;
      found.performance.push(Math.round(categories.performance.score * 100));
      found.accessibility.push(Math.round(categories.accessibility.score * 100));
      for (const key of Object.keys(metrics)) found[key].push(audits[key].numericValue);
      for (const audit of categories.accessibility.auditRefs) {
        const failed = audits[audit.id];
        if (audit.weight > 0 && failed.score !== null && failed.score < 1) {
          console.log(`  ${setting}: accessibility audit ${audit.id} fails: ${failed.title}`);
        }
      }
    }
    const shown = Object.entries(metrics).map(([key, label]) => {
      const value = median(found[key]);
      return `${label} ${key === 'cumulative-layout-shift' ? value.toFixed(3) : Math.round(value)}`;
    });
    console.log(`${setting.padEnd(8)} performance ${median(found.performance)}, ` +
                `accessibility ${median(found.accessibility)} (median of ${runs}); ${shown.join(', ')}`);
  }
} finally {
  await chrome.kill();
  await stopServer(server);
}
