// The web page end to end, as a user meets it in a real browser: typing,
// clicks and taps, Tab and Enter, the order of the boxes, an arithmetic
// fault, the unit box, a reload while offline, the page's narrow form on
// phones (by touch) and under a desktop's zoom, measured for its targets,
// texts and width, and all along no Content-Security-Policy violation, no
// request to another origin, no script error, and no accessibility
// violation that axe-core finds (WCAG 2.2 AA among its rules), on the page
// and in each box.
//
//   node page_test.mjs SITE_DIR [chromium|firefox] [SCREENSHOT_DIR]
//
// Firefox ESR is driven over WebDriver BiDi, where puppeteer reads no
// accessibility tree (that test is skipped with its reason), emulates no
// touch screen (the narrow screen is clicked) and sees no service worker's
// requests (the page's are recorded). A browser that is missing or cannot
// be started skips the whole run ("web-test-skipped:" on the output, for
// ctest).
import assert from 'node:assert/strict';
import {access} from 'node:fs/promises';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {
  BROWSERS, Recorder, TEXT_SPACING, assertNarrowForm, axeViolations, launch, measureNarrowForm, openPage,
  serveSite, trapForeignRequests, typeInto, waitForBox, waitForNoBox, windowState,
} from './harness.mjs';

const [site, browserName = 'chromium', screenshots] = process.argv.slice(2);
if (!site) {
  console.error('usage: node page_test.mjs SITE_DIR [chromium|firefox] [SCREENSHOT_DIR]');
  process.exit(2);
}
const chromium = browserName === 'chromium';

let server;
let trap;
let browser;
let startFailure;
const recorder = new Recorder();
// The page's requests, and its service worker's, as the browser sends them.
const requested = [];

before(async () => {
  server = await serveSite(path.resolve(site));
  trap = await trapForeignRequests();
  try {
    await access(BROWSERS[browserName]);
    browser = await launch(browserName, trap);
  } catch (error) {
    startFailure = `${BROWSERS[browserName]} cannot be driven: ${error.message.split('\n')[0]}`;
    console.log(`web-test-skipped: ${startFailure}`);
    return;
  }
  if (chromium) await recordServiceWorkerRequests(browser.browser);
});

after(async () => {
  await browser?.close();
  await trap?.close();
  await server?.close();
});

// Chromium's service workers are attached on their start, before they run,
// and their requests recorded as the page's are.
async function recordServiceWorkerRequests(puppeteerBrowser) {
  const root = await puppeteerBrowser.target().createCDPSession();
  const connection = root.connection();
  root.on('Target.attachedToTarget', async (event) => {
    const worker = connection.session(event.sessionId);
    worker.on('Network.requestWillBeSent', (sent) => requested.push(sent.request.url));
    await worker.send('Network.enable');
    await worker.send('Runtime.runIfWaitingForDebugger');
  });
  await root.send('Target.setAutoAttach', {
    autoAttach: true, waitForDebuggerOnStart: true, flatten: true,
    filter: [{type: 'service_worker', exclude: false}, {exclude: true}],
  });
}

// A fresh page of the site, watched, in a viewport as wide as a desktop's.
async function newPage(viewport = {width: 1024, height: 600}) {
  const page = await browser.browser.newPage();
  await recorder.watch(page);
  page.on('request', (request) => requested.push(request.url()));
  await page.setViewport(viewport);
  await openPage(page, server.origin);
  return page;
}

async function screenshot(page, name) {
  if (screenshots) {
    await page.screenshot({path: path.join(screenshots, `${browserName}-${name}.png`)});
  }
}

// Closes the open box with `key` and returns when it has closed (another
// box may open right after).
async function closeBoxWith(page, key) {
  await page.evaluate(() => {
    document.querySelector('dialog[open]').addEventListener('close', () => {
      window.boxClosedForTest = true;
    }, {once: true});
    window.boxClosedForTest = false;
  });
  await page.keyboard.press(key);
  await page.waitForFunction(() => window.boxClosedForTest, {timeout: 10000});
}

const START = {
  frequency: '50', component: '100u', result: '31.831 Ohm',
  caption: 'Trelvand XC:', unitText: 'Ohm', unitSelected: 2,
};

describe(`the page in ${browserName}`, () => {
  test('starts with the window\'s values, the first field focused and selected', async (t) => {
    if (startFailure) return t.skip(startFailure);
    const page = await newPage();
    const state = await windowState(page);
    assert.deepEqual({...state, box: undefined, focus: undefined},
      {...START, box: undefined, focus: undefined});
    assert.equal(state.box, null);
    assert.equal(state.focus, 'frequency_edit');
    assert.deepEqual(await page.evaluate(() => {
      const edit = document.activeElement;
      return [edit.selectionStart, edit.selectionEnd, document.title];
    }), [0, 2, 'Trelvand']);
    assert.deepEqual(await axeViolations(page), []);
    await screenshot(page, 'desktop');
    await page.close();
  });

  // The window's geometry at 96 dpi, its colours and fonts, as its stored
  // layout has them: positions and sizes relative to the window's client
  // area (the buttons' on the window, inside their frames).
  test('the controls stand where the window has them, in its colours and fonts', async (t) => {
    if (startFailure) return t.skip(startFailure);
    const page = await newPage();
    const measured = await page.evaluate(async () => {
      await document.fonts.ready;
      const origin = document.getElementById('main_window').getBoundingClientRect();
      const place = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [r.left - origin.left, r.top - origin.top, r.width, r.height].map(Math.round);
      };
      const style = (id) => {
        const s = getComputedStyle(document.getElementById(id));
        return `${s.fontFamily} ${s.fontSize} ${s.backgroundColor}`;
      };
      const ids = ['frequency_edit', 'component_edit', 'unit_box', 'result_edit', 'xc_button',
        'xl_button', 'xc_frame', 'xl_frame', 'background'];
      const labels = ['frequency_label', 'capacitance_label', 'inductance_label',
        'frequency_unit_label', 'component_unit_label', 'result_label', 'unit_label'];
      return {
        window: [origin.width, origin.height],
        places: Object.fromEntries(ids.map((id) => [id, place(id)])),
        corners: Object.fromEntries(labels.map((id) => [id, place(id).slice(0, 2)])),
        styles: Object.fromEntries([...labels, 'frequency_edit', 'result_edit', 'unit_box_edit',
          'xc_button', 'xc_frame'].map((id) => [id, style(id)])),
        fonts: ['16px "DejaVu Sans"', '15px "DejaVu Sans Mono"'].map((f) => document.fonts.check(f)),
      };
    });
    assert.deepEqual(measured.window, [867, 443]);
    assert.deepEqual(measured.places, {
      frequency_edit: [450, 94, 200, 26], component_edit: [450, 147, 200, 26],
      unit_box: [449, 268, 199, 26], result_edit: [450, 232, 200, 26],
      xc_button: [726, 120, 70, 69], xl_button: [726, 259, 70, 69],
      xc_frame: [705, 94, 111, 115], xl_frame: [705, 233, 111, 115],
      background: [0, 0, 867, 443],
    });
    assert.deepEqual(measured.corners, {
      frequency_label: [290, 97], capacitance_label: [290, 144], inductance_label: [291, 163],
      frequency_unit_label: [656, 98], component_unit_label: [656, 151],
      result_label: [290, 230], unit_label: [290, 270],
    });
    const label = '"DejaVu Sans" 16px rgb(247, 244, 240)';
    const unit = '"DejaVu Sans Mono" 15px rgb(248, 248, 241)';
    assert.deepEqual(measured.styles, {
      frequency_label: label, capacitance_label: label, inductance_label: label,
      result_label: label, unit_label: label,
      frequency_unit_label: unit, component_unit_label: unit,
      frequency_edit: '"DejaVu Sans Mono" 15px rgb(255, 255, 255)',
      result_edit: '"DejaVu Sans Mono" 15px rgb(238, 253, 193)',
      unit_box_edit: '"DejaVu Sans Mono" 15px rgba(0, 0, 0, 0)',
      xc_button: '"DejaVu Sans" 16px rgb(225, 225, 225)',
      xc_frame: '"DejaVu Sans" 16px rgb(248, 248, 241)',
    });
    assert.deepEqual(measured.fonts, [true, true]);
    await page.close();
  });

  test('Tab takes the layout\'s tab order, selecting what an edit holds, and leaves the page past its end', async (t) => {
    if (startFailure) return t.skip(startFailure);
    const page = await newPage();
    // Typing replaces the selected start text.
    await page.keyboard.type('60');
    assert.equal((await windowState(page)).frequency, '60');
    const order = [];
    for (let i = 0; i < 5; ++i) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => {
        const focused = document.activeElement;
        const whole = focused instanceof HTMLInputElement &&
          focused.selectionStart === 0 && focused.selectionEnd === focused.value.length;
        return focused.id + (whole ? ' (selected)' : '');
      }));
    }
    assert.deepEqual(order, [
      'component_edit (selected)', 'unit_box_edit (selected)', 'result_edit (selected)',
      'xc_button', 'xl_button',
    ]);
    // Shift+Tab goes back the same way.
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal((await windowState(page)).focus, 'xc_button');
    // Past the last tab stop the focus is the browser's: no control of the
    // page holds it (no keyboard trap).
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(
      () => document.activeElement?.closest('input, button')?.id ?? null), null);
    await page.close();
  });

  test('a click into an edit places the caret and selects nothing', async (t) => {
    if (startFailure) return t.skip(startFailure);
    const page = await newPage();
    await page.click('#component_edit');
    assert.deepEqual(await page.evaluate(() => {
      const edit = document.activeElement;
      return [edit.id, edit.selectionStart === edit.selectionEnd];
    }), ['component_edit', true]);
    await page.close();
  });

  test('Enter in an edit computes nothing; Enter and Space on a CALC button press it', async (t) => {
    if (startFailure) return t.skip(startFailure);
    const page = await newPage();
    await page.keyboard.press('Enter');
    await page.focus('#unit_box_edit');
    await page.keyboard.press('Enter');
    let state = await windowState(page);
    assert.deepEqual([state.result, state.caption, state.box], [START.result, START.caption, null]);
    await page.focus('#xl_button');
    await page.keyboard.press('Enter');
    state = await windowState(page);
    assert.deepEqual([state.result, state.caption], ['0.031 Ohm', 'Trelvand XL:']);
    await page.focus('#xc_button');
    await page.keyboard.press(' ');
    state = await windowState(page);
    assert.deepEqual([state.result, state.caption], ['31.831 Ohm', 'Trelvand XC:']);
    // Escape closes nothing and presses nothing.
    await page.keyboard.press('Escape');
    assert.equal((await windowState(page)).result, '31.831 Ohm');
    await page.close();
  });

  test('two unusable inputs give two message boxes, one after the other, then "Error"', async (t) => {
    if (startFailure) return t.skip(startFailure);
    const page = await newPage();
    await typeInto(page, 'frequency_edit', '5x');
    await typeInto(page, 'component_edit', '1,2,3');
    await page.click('#xc_button');
    let box = await waitForBox(page);
    assert.deepEqual(box, {
      id: 'message_box', caption: 'Trelvand', text: 'Error, invalid input data [2] !', focus: 'OK',
    });
    // The result is written after the boxes alone.
    assert.equal((await windowState(page)).result, START.result);
    assert.deepEqual(await axeViolations(page), []);
    assert.deepEqual(await axeViolations(page, '#message_box'), []);
    await screenshot(page, 'message-box');
    // While the box is open the window takes no input.
    await page.mouse.click(1, 1);
    await page.evaluate(() => document.getElementById('xl_button').click());
    assert.equal((await windowState(page)).box.text, 'Error, invalid input data [2] !');
    if (chromium) {
      // Ctrl+C copies the box's text.
      await browser.browser.defaultBrowserContext().overridePermissions(server.origin,
        ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
      await page.keyboard.down('Control');
      await page.keyboard.press('c');
      await page.keyboard.up('Control');
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
        'Error, invalid input data [2] !');
    }
    await closeBoxWith(page, 'Enter');
    box = await waitForBox(page);
    assert.deepEqual(box, {
      id: 'message_box', caption: 'Trelvand', text: 'Error, invalid input data [4] !', focus: 'OK',
    });
    await closeBoxWith(page, 'Escape');
    const state = await windowState(page);
    assert.deepEqual([state.result, state.caption, state.box], ['Error', START.caption, null]);
    // The focus is back where it was.
    assert.equal(state.focus, 'xc_button');
    // Space on OK closes a box too.
    await page.keyboard.press('Enter');
    await waitForBox(page);
    await closeBoxWith(page, ' ');
    await waitForBox(page);
    await page.click('#message_box .ok');
    await waitForNoBox(page);
    await page.close();
  });

  test('an overflow shows the error box, and the window works on afterwards', async (t) => {
    if (startFailure) return t.skip(startFailure);
    const page = await newPage();
    await typeInto(page, 'frequency_edit', '1e4000');
    await typeInto(page, 'component_edit', '1e1000');
    await page.click('#xl_button');
    const box = await waitForBox(page);
    assert.deepEqual(box, {id: 'error_box', caption: 'Trelvand', text: 'Gleitkommaüberlauf.', focus: 'OK'});
    assert.equal(await page.evaluate(() =>
      getComputedStyle(document.querySelector('#error_box .stop-icon')).display), 'block');
    assert.deepEqual(await axeViolations(page, '#error_box'), []);
    await screenshot(page, 'error-box');
    await closeBoxWith(page, 'Enter');
    // The press ended at the fault: nothing of the window changed.
    let state = await windowState(page);
    assert.deepEqual([state.result, state.caption], [START.result, START.caption]);
    await typeInto(page, 'frequency_edit', '50');
    await typeInto(page, 'component_edit', '100u');
    await page.click('#xl_button');
    state = await windowState(page);
    assert.deepEqual([state.result, state.caption, state.box], ['0.031 Ohm', 'Trelvand XL:', null]);
    await page.close();
  });

  test('the unit box: chosen items, arrow keys, the open list and typed text', async (t) => {
    if (startFailure) return t.skip(startFailure);
    const page = await newPage();
    const options = await page.$$eval('#unit_box_list [role="option"]',
      (items) => items.map((item) => item.textContent));
    assert.deepEqual(options, ['[OFF]', 'mOhm', 'Ohm', 'KOhm', 'MOhm']);
    // "KOhm" before any calculation: from a reactance of 0, not 31.831.
    await page.click('#unit_box .drop-down');
    assert.equal(await page.$eval('#unit_box_edit', (e) => e.getAttribute('aria-expanded')), 'true');
    assert.deepEqual(await axeViolations(page), []);
    await screenshot(page, 'unit-list');
    await page.click('#unit_box_list [role="option"]:nth-child(4)');
    let state = await windowState(page);
    assert.deepEqual([state.unitText, state.unitSelected, state.result], ['KOhm', 3, '0.000 KOhm']);
    await page.click('#xc_button');
    assert.equal((await windowState(page)).result, '0.032 KOhm');
    // In the closed box each arrow key is one change.
    await page.focus('#unit_box_edit');
    const seen = [];
    for (const key of ['ArrowDown', 'ArrowDown', 'ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowUp']) {
      await page.keyboard.press(key);
      state = await windowState(page);
      seen.push(`${state.unitText} ${state.result}`);
    }
    assert.deepEqual(seen, [
      'MOhm 0.000 MOhm', 'MOhm 0.000 MOhm', 'KOhm 0.032 KOhm', 'Ohm 31.831 Ohm',
      'mOhm 31830.989 mOhm', '[OFF] 31830.989 mOhm', '[OFF] 31830.989 mOhm',
    ]);
    // The mouse wheel over the closed box steps as the arrow keys do, a
    // notch one change.
    await page.hover('#unit_box');
    seen.length = 0;
    for (const deltaY of [100, -100, -100]) {
      await page.mouse.wheel({deltaY});
      state = await windowState(page);
      seen.push(`${state.unitText} ${state.result}`);
    }
    assert.deepEqual(seen, ['mOhm 31830.989 mOhm', '[OFF] 31830.989 mOhm', '[OFF] 31830.989 mOhm']);
    // In the open list too, and Enter closes it.
    await page.keyboard.down('Alt');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.up('Alt');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    state = await windowState(page);
    assert.deepEqual([state.unitText, state.result], ['Ohm', '31.831 Ohm']);
    await page.keyboard.press('Enter');
    assert.equal(await page.$eval('#unit_box_edit', (e) => e.getAttribute('aria-expanded')), 'false');
    // Typed text reports no item: the press that follows shows the raw
    // value alone.
    await page.evaluate(() => document.getElementById('unit_box_edit').select());
    await page.keyboard.type('Ohm');
    state = await windowState(page);
    assert.deepEqual([state.unitText, state.unitSelected, state.result], ['Ohm', -1, '31.831 Ohm']);
    await page.click('#xc_button');
    assert.equal((await windowState(page)).result, '31.830988618379');
    // A click on the item already chosen is no change.
    await page.click('#unit_box .drop-down');
    await page.click('#unit_box_list [role="option"]:nth-child(3)');
    assert.equal((await windowState(page)).result, '31.831 Ohm');
    await page.close();
  });

  test('an overflow in "mOhm" from the kept reactance opens the error box', async (t) => {
    if (startFailure) return t.skip(startFailure);
    const page = await newPage();
    // A reactance of 1.26e4929 Ohm: a thousand times that is beyond the
    // extended range.
    await typeInto(page, 'frequency_edit', '1e2464');
    await typeInto(page, 'component_edit', '2e2464');
    await page.click('#xl_button');
    const state = await windowState(page);
    assert.equal(state.box, null);
    assert.equal(state.result, ' 1.3E+4929 Ohm');
    await page.focus('#unit_box_edit');
    await page.keyboard.press('ArrowUp');
    assert.deepEqual(await waitForBox(page), {
      id: 'error_box', caption: 'Trelvand', text: 'Gleitkommaüberlauf.', focus: 'OK',
    });
    await closeBoxWith(page, 'Escape');
    assert.equal((await windowState(page)).result, state.result);
    await page.close();
  });

  test('a pasted text of any length gets its answer, and the page stays usable', async (t) => {
    if (startFailure) return t.skip(startFailure);
    const page = await newPage();
    // As a paste arrives: one insertion of the whole text.
    const paste = (id, text) => page.evaluate((field, inserted) => {
      const edit = document.getElementById(field);
      edit.focus();
      edit.select();
      document.execCommand('insertText', false, inserted);
    }, id, text);
    await paste('frequency_edit', '7'.repeat(1_000_000));
    await paste('component_edit', `${'1'.repeat(1_000_000)}x`);
    await page.click('#xc_button');
    assert.deepEqual(await waitForBox(page), {
      id: 'error_box', caption: 'Trelvand', text: 'Gleitkommaüberlauf.', focus: 'OK',
    });
    await closeBoxWith(page, 'Enter');
    await paste('frequency_edit', '50');
    await page.click('#xl_button');
    assert.equal((await waitForBox(page)).text, 'Error, invalid input data [1000001] !');
    await closeBoxWith(page, 'Enter');
    await paste('unit_box_edit', 'x'.repeat(1_000_000));
    await paste('component_edit', '100u');
    await page.click('#xl_button');
    assert.deepEqual((await windowState(page)).result, '0.031415926536');
    await page.close();
  });

  test('the controls carry the window\'s accessible names',
    {skip: chromium ? false : 'puppeteer reads the accessibility tree from Chromium alone'},
    async (t) => {
    if (startFailure) return t.skip(startFailure);
    const page = await newPage();
    const named = async () => {
      const tree = await page.accessibility.snapshot({interestingOnly: true});
      const found = [];
      const walk = (node) => {
        if (['textbox', 'combobox', 'button'].includes(node.role)) {
          found.push(`${node.role}: ${node.name}`);
        }
        (node.children ?? []).forEach(walk);
      };
      walk(tree);
      return found;
    };
    assert.deepEqual(await named(), [
      'textbox: Frequenz:', 'textbox: Kapazität/Induktivität', 'combobox: Multiplikator',
      'button: Multiplikator', 'textbox: Trelvand XC:', 'button: CALC XC', 'button: CALC XL',
    ]);
    await page.click('#xl_button');
    assert.ok((await named()).includes('textbox: Trelvand XL:'));
    // The result is told when it changes.
    assert.equal(await page.$eval('#result_status', (s) => s.getAttribute('role') + ' ' + s.textContent),
      'status Trelvand XL: 0.031 Ohm');
    // A box is a modal dialog named by the title, read with its text.
    await typeInto(page, 'frequency_edit', 'x');
    await page.click('#xl_button');
    await waitForBox(page);
    const dialog = (await page.accessibility.snapshot({interestingOnly: true}))
      .children.find((node) => node.role === 'dialog');
    assert.deepEqual([dialog?.name, dialog?.description, dialog?.modal],
      ['Trelvand', 'Error, invalid input data [1] !', true]);
    await page.close();
  });

  // Offline as when the network is gone: the server drops every
  // connection, and Chromium's page is also switched offline.
  test('after its first visit the page works offline', async (t) => {
    if (startFailure) return t.skip(startFailure);
    const page = await newPage();
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((resolve) =>
          navigator.serviceWorker.addEventListener('controllerchange', resolve, {once: true}));
      }
    });
    if (chromium) {
      // Installable as an app, with a manifest Chromium finds no fault in.
      const session = await page.createCDPSession();
      assert.deepEqual((await session.send('Page.getInstallabilityErrors')).installabilityErrors, []);
      assert.deepEqual((await session.send('Page.getAppManifest')).errors, []);
    }
    server.setOffline(true);
    if (chromium) await page.setOfflineMode(true);
    try {
      await page.reload({waitUntil: 'load'});
      await page.waitForFunction(() =>
        performance.getEntriesByName('trelvand-initial-values').length > 0, {timeout: 20000});
      await typeInto(page, 'component_edit', '2,2n');
      await page.click('#xc_button');
      const state = await windowState(page);
      assert.deepEqual([state.result, state.caption], ['1446863.119 Ohm', 'Trelvand XC:']);
    } finally {
      if (chromium) await page.setOfflineMode(false);
      server.setOffline(false);
    }
    await page.close();
  });

  test('nothing left the origin and the policy was never broken', async (t) => {
    if (startFailure) return t.skip(startFailure);
    const foreign = requested.filter((url) => new URL(url).origin !== server.origin);
    assert.deepEqual(foreign, [], 'requests to another origin');
    assert.ok(requested.length > 0);
    assert.deepEqual(recorder.violations, [], 'Content-Security-Policy violations');
    assert.deepEqual(recorder.errors, [], 'script errors');
    // The policy is in force: a script put into the page as text is refused.
    const page = await newPage();
    const ran = await page.evaluate(() => {
      const script = document.createElement('script');
      script.textContent = 'window.inlineScriptRan = true;';
      document.head.append(script);
      return window.inlineScriptRan === true;
    });
    assert.equal(ran, false);
    await page.waitForFunction(() => true);
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.equal(recorder.violations.length, 1, recorder.violations.join('\n'));
    await page.close();
  });
});

// The narrow form, below the window's width: phones (Chromium emulates
// their touch screen; Firefox is given a window as narrow, and clicks) and
// a desktop's browser zoom at 200 % and 400 % on a 1280 x 720 screen.
const NARROW = [
  {name: 'phone-390', viewport: {width: 390, height: 844, deviceScaleFactor: 3}, touch: true},
  {name: 'phone-320', viewport: {width: 320, height: 568, deviceScaleFactor: 2}, touch: true},
  {name: 'zoom-200', viewport: {width: 640, height: 360, deviceScaleFactor: 2}},
  {name: 'zoom-400', viewport: {width: 320, height: 180, deviceScaleFactor: 4}},
];

describe(`the narrow form in ${browserName}`, () => {
  for (const form of NARROW) {
    const touch = chromium && form.touch;
    const viewport = {...form.viewport, isMobile: touch, hasTouch: touch};
    test(`${form.name}: one column of controls for the thumb, nothing sideways, no text too small`, async (t) => {
      if (startFailure) return t.skip(startFailure);
      const page = await newPage(viewport);
      await page.evaluate(() => document.fonts.ready);
      const check = async (what) => {
        assertNarrowForm(await page.evaluate(measureNarrowForm), `${form.name} ${what}`);
      };
      await check('window');
      // The picture's two circuits and formulas stand above the fields,
      // told in words to those who cannot see them.
      assert.deepEqual(await page.evaluate(() => {
        const picture = document.getElementById('background');
        return [picture.getBoundingClientRect().bottom <=
          document.getElementById('frequency_edit').getBoundingClientRect().top,
        picture.alt.includes('XC = 1 / (2 π f C)') && picture.alt.includes('XL = 2 π f L')];
      }), [true, true]);
      await screenshot(page, `${form.name}`);
      await page.click('#unit_box .drop-down');
      await check('open list');
      await screenshot(page, `${form.name}-unit-list`);
      await page.click('#unit_box .drop-down');
      // The focus frame is 2 px or more on each control.
      for (const id of ['frequency_edit', 'unit_box_edit', 'result_edit', 'xc_button']) {
        await page.focus(`#${id}`);
        const frame = await page.evaluate(() => {
          const focused = document.activeElement;
          const s = getComputedStyle(focused.closest('.QComboBox') ?? focused);
          return Math.max(s.outlineStyle === 'none' ? 0 : parseFloat(s.outlineWidth),
            focused.matches('button') ? parseFloat(s.borderTopWidth) : 0);
        });
        assert.ok(frame >= 2, `${id}: focus frame ${frame} px`);
      }
      await typeInto(page, 'frequency_edit', 'k');
      await page.click('#xl_button');
      await waitForBox(page);
      await check('message box');
      await screenshot(page, `${form.name}-message-box`);
      await closeBoxWith(page, 'Enter');
      await typeInto(page, 'frequency_edit', '1e4000');
      await typeInto(page, 'component_edit', '1e1000');
      await page.click('#xl_button');
      await waitForBox(page);
      await check('error box');
      await screenshot(page, `${form.name}-error-box`);
      await closeBoxWith(page, 'Enter');
      // As a user's style sheet, which the page's policy does not govern.
      await page.evaluate((rules) => {
        const sheet = new CSSStyleSheet();
        sheet.replaceSync(rules);
        document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
      }, TEXT_SPACING);
      await check('text spacing');
      assert.deepEqual(await axeViolations(page), []);
      await page.close();
    });
  }

  for (const form of NARROW.filter((f) => f.touch)) {
    const touch = chromium;
    test(`${form.name}: works by ${touch ? 'touch' : 'clicks'}: a calculation, the unit list, both boxes`, async (t) => {
      if (startFailure) return t.skip(startFailure);
      const page = await newPage({...form.viewport, isMobile: touch, hasTouch: touch});
      const tap = (selector) => (touch ? page.tap(selector) : page.click(selector));
      // Tapping a field selects its text: what is typed replaces it.
      await tap('#component_edit');
      await page.keyboard.type('4k7');
      let state = await windowState(page);
      assert.equal(state.component, '4k7');
      await tap('#xl_button');
      state = await windowState(page);
      assert.deepEqual([state.result, state.caption], ['1476548.547 Ohm', 'Trelvand XL:']);
      await tap('#unit_box .drop-down');
      assert.equal(await page.$eval('#unit_box_edit', (e) => e.getAttribute('aria-expanded')), 'true');
      await tap('#unit_box_list [role="option"]:nth-child(4)');
      state = await windowState(page);
      assert.deepEqual([state.unitText, state.result, state.focus], ['KOhm', '1476.549 KOhm', 'unit_box_edit']);
      await tap('#frequency_edit');
      await page.keyboard.type('k');
      await tap('#xl_button');
      assert.deepEqual(await waitForBox(page), {
        id: 'message_box', caption: 'Trelvand', text: 'Error, invalid input data [1] !', focus: 'OK',
      });
      await tap('#message_box .ok');
      await waitForNoBox(page);
      assert.equal((await windowState(page)).focus, 'xl_button');
      await tap('#frequency_edit');
      await page.keyboard.type('1e4000');
      await tap('#component_edit');
      await page.keyboard.type('1e1000');
      await tap('#xc_button');
      assert.equal((await waitForBox(page)).id, 'error_box');
      await tap('#error_box .ok');
      await waitForNoBox(page);
      state = await windowState(page);
      // The press ended at the fault: the result is the one before it.
      assert.deepEqual([state.result, state.focus], ['Error', 'xc_button']);
      await page.close();
    });
  }
});
