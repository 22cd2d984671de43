// What the page's browser tests and its benchmark share: the site served on
// 127.0.0.1, a trap for requests to any other origin, Debian's Chromium or
// Firefox ESR started through puppeteer-core, a recorder of everything the
// page must not do, and the moves of a user on the page.
//
// The npm packages (puppeteer-core, axe-core) are those of package-lock.json,
// installed by the tests' set-up into TRELVAND_WEB_NODE_MODULES.
import assert from 'node:assert/strict';
import {once} from 'node:events';
import {readFile, mkdtemp, rm} from 'node:fs/promises';
import {createServer} from 'node:http';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {gzipSync} from 'node:zlib';

const modules = process.env.TRELVAND_WEB_NODE_MODULES ??
  path.join(path.dirname(new URL(import.meta.url).pathname), 'node_modules');
const require = createRequire(path.join(modules, 'package-resolution-base.js'));
export const puppeteer = require('puppeteer-core');
// The file URL of a file of the packages (an ES module, for import()).
export const moduleUrl = (file) => pathToFileURL(path.join(modules, file)).href;
export const axeSource = await readFile(require.resolve('axe-core/axe.min.js'), 'utf8');

// The site -------------------------------------------------------------------

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
};

// Serves the folder `site` on 127.0.0.1 at a free port, as a static web
// host does. With `isolated` the page is served cross-origin isolated (COOP
// and COEP), so that its clock has the fine resolution that timing a press
// needs; it fetches nothing from elsewhere, so nothing else changes. With
// `compressed` each file goes gzip-compressed to a browser that takes it,
// as a web host sends it. While
// `offline` is set, every connection is dropped as a network that is gone
// would drop it.
export async function serveSite(site, {isolated = false, compressed = false} = {}) {
  const served = [];
  const sockets = new Set();
  const state = {offline: false};
  const server = createServer(async (request, response) => {
    if (state.offline) {
      request.socket.destroy();
      return;
    }
    const url = new URL(request.url, 'http://127.0.0.1');
    served.push(url.pathname);
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(site, path.normalize(name));
    const type = TYPES[path.extname(file)];
    if (!file.startsWith(site + path.sep) || !type) {
      response.writeHead(404).end();
      return;
    }
    try {
      let body = await readFile(file);
      const headers = {'Content-Type': type, 'Cache-Control': 'no-cache'};
      if (compressed && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
        body = gzipSync(body, {level: 9});
        headers['Content-Encoding'] = 'gzip';
        headers.Vary = 'Accept-Encoding';
      }
      if (isolated) {
        headers['Cross-Origin-Opener-Policy'] = 'same-origin';
        headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
      }
      response.writeHead(200, headers).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
    if (state.offline) socket.destroy();
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    served,
    setOffline(offline) {
      state.offline = offline;
      if (offline) for (const socket of sockets) socket.destroy();
    },
    async close() {
      for (const socket of sockets) socket.destroy();
      server.close();
      await once(server, 'close');
    },
  };
}

// The browser's proxy for every origin but the page's own (loopback, which
// the browser reaches directly): it answers nothing and writes down what
// was asked, plain HTTP requests and HTTPS tunnels alike, from the page, its
// service worker or the browser itself.
export async function trapForeignRequests() {
  const requests = [];
  const server = createServer((request, response) => {
    requests.push(request.url);
    response.writeHead(403).end();
  });
  server.on('connect', (request, socket) => {
    requests.push(`CONNECT ${request.url}`);
    socket.destroy();
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  return {
    address: `127.0.0.1:${server.address().port}`,
    requests,
    async close() {
      server.closeAllConnections?.();
      server.close();
      await once(server, 'close');
    },
  };
}

// The browsers -----------------------------------------------------------------

export const BROWSERS = {
  chromium: '/usr/bin/chromium',
  firefox: '/usr/bin/firefox-esr',
};

// Starts `name` headless with a fresh profile, its requests to other
// origins sent to `trap`. Chromium runs as root only without its sandbox.
export async function launch(name, trap) {
  const profile = await mkdtemp(path.join(tmpdir(), `trelvand-${name}-`));
  let browser;
  if (name === 'chromium') {
    const args = [
      '--headless', '--disable-gpu', '--no-first-run',
      '--disable-background-networking', '--disable-component-update',
      '--disable-sync', `--user-data-dir=${profile}`,
      `--proxy-server=http://${trap.address}`,
      // The browser's own calls home (its clock, sign-in, form filling,
      // field trials), which the trap would take for the page's.
      '--disable-features=NetworkTimeServiceQuerying,AutofillServerCommunication,' +
        'OptimizationHints,MediaRouter,DialMediaRouteProvider,Translate,' +
        'InterestFeedContentSuggestions,CertificateTransparencyComponentUpdater',
      '--disable-field-trial-config', '--disable-domain-reliability', '--no-pings',
      '--disable-extensions', '--disable-default-apps',
      '--disable-client-side-phishing-detection', '--safebrowsing-disable-auto-update',
    ];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    // The flags are all given here (puppeteer adds its own headless flag
    // only when asked for headless).
    browser = await puppeteer.launch({
      executablePath: BROWSERS.chromium, headless: false, args,
      defaultViewport: {width: 1024, height: 600},
    });
  } else {
    const [host, port] = trap.address.split(':');
    browser = await puppeteer.launch({
      browser: 'firefox', executablePath: BROWSERS.firefox, headless: true,
      userDataDir: profile,
      extraPrefsFirefox: {
        'network.proxy.type': 1,
        'network.proxy.http': host, 'network.proxy.http_port': Number(port),
        'network.proxy.ssl': host, 'network.proxy.ssl_port': Number(port),
        'network.proxy.no_proxies_on': '127.0.0.1',
      },
    });
  }
  return {
    browser,
    name,
    async close() {
      await browser.close();
      await rm(profile, {recursive: true, force: true});
    },
  };
}

// What the page must never do: a Content-Security-Policy violation, an
// error in its script, a message on the console's error level.
export class Recorder {
  constructor() {
    this.violations = [];
    this.errors = [];
  }

  async watch(page) {
    await page.exposeFunction('reportViolationToTest', (text) => this.violations.push(text));
    await page.evaluateOnNewDocument(() => {
      document.addEventListener('securitypolicyviolation', (event) => {
        window.reportViolationToTest(
          `${event.violatedDirective} ${event.blockedURI} ${event.sourceFile}:${event.lineNumber}`);
      });
    });
    page.on('pageerror', (error) => this.errors.push(`page error: ${error.message}`));
    page.on('console', (message) => {
      if (message.type() === 'error') this.errors.push(`console: ${message.text()}`);
    });
  }
}

// The user's moves and what they see -----------------------------------------------

// The texts of the window and of the box that is open, if any: a function
// run in the page (readWindowState), by puppeteer (windowState) or
// WebDriver.
export function windowState(page) {
  return page.evaluate(readWindowState);
}

export function readWindowState() {
  const open = document.querySelector('dialog[open]');
  return {
    frequency: document.getElementById('frequency_edit').value,
    component: document.getElementById('component_edit').value,
    result: document.getElementById('result_edit').value,
    caption: document.getElementById('result_label').textContent,
    unitText: document.getElementById('unit_box_edit').value,
    unitSelected: [...document.querySelectorAll('#unit_box_list [role="option"]')]
      .findIndex((option) => option.getAttribute('aria-selected') === 'true'),
    box: open && {
      id: open.id,
      caption: open.querySelector('.caption').textContent,
      text: open.querySelector('.text').textContent,
      focus: document.activeElement?.classList.contains('ok') &&
        open.contains(document.activeElement) ? 'OK' : document.activeElement?.id,
    },
    focus: document.activeElement?.id,
  };
}

export async function waitForBox(page) {
  await page.waitForSelector('dialog[open]', {timeout: 10000});
  return (await windowState(page)).box;
}

export async function waitForNoBox(page) {
  await page.waitForFunction(() => !document.querySelector('dialog[open]'), {timeout: 10000});
}

// Replaces the text of a field as a user does: a click into it, all of it
// selected, the new text typed.
export async function typeInto(page, id, text) {
  await page.click(`#${id}`);
  await page.evaluate((field) => document.getElementById(field).select(), id);
  if (text === '') {
    await page.keyboard.press('Backspace');
  } else {
    await page.keyboard.type(text);
  }
}

// Opens the page and waits for the window's initial values.
export async function openPage(page, origin) {
  await page.goto(`${origin}/`, {waitUntil: 'load'});
  await page.waitForFunction(() =>
    performance.getEntriesByName('trelvand-initial-values').length > 0, {timeout: 20000});
}

// What the narrow form must hold, measured on the rendered page (a
// function run in the page, by puppeteer or WebDriver): every
// target (the controls and the open list's items) and its gaps to the
// others, every text's size on the screen, the labels beside their
// fields, the focus frames, and the width of the page and of the boxes.
export function measureNarrowForm() {
  const rect = (element) => element.getBoundingClientRect();
  const onScreen = (element) => {
    const r = rect(element);
    return r.width > 0 && r.height > 0 && getComputedStyle(element).visibility !== 'hidden';
  };
  // A target is one that a tap reaches: not one under the open list or
  // behind an open box.
  const list = document.querySelector('[role="listbox"]:not([hidden])');
  const reached = (element) => {
    const r = rect(element);
    const l = list && !element.closest('.QComboBox')?.contains(list) && rect(list);
    if (l && l.left < r.right && r.left < l.right && l.top < r.bottom && r.top < l.bottom) {
      return false;
    }
    const [x, y] = [(r.left + r.right) / 2, (r.top + r.bottom) / 2];
    if (x < 0 || y < 0 || x >= innerWidth || y >= innerHeight) return true;
    return element.contains(document.elementFromPoint(x, y));
  };
  const targets = [...document.querySelectorAll(
    '#main_window input, #main_window button, #main_window [role="option"], dialog[open] button')]
    .filter((element) => onScreen(element) && reached(element));
  const size = (element) => {
    const r = rect(element);
    return Math.min(r.width, r.height);
  };
  const smallest = targets.reduce((a, b) => (size(a) <= size(b) ? a : b));
  // Parts of one combo box (its edit, its arrow, its items) touch.
  const group = (element) => element.closest('.QComboBox') ?? element;
  let closest = {gap: null};
  for (const a of targets) {
    for (const b of targets) {
      if (a === b || group(a) === group(b)) continue;
      const [p, q] = [rect(a), rect(b)];
      const gap = Math.max(q.left - p.right, p.left - q.right, q.top - p.bottom, p.top - q.bottom);
      if (closest.gap === null || gap < closest.gap) closest = {gap, between: `${a.id || a.className} ${b.id || b.className}`};
    }
  }
  // A text's size on the screen: its font size times its box's scale (a
  // box is a whole number of pixels wide to offsetWidth).
  const textOf = [...document.querySelectorAll(
    '#main_window .QLabel:not(img), #main_window input, #main_window legend, #main_window button,' +
    ' #main_window [role="option"], dialog[open] :is(.caption, .text, .ok)')]
    .filter((element) => onScreen(element) && (element.value || element.textContent).trim());
  const textSize = (element) => {
    const [width, laidOut] = [rect(element).width, element.offsetWidth];
    return parseFloat(getComputedStyle(element).fontSize) *
      (Math.abs(width - laidOut) < 1 ? 1 : width / laidOut);
  };
  const smallestText = textOf.reduce((a, b) => (textSize(a) <= textSize(b) ? a : b));
  const fields = [...document.querySelectorAll('#main_window input')].filter(onScreen);
  const beside = [...document.querySelectorAll('#main_window label')].map((label) => {
    const field = rect(document.getElementById(label.htmlFor));
    const r = rect(label);
    return r.right <= field.left && r.bottom > field.top && r.top < field.bottom;
  });
  const box = document.querySelector('dialog[open]');
  const tops = ['frequency_edit', 'component_edit', 'unit_box', 'result_edit', 'xc_button',
    'xl_button'].map((id) => rect(document.getElementById(id)).top);
  return {
    rowsInTabOrder: tops.every((top, i) => i === 0 || top > tops[i - 1]),
    transform: getComputedStyle(document.getElementById('main_window')).transform,
    pageWidth: document.documentElement.scrollWidth,
    viewportWidth: document.documentElement.clientWidth,
    smallestTarget: `${smallest.id || smallest.className} ${size(smallest).toFixed(1)}`,
    smallestTargetSize: size(smallest),
    closestTargets: closest,
    smallestText: `${smallestText.id || smallestText.className} ${textSize(smallestText).toFixed(1)}`,
    smallestTextSize: textSize(smallestText),
    smallestFieldText: Math.min(...fields.map(textSize)),
    labelsBeside: beside.every(Boolean),
    boxInside: box ? rect(box).left >= 0 && rect(box).right <= innerWidth : null,
    clipped: [...document.querySelectorAll('#main_window :is(.QLabel, legend, button), dialog[open] *')]
      .filter((e) => onScreen(e) && !(e instanceof HTMLImageElement) &&
        (e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1))
      .map((e) => e.id || e.className),
  };
}

// Fails unless the measures `m` of measureNarrowForm are those of the
// narrow form, and prints the smallest target and text.
export function assertNarrowForm(m, what) {
  const seen = `${what}: ${JSON.stringify(m)}`;
  console.log(`${what}: smallest target ${m.smallestTarget} px, smallest text ${m.smallestText} px`);
  assert.equal(m.transform, 'none', seen);
  assert.ok(m.pageWidth <= m.viewportWidth, seen);
  assert.ok(m.smallestTargetSize >= 44, seen);
  assert.ok(m.closestTargets.gap === null || m.closestTargets.gap >= 8, seen);
  assert.ok(m.smallestFieldText >= 16, seen);
  assert.ok(m.smallestTextSize >= 14, seen);
  assert.ok(m.labelsBeside, seen);
  assert.ok(m.rowsInTabOrder, seen);
  assert.notEqual(m.boxInside, false, seen);
  assert.deepEqual(m.clipped, [], seen);
}

// WCAG's text-spacing overrides (1.4.12).
export const TEXT_SPACING = '* { line-height: 1.5 !important; letter-spacing: 0.12em !important;' +
  ' word-spacing: 0.16em !important; } p { margin-bottom: 2em !important; }';

// axe-core's violations on the page, or within `selector`, each as
// "rule: nodes": its default rules and every one of WCAG 2.2 AA, among them
// the target size (2.5.8), which it leaves out by default.
export async function axeViolations(page, selector) {
  await page.evaluate(axeSource);
  const violations = await page.evaluate(async (context) => {
    const wcag22aa = window.axe.getRules(['wcag22aa']).map((rule) => rule.ruleId);
    const results = await window.axe.run(context ?? document, {
      resultTypes: ['violations'],
      rules: Object.fromEntries(wcag22aa.map((id) => [id, {enabled: true}])),
    });
    return results.violations.map((v) =>
      `${v.id} (${v.help}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  }, selector ?? null);
  return violations;
}
