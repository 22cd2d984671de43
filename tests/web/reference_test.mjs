// For every value of the core's reference tables (tests/calc/reference),
// the page shows what the desktop program shows: the same boxes with the
// same texts, in the same order, and the same result and caption.
//
//   node reference_test.mjs SITE_DIR DESKTOP_STEPS REFERENCE_DIR
//
// Each value is typed as a text the number reader takes: a value given as
// its bits, as its exact decimal expansion cut to 21 significant digits
// (enough to tell any two extended values apart), and a text of the value
// reader's table as it stands. With them, in the page in headless Chromium
// and in the desktop program's behaviour (desktop_steps, built for the host
// by its own compiler), one session each: both "CALC" buttons, and the unit
// box stepped through its items, by the page's own controls (the fields'
// texts, the buttons' clicks, the list's items); every box that opens is
// read and closed with OK.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {readFile} from 'node:fs/promises';
import path from 'node:path';
import {createInterface} from 'node:readline';
import {after, before, test} from 'node:test';

import {Recorder, launch, openPage, serveSite, trapForeignRequests} from './harness.mjs';

const [site, desktopSteps, referenceDir] = process.argv.slice(2);
if (!referenceDir) {
  console.error('usage: node reference_test.mjs SITE_DIR DESKTOP_STEPS REFERENCE_DIR');
  process.exit(2);
}

// The tables ------------------------------------------------------------------

const VALUE = /0x([0-9A-Fa-f]{4}),\s*0x([0-9A-Fa-f]{16})ULL/g;

// The rows of a table: the text between the braces of each line that
// starts with one.
async function rows(name) {
  const text = await readFile(path.join(referenceDir, name), 'latin1');
  return text.split('\n').filter((line) => line.startsWith('{'));
}

function valuesOf(row) {
  return [...row.matchAll(VALUE)].map((m) => ({
    signExponent: parseInt(m[1], 16), significand: BigInt(`0x${m[2]}`),
  }));
}

// An extended value as a number text: 21 significant digits of its exact
// value, rounded half to even; infinities as a number beyond the range, a
// NaN as the word (which the reader refuses).
function valueText({signExponent, significand}) {
  const sign = signExponent & 0x8000 ? '-' : '';
  const exponent = signExponent & 0x7fff;
  if (exponent === 0x7fff) {
    return significand === 1n << 63n ? `${sign}1e5000` : 'NaN';
  }
  if (significand === 0n) return `${sign}0`;
  // value = significand * 2^power; the smallest exponents are subnormal.
  const power = BigInt(Math.max(exponent, 1) - 16383 - 63);
  let numerator = power >= 0n ? significand << power : significand;
  let denominator = power >= 0n ? 1n : 1n << -power;
  // Scale to 21 digits before the point: 10^20 <= n / d < 10^21.
  let decimal = numerator.toString().length - denominator.toString().length - 20;
  const scale = (k) => {
    let n = numerator;
    let d = denominator;
    if (k >= 0) d *= 10n ** BigInt(k); else n *= 10n ** BigInt(-k);
    return [n, d];
  };
  let [n, d] = scale(decimal);
  while (n >= 10n ** 21n * d) [n, d] = scale(++decimal);
  while (n < 10n ** 20n * d) [n, d] = scale(--decimal);
  let digits = n / d;
  const twice = 2n * (n - digits * d);
  if (twice > d || (twice === d && digits % 2n === 1n)) ++digits;
  if (digits === 10n ** 21n) {
    digits /= 10n;
    ++decimal;
  }
  const text = digits.toString();
  return `${sign}${text[0]}.${text.slice(1)}e${decimal + 20}`;
}

// A C string literal of the value reader's table as the text a user types:
// its bytes in Windows-1252, as the window reads them.
function typedText(literal) {
  const bytes = [];
  for (let i = 0; i < literal.length; ++i) {
    if (literal[i] !== '\\') {
      bytes.push(literal.charCodeAt(i));
      continue;
    }
    const next = literal[++i];
    if (next === 'x') {
      const hex = literal.slice(i + 1).match(/^[0-9A-Fa-f]+/)[0];
      bytes.push(parseInt(hex, 16));
      i += hex.length;
    } else if (/[0-7]/.test(next)) {
      const octal = literal.slice(i).match(/^[0-7]{1,3}/)[0];
      bytes.push(parseInt(octal, 8));
      i += octal.length - 1;
    } else {
      bytes.push({n: 10, t: 9, r: 13, 0: 0}[next] ?? next.charCodeAt(0));
    }
  }
  return new TextDecoder('windows-1252').decode(Uint8Array.from(bytes));
}

// The requests of one session, each {request, ...}: presses and changes of
// the unit box, as a user makes them (a unit box change only to another
// item).
async function session() {
  const ops = [];
  let unit = 2;
  const press = (kind, frequency, component) =>
    ops.push({op: 'calculate', kind, frequency, component});
  const choose = (...units) => {
    for (const u of units) {
      if (u !== unit) ops.push({op: 'unit', unit: u});
      unit = u;
    }
  };
  // Rows of f and x: both reactances, each in every unit.
  for (const row of await rows('reactance_cases.inc')) {
    const [f, x] = valuesOf(row).map(valueText);
    choose(2);
    press('XL', f, x);
    choose(0, 1, 3, 4);
    press('XC', f, x);
    choose(3, 1, 0);
  }
  // Single values: as a frequency with 1 (XL gives 2 pi v) and as a
  // component with 1 (XC gives 1 / (2 pi v)), in every unit.
  const singles = new Set();
  for (const name of ['multiplier_cases.inc', 'number_text_cases.inc', 'powers_of_ten.inc']) {
    for (const row of await rows(name)) {
      for (const value of valuesOf(row)) singles.add(valueText(value));
    }
  }
  for (const v of singles) {
    choose(2);
    press('XL', v, '1');
    choose(1, 4);
    press('XC', '1', v);
    choose(3, 0);
  }
  // The reader's texts as typed: as the frequency, then as the component.
  // A browser's single-line field drops line breaks, which no user can
  // type into one; such texts are left out.
  for (const row of await rows('value_reader_cases.inc')) {
    const literal = row.match(/^\{"((?:[^"\\]|\\.)*)"/)[1];
    const text = typedText(literal);
    if (/[\r\n]/.test(text)) continue;
    choose(2);
    press('XC', text, '100u');
    choose(1);
    press('XL', '50', text);
  }
  return ops;
}

// The desktop program's behaviour -------------------------------------------

const hex = (text) => (text === '' ? '-' : Buffer.from(text, 'utf8').toString('hex'));
const unhex = (word) => (word === '-' ? '' : Buffer.from(word, 'hex').toString('utf8'));

function parseLine(line) {
  return line.split(' ').filter(Boolean).map((word) => {
    const [kind, value] = word.split(':');
    return {kind, text: kind === 'unit' ? Number(value) : unhex(value)};
  });
}

async function desktopSession(ops) {
  const child = spawn(desktopSteps, [], {stdio: ['pipe', 'pipe', 'inherit']});
  const lines = createInterface({input: child.stdout});
  const answers = [];
  lines.on('line', (line) => answers.push(parseLine(line)));
  child.stdin.write('start\n');
  let unit = 2;
  for (const op of ops) {
    if (op.op === 'unit') {
      unit = op.unit;
      child.stdin.write(`unit ${op.unit}\n`);
    } else {
      child.stdin.write(`calculate ${op.kind} ${hex(op.frequency)} ${hex(op.component)} ${unit}\n`);
    }
  }
  child.stdin.end();
  const [code] = await new Promise((resolve) => child.on('close', (...a) => resolve(a)));
  assert.equal(code, 0, 'desktop_steps ended with an error');
  assert.equal(answers.length, ops.length + 1, 'desktop_steps answered every request');
  return answers;
}

// What the desktop window shows after each request: the boxes it opened,
// then the result and its caption.
function desktopViews(answers) {
  const start = Object.fromEntries(answers[0].map(({kind, text}) => [kind, text]));
  let result = start.result;
  let caption = start.caption;
  const views = answers.slice(1).map((steps) => {
    const boxes = [];
    for (const {kind, text} of steps) {
      if (kind === 'message' || kind === 'error') boxes.push(`${kind}: ${text}`);
      if (kind === 'result') result = text;
      if (kind === 'caption') caption = text;
    }
    return {boxes, result, caption};
  });
  return {start, views};
}

// The page ------------------------------------------------------------------------

// Carries out `ops` on the page with its own controls and reports the same
// view after each.
function pageViews(page, ops) {
  return page.evaluate(async (requests) => {
    const byId = (id) => document.getElementById(id);
    const mainWindow = byId('main_window');
    const idle = async (boxes) => {
      while (mainWindow.hasAttribute('aria-busy')) {
        const open = document.querySelector('dialog[open]');
        if (open) {
          boxes.push(`${open.id === 'error_box' ? 'error' : 'message'}: ` +
            open.querySelector('.text').textContent);
          open.querySelector('.ok').click();
        }
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
    };
    const views = [];
    for (const request of requests) {
      const boxes = [];
      if (request.op === 'unit') {
        byId('unit_box').querySelector('.drop-down').click();
        byId(`unit_box_list_${request.unit}`).click();
      } else {
        byId('frequency_edit').value = request.frequency;
        byId('component_edit').value = request.component;
        byId(request.kind === 'XL' ? 'xl_button' : 'xc_button').click();
      }
      await idle(boxes);
      views.push({boxes, result: byId('result_edit').value,
        caption: byId('result_label').textContent});
    }
    return views;
  }, ops);
}

let server;
let trap;
let browser;

before(async () => {
  server = await serveSite(path.resolve(site));
  trap = await trapForeignRequests();
  browser = await launch('chromium', trap);
});

after(async () => {
  await browser?.close();
  await trap?.close();
  await server?.close();
});

test('the page shows the desktop program\'s texts for every value of the reference tables', async () => {
  const ops = await session();
  const desktop = desktopViews(await desktopSession(ops));
  const page = await browser.browser.newPage();
  const recorder = new Recorder();
  await recorder.watch(page);
  await openPage(page, server.origin);
  const start = await page.evaluate(() => ({
    frequency: document.getElementById('frequency_edit').value,
    component: document.getElementById('component_edit').value,
    result: document.getElementById('result_edit').value,
    caption: document.getElementById('result_label').textContent,
  }));
  assert.deepEqual(start, {
    frequency: desktop.start.frequency, component: desktop.start.component,
    result: desktop.start.result, caption: desktop.start.caption,
  });
  const views = [];
  const chunk = 400;
  for (let i = 0; i < ops.length; i += chunk) {
    views.push(...await pageViews(page, ops.slice(i, i + chunk)));
  }
  const differences = [];
  views.forEach((view, i) => {
    try {
      assert.deepEqual(view, desktop.views[i]);
    } catch {
      differences.push(`request ${i} ${JSON.stringify(ops[i])}:\n  page    ${JSON.stringify(view)}\n` +
        `  desktop ${JSON.stringify(desktop.views[i])}`);
    }
  });
  const boxes = views.reduce((n, view) => n + view.boxes.length, 0);
  console.log(`# ${ops.length} requests, ${boxes} boxes, ${differences.length} differences`);
  assert.deepEqual(differences.slice(0, 20), [], `${differences.length} requests differ`);
  assert.deepEqual([...recorder.violations, ...recorder.errors], []);
  await page.close();
});
