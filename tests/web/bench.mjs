// The web page's figures, each printed with its target:
//   - its weight: every file of the site compressed as a web server sends
//     it (gzip, level 9), and the sum (target: at most 150 KB);
//   - the time from navigation to the initial values being shown (set by
//     the script and the fonts loaded), in headless Chromium, the median
//     of 20 loads from the local server, each in a fresh browser context
//     (nothing kept by a cache or the service worker); and, for
//     comparison, of 20 loads that the service worker serves;
//   - a CALC press from the click to the result text, the median of 1,000
//     presses (target: at most 1 ms), timed in the page by its clock,
//     whose resolution is fine as the page is served cross-origin isolated
//     for this (the loads above are served as a plain static host does);
//   - Lighthouse's four category scores and its metrics, mobile and
//     desktop, on the page served compressed (gzip) as a web host serves
//     it (goal: 100 in each).
//
//   node bench.mjs SITE_DIR
import {readdir, readFile} from 'node:fs/promises';
import path from 'node:path';
import {gzipSync} from 'node:zlib';

import {launch, moduleUrl, openPage, serveSite, trapForeignRequests} from './harness.mjs';

const [site] = process.argv.slice(2);
if (!site) {
  console.error('usage: node bench.mjs SITE_DIR');
  process.exit(2);
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const kb = (bytes) => (bytes / 1024).toFixed(1);

async function files(folder) {
  const found = [];
  for (const entry of await readdir(folder, {withFileTypes: true})) {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) found.push(...await files(full));
    else found.push(full);
  }
  return found.sort();
}

// The page's weight.
let total = 0;
console.log('Page weight, every file gzip-compressed (level 9):');
for (const file of await files(path.resolve(site))) {
  const bytes = await readFile(file);
  const compressed = gzipSync(bytes, {level: 9}).length;
  total += compressed;
  console.log(`  ${path.relative(site, file).padEnd(28)} ${kb(bytes.length).padStart(7)} KB ` +
    `-> ${kb(compressed).padStart(6)} KB`);
}
console.log(`page weight: ${kb(total)} KB gzip-compressed (target: at most 150 KB)` +
  `${total <= 150 * 1024 ? '' : ' -- OVER THE TARGET'}`);

const server = await serveSite(path.resolve(site));
const isolatedServer = await serveSite(path.resolve(site), {isolated: true});
const compressedServer = await serveSite(path.resolve(site), {compressed: true});
const trap = await trapForeignRequests();
const browser = await launch('chromium', trap);
try {
  // The moment the initial values are shown: the script's mark, or the
  // fonts' arrival if that is later.
  const shown = async (page) => {
    await openPage(page, server.origin);
    return page.evaluate(async () => {
      await document.fonts.ready;
      const values = performance.getEntriesByName('trelvand-initial-values')[0].startTime;
      const fonts = Math.max(...performance.getEntriesByType('resource')
        .filter((entry) => entry.name.endsWith('.woff2'))
        .map((entry) => entry.responseEnd), 0);
      return Math.max(values, fonts);
    });
  };
  const cold = [];
  for (let i = 0; i < 20; ++i) {
    const context = await browser.browser.createBrowserContext();
    const page = await context.newPage();
    cold.push(await shown(page));
    await context.close();
  }
  console.log(`start: ${median(cold).toFixed(1)} ms from navigation to the initial values shown, ` +
    'median of 20 loads from the local server');
  const page = await browser.browser.newPage();
  await openPage(page, server.origin);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const kept = [];
  for (let i = 0; i < 20; ++i) kept.push(await shown(page));
  console.log(`start: ${median(kept).toFixed(1)} ms, median of 20 loads served by the ` +
    'service worker (for comparison)');

  await page.close();

  // A CALC press, from the click to the result text.
  const isolated = await browser.browser.newPage();
  await openPage(isolated, isolatedServer.origin);
  const presses = await isolated.evaluate(() => {
    const button = document.getElementById('xc_button');
    const result = document.getElementById('result_edit');
    const times = [];
    for (let i = 0; i < 1000; ++i) {
      result.value = '';
      const begin = performance.now();
      button.click();
      if (result.value === '') throw new Error('the press wrote no result');
      times.push(performance.now() - begin);
    }
    return {times, isolated: crossOriginIsolated};
  });
  const pressMedian = median(presses.times);
  console.log(`CALC press: ${(pressMedian * 1000).toFixed(0)} us from the click to the result ` +
    `text, median of 1,000 presses (target: at most 1 ms)` +
    `${pressMedian <= 1 ? '' : ' -- OVER THE TARGET'}` +
    `${presses.isolated ? '' : ' (page not cross-origin isolated: the clock is coarse)'}`);
  await isolated.close();

  // Lighthouse on the page served as a host serves it, compressed, in the
  // browser above: mobile (its emulated phone and throttling) and desktop.
  const {default: lighthouse} = await import(moduleUrl('lighthouse/core/index.js'));
  const {default: desktopConfig} = await import(moduleUrl('lighthouse/core/config/desktop-config.js'));
  const port = Number(new URL(browser.browser.wsEndpoint()).port);
  for (const [form, config] of [['mobile', undefined], ['desktop', desktopConfig]]) {
    const {lhr} = await lighthouse(`${compressedServer.origin}/`,
      {port, output: 'json', logLevel: 'error'}, config);
    const scores = Object.values(lhr.categories)
      .map((c) => `${c.title} ${Math.round(c.score * 100)}`).join(', ');
    const metrics = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time',
      'cumulative-layout-shift', 'speed-index']
      .map((id) => `${lhr.audits[id].title} ${lhr.audits[id].displayValue}`).join(', ');
    const failed = Object.values(lhr.categories).flatMap((c) => c.auditRefs)
      .map((ref) => lhr.audits[ref.id])
      .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative' &&
        a.scoreDisplayMode !== 'manual' && a.scoreDisplayMode !== 'notApplicable')
      .map((a) => a.id);
    console.log(`Lighthouse ${lhr.lighthouseVersion} ${form}: ${scores} (goal: 100 in each)`);
    console.log(`Lighthouse ${form} metrics: ${metrics}`);
    if (failed.length) console.log(`Lighthouse ${form} audits short of full marks: ${[...new Set(failed)].join(', ')}`);
  }
} finally {
  await browser.close();
  await trap.close();
  await server.close();
  await isolatedServer.close();
  await compressedServer.close();
}
