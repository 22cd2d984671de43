// The web page in WebKit, Safari's engine: Debian's MiniBrowser (WebKitGTK)
// driven through its W3C WebDriver, WebKitWebDriver, by selenium-webdriver
// (npm), on an X server of its own (Xvfb), as the page tests drive Chromium
// and Firefox, for what WebDriver can express: the start, typing and
// clicks, Tab, Enter, both boxes and where the focus goes after them, the
// unit box and its opener, the accessible names and roles, and the narrow
// form at 390 and 320 px by mouse. WebDriver cannot express (and these
// stay with page_test.mjs): touch, the accessibility tree beyond a name and
// a role, the console, the page's requests and its policy's violations, a
// pixel ratio other than the screen's, the clipboard and going offline.
//
//   node webkit_test.mjs SITE_DIR [SCREENSHOT_DIR]
//
// Without WebKitWebDriver or Xvfb the run is skipped ("web-test-skipped:").
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {once} from 'node:events';
import {access, mkdtemp, mkdir, rm, writeFile} from 'node:fs/promises';
import {createServer} from 'node:net';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {assertNarrowForm, measureNarrowForm, readWindowState, serveSite} from './harness.mjs';

const [site, screenshots] = process.argv.slice(2);
if (!site) {
  console.error('usage: node webkit_test.mjs SITE_DIR [SCREENSHOT_DIR]');
  process.exit(2);
}
const modules = process.env.TRELVAND_WEB_NODE_MODULES ??
  path.join(path.dirname(new URL(import.meta.url).pathname), 'node_modules');
const require = createRequire(path.join(modules, 'package-resolution-base.js'));
const {Builder, By, Key} = require('selenium-webdriver');

const DRIVER = '/usr/bin/WebKitWebDriver';
const MINI_BROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

let server;
let xvfb;
let webDriver;
let driver;
let home;
let startFailure;

// A free port on 127.0.0.1 for the driver.
async function freePort() {
  const probe = createServer().listen(0, '127.0.0.1');
  await once(probe, 'listening');
  const {port} = probe.address();
  probe.close();
  await once(probe, 'close');
  return port;
}

// Xvfb picks a free display itself and names it on fd 3 once it takes
// clients.
async function startXvfb() {
  const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  let text = '';
  for await (const chunk of x.stdio[3]) {
    text += chunk;
    if (text.includes('\n')) break;
  }
  return {process: x, display: `:${text.trim()}`};
}

// A promise that fails after `ms` with `what`: the driver's POST /session
// waits without end when the browser cannot start.
function within(ms, what, promise) {
  let timer;
  return Promise.race([promise, new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} took more than ${ms} ms`)), ms);
  })]).finally(() => clearTimeout(timer));
}

before(async () => {
  try {
    await access(DRIVER);
    await access(MINI_BROWSER);
    xvfb = await startXvfb();
    home = await mkdtemp(path.join(tmpdir(), 'trelvand-webkit-'));
    // MiniBrowser's toolbar keeps its window 447 px wide or more unless
    // its buttons and entry may shrink.
    await mkdir(path.join(home, 'gtk-3.0'), {recursive: true});
    await writeFile(path.join(home, 'gtk-3.0', 'gtk.css'),
      'button, entry { min-width: 0; min-height: 0; padding: 0; margin: 0; }\n');
    await mkdir(path.join(home, 'runtime'), {mode: 0o700});
    const port = await freePort();
    webDriver = spawn(DRIVER, [`--port=${port}`], {
      stdio: 'ignore',
      env: {...process.env, DISPLAY: xvfb.display, XDG_CONFIG_HOME: home,
        XDG_RUNTIME_DIR: path.join(home, 'runtime'), HOME: home},
    });
    server = await serveSite(path.resolve(site));
    driver = await within(30000, 'starting a WebKit session', (async () => {
      for (let attempt = 0; ; ++attempt) {
        try {
          return await new Builder().usingServer(`http://127.0.0.1:${port}`)
            .withCapabilities({
              browserName: 'MiniBrowser',
              'webkitgtk:browserOptions': {binary: MINI_BROWSER, args: ['--automation']},
            }).build();
        } catch (error) {
          // The driver may not listen yet.
          if (attempt >= 20 || !/ECONNREFUSED/.test(error.message)) throw error;
          await new Promise((resolve) => setTimeout(resolve, 250));
        }
      }
    })());
  } catch (error) {
    startFailure = `WebKit cannot be driven: ${error.message.split('\n')[0]}`;
    console.log(`web-test-skipped: ${startFailure}`);
  }
});

after(async () => {
  await driver?.quit().catch(() => {});
  webDriver?.kill();
  xvfb?.process.kill();
  await server?.close();
  if (home) await rm(home, {recursive: true, force: true});
});

const state = () => driver.executeScript(readWindowState);

// Opens the page in a window of `width` x `height` and waits for the
// window's initial values; the page's own errors are kept in the page.
async function openPage(width, height) {
  await driver.manage().window().setRect({width, height});
  await driver.get(`${server.origin}/`);
  await driver.wait(() => driver.executeScript(() =>
    performance.getEntriesByName('trelvand-initial-values').length > 0), 20000);
  await driver.executeScript(() => {
    window.errorsForTest = [];
    window.addEventListener('error', (event) => window.errorsForTest.push(event.message));
    window.addEventListener('unhandledrejection', (event) =>
      window.errorsForTest.push(String(event.reason)));
    return document.fonts.ready.then(() => true);
  });
}

const click = async (selector) => (await driver.findElement(By.css(selector))).click();

// Replaces a field's text as a user does: a click, the text selected, typed.
async function typeInto(id, text) {
  await click(`#${id}`);
  await driver.executeScript((field) => document.getElementById(field).select(), id);
  await driver.switchTo().activeElement().sendKeys(text);
}

async function screenshot(name) {
  if (screenshots) {
    // A frame may lag the last change.
    await driver.executeAsyncScript((done) =>
      requestAnimationFrame(() => requestAnimationFrame(() => done())));
    await writeFile(path.join(screenshots, `webkit-${name}.png`),
      await driver.takeScreenshot(), 'base64');
  }
}

const waitForBox = () => driver.wait(() => driver.executeScript(() =>
  document.querySelector('dialog[open]') !== null), 10000);

describe('the page in WebKit', () => {
  test('starts, computes, shows both boxes and takes the focus back, in tab order', async (t) => {
    if (startFailure) return t.skip(startFailure);
    await openPage(1024, 700);
    assert.deepEqual(await state(), {
      frequency: '50', component: '100u', result: '31.831 Ohm', caption: 'Trelvand XC:',
      unitText: 'Ohm', unitSelected: 2, box: null, focus: 'frequency_edit',
    });
    // Where the window has its controls, as in the other browsers.
    assert.deepEqual(await driver.executeScript(() => {
      const origin = document.getElementById('main_window').getBoundingClientRect();
      return ['frequency_edit', 'unit_box', 'xc_button', 'background'].map((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [r.left - origin.left, r.top - origin.top, r.width, r.height].map(Math.round);
      });
    }), [[450, 94, 200, 26], [449, 268, 199, 26], [726, 120, 70, 69], [0, 0, 867, 443]]);
    await screenshot('desktop');
    const order = [];
    for (let i = 0; i < 5; ++i) {
      await driver.switchTo().activeElement().sendKeys(Key.TAB);
      order.push((await state()).focus);
    }
    assert.deepEqual(order, ['component_edit', 'unit_box_edit', 'result_edit', 'xc_button',
      'xl_button']);
    await typeInto('component_edit', '4k7');
    await click('#xl_button');
    let seen = await state();
    assert.deepEqual([seen.result, seen.caption], ['1476548.547 Ohm', 'Trelvand XL:']);
    await typeInto('frequency_edit', 'k');
    await click('#xl_button');
    await waitForBox();
    seen = await state();
    assert.deepEqual(seen.box, {
      id: 'message_box', caption: 'Trelvand', text: 'Error, invalid input data [1] !', focus: 'OK',
    });
    await screenshot('message-box');
    await driver.switchTo().activeElement().sendKeys(Key.ENTER);
    seen = await state();
    assert.deepEqual([seen.box, seen.result, seen.focus], [null, 'Error', 'xl_button']);
    await typeInto('frequency_edit', '1e4000');
    await typeInto('component_edit', '1e1000');
    await click('#xc_button');
    await waitForBox();
    assert.deepEqual((await state()).box, {
      id: 'error_box', caption: 'Trelvand', text: 'Gleitkommaüberlauf.', focus: 'OK',
    });
    await click('#error_box .ok');
    seen = await state();
    assert.deepEqual([seen.box, seen.result, seen.focus], [null, 'Error', 'xc_button']);
    assert.deepEqual(await driver.executeScript(() => window.errorsForTest), []);
  });

  test('the unit box opens by its button, a click chooses an item', async (t) => {
    if (startFailure) return t.skip(startFailure);
    await openPage(1024, 700);
    const opener = await driver.findElement(By.css('#unit_box .drop-down'));
    assert.deepEqual([await opener.getAriaRole(), await opener.getAccessibleName()],
      ['button', 'Multiplikator']);
    await opener.click();
    assert.equal(await driver.findElement(By.id('unit_box_edit')).getAttribute('aria-expanded'),
      'true');
    await screenshot('unit-list');
    await click('#unit_box_list [role="option"]:nth-child(4)');
    const seen = await state();
    assert.deepEqual([seen.unitText, seen.result, seen.focus], ['KOhm', '0.000 KOhm', 'unit_box_edit']);
  });

  test('the controls carry the window\'s accessible names and roles', async (t) => {
    if (startFailure) return t.skip(startFailure);
    await openPage(1024, 700);
    const named = [];
    for (const id of ['frequency_edit', 'component_edit', 'unit_box_edit', 'result_edit',
      'xc_button', 'xl_button']) {
      const element = await driver.findElement(By.id(id));
      named.push(`${await element.getAriaRole()}: ${await element.getAccessibleName()}`);
    }
    assert.deepEqual(named, [
      'textbox: Frequenz:', 'textbox: Kapazität/Induktivität', 'combobox: Multiplikator',
      'textbox: Trelvand XC:', 'button: CALC XC', 'button: CALC XL',
    ]);
  });

  for (const width of [390, 320]) {
    test(`the narrow form in a ${width}-px window, by mouse`, async (t) => {
      if (startFailure) return t.skip(startFailure);
      await openPage(width, 844);
      assertNarrowForm(await driver.executeScript(measureNarrowForm), `webkit-${width} window`);
      await screenshot(`phone-${width}`);
      await click('#unit_box .drop-down');
      assertNarrowForm(await driver.executeScript(measureNarrowForm), `webkit-${width} open list`);
      await click('#unit_box_list [role="option"]:nth-child(2)');
      // No calculation yet: the reactance is 0.
      assert.equal((await state()).result, '0.000 mOhm');
      // A click into a field selects its text in the narrow form.
      await click('#component_edit');
      await driver.switchTo().activeElement().sendKeys('1m');
      await click('#xl_button');
      assert.equal((await state()).result, '314.159 mOhm');
      await typeInto('frequency_edit', 'k');
      await click('#xc_button');
      await waitForBox();
      assertNarrowForm(await driver.executeScript(measureNarrowForm), `webkit-${width} message box`);
      await screenshot(`phone-${width}-message-box`);
      await click('#message_box .ok');
      assert.equal((await state()).box, null);
    });
  }
});
