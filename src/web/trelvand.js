// The web page's script: a view of the window's behaviour, which the core
// (WebAssembly, from src/form and src/calc) decides. It fills in what the
// core gives at start, forwards the user's presses and unit changes to it,
// and carries out the steps it returns, in their order: a box step opens
// the message box or the error box and waits until the user has closed it.
// Texts are set as text, never as markup.
//
// The elements and their wiring come from the window's stored layout
// (make_page.py): each control has the layout's name as its id, and the
// layout's connections name the slot below that a control's event runs
// (data-clicked, data-user-changed, data-created).
import createCore from './trelvand_core.js';

const core = await createCore();
const behaviour = new core.WindowBehaviour();

const byId = (id) => document.getElementById(id);
const mainWindow = byId('main_window');
const frequencyEdit = byId('frequency_edit');
const componentEdit = byId('component_edit');
const resultEdit = byId('result_edit');
const resultLabel = byId('result_label');
const resultStatusCaption = byId('result_status_caption');
const resultStatusText = byId('result_status_text');
const messageBox = byId('message_box');
const errorBox = byId('error_box');

// The focusable controls in the layout's tab order, which is the order of
// the page.
const tabStops = [...mainWindow.querySelectorAll('input, button')];

// Below the window's width the page takes its narrow form, for touch.
const narrowForm = matchMedia(`(width < ${getComputedStyle(document.documentElement)
  .getPropertyValue('--window-width').trim()}px)`);

// The boxes -----------------------------------------------------------------

for (const box of [messageBox, errorBox]) {
  box.querySelector('.ok').addEventListener('click', () => box.close());
  // OK is the default button: Enter closes the box wherever its focus is
  // (Escape does so as the dialog's cancel). Ctrl+C copies the box's text,
  // as the window's boxes do.
  box.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      box.close();
    } else if ((event.ctrlKey || event.metaKey) && event.key === 'c' &&
               !document.getSelection()?.toString()) {
      navigator.clipboard?.writeText(box.querySelector('.text').textContent)
        .catch(() => {});
    }
  });
}

// Opens a box with `text`; resolves when the user has closed it.
function showBox(box, text) {
  box.querySelector('.text').textContent = text;
  return new Promise((resolve) => {
    box.addEventListener('close', resolve, {once: true});
    box.showModal();
    box.querySelector('.ok').focus();
  });
}

// The steps of the window's behaviour ---------------------------------------

// While a handler's steps run (and a box is open), the window takes no
// input.
let busy = false;

async function carryOut(steps) {
  busy = true;
  mainWindow.setAttribute('aria-busy', 'true');
  try {
    for (const step of steps) {
      switch (step.kind) {
        case 'message':
          await showBox(messageBox, step.text);
          break;
        case 'error':
          await showBox(errorBox, step.text);
          break;
        case 'result':
          resultEdit.value = step.text;
          break;
        case 'caption':
          resultLabel.textContent = step.text;
          break;
      }
    }
  } finally {
    busy = false;
    mainWindow.removeAttribute('aria-busy');
    announceResult();
  }
}

// The result, as a screen reader is told it when it changes.
function announceResult() {
  if (resultStatusCaption.textContent !== resultLabel.textContent ||
      resultStatusText.textContent !== resultEdit.value) {
    resultStatusCaption.textContent = resultLabel.textContent;
    resultStatusText.textContent = resultEdit.value;
  }
}

// The unit box: an editable combo box ----------------------------------------

// Its change event fires when the user chooses another item (a click in the
// list, the arrow keys in the open list or in the closed box; each step one
// change) and on every edit of its text, after which it reports no item
// (-1). A choice made by the script fires nothing.
class UnitBox {
  constructor(frame, items, onUserChange) {
    this.frame = frame;
    this.edit = frame.querySelector('input');
    this.list = frame.querySelector('[role="listbox"]');
    this.arrow = frame.querySelector('.drop-down');
    this.onUserChange = onUserChange;
    this.index = -1;
    this.options = items.map((text, index) => {
      const option = document.createElement('li');
      option.id = `${this.list.id}_${index}`;
      option.setAttribute('role', 'option');
      option.setAttribute('aria-selected', 'false');
      option.textContent = text;
      // A press on the list or the arrow leaves the focus in the edit part.
      option.addEventListener('mousedown', (event) => event.preventDefault());
      option.addEventListener('click', () => {
        this.choose(index);
        this.close();
        this.edit.focus();
      });
      this.list.append(option);
      return option;
    });
    this.arrow.addEventListener('mousedown', (event) => event.preventDefault());
    this.arrow.addEventListener('click', () => {
      if (busy) return;
      this.edit.focus();
      this.isOpen ? this.close() : this.open();
    });
    // The wheel over the closed box steps through the items as the arrow
    // keys do, one change per notch.
    frame.addEventListener('wheel', (event) => {
      if (this.isOpen || event.deltaY === 0) return;
      event.preventDefault();
      this.choose(this.index + (event.deltaY > 0 ? 1 : -1));
    }, {passive: false});
    this.edit.addEventListener('input', () => {
      this.show(-1, false);
      this.onUserChange();
    });
    this.edit.addEventListener('keydown', (event) => this.key(event));
    this.edit.addEventListener('blur', () => this.close());
  }

  get isOpen() { return !this.list.hidden; }

  // Shows item `index` as chosen (its text in the edit part, unless
  // `showText` is false); -1 chooses none.
  show(index, showText = true) {
    this.options[this.index]?.setAttribute('aria-selected', 'false');
    this.index = index;
    const option = this.options[index];
    if (option) {
      option.setAttribute('aria-selected', 'true');
      if (showText) this.edit.value = option.textContent;
    }
    this.showActive();
  }

  // The script's choice: fires nothing.
  select(index) { this.show(index); }

  // The user's choice: fires the change when it is another item.
  choose(index) {
    if (busy || index < 0 || index >= this.options.length ||
        index === this.index) {
      return;
    }
    this.show(index);
    this.onUserChange();
  }

  showActive() {
    const option = this.isOpen ? this.options[this.index] : undefined;
    if (option) {
      this.edit.setAttribute('aria-activedescendant', option.id);
      option.scrollIntoView({block: 'nearest'});
    } else {
      this.edit.removeAttribute('aria-activedescendant');
    }
  }

  open() {
    this.list.hidden = false;
    this.showExpanded();
  }

  close() {
    this.list.hidden = true;
    this.showExpanded();
  }

  showExpanded() {
    for (const control of [this.edit, this.arrow]) {
      control.setAttribute('aria-expanded', String(this.isOpen));
    }
    this.showActive();
  }

  key(event) {
    const last = this.options.length - 1;
    const current = this.index;
    if ((event.altKey && (event.key === 'ArrowDown' || event.key === 'ArrowUp')) ||
        event.key === 'F4') {
      event.preventDefault();
      this.isOpen ? this.close() : this.open();
      return;
    }
    if (this.isOpen) {
      const targets = {
        ArrowUp: current < 0 ? 0 : Math.max(current - 1, 0),
        ArrowDown: current < 0 ? 0 : Math.min(current + 1, last),
        Home: 0, PageUp: 0, End: last, PageDown: last,
      };
      if (event.key in targets) {
        event.preventDefault();
        this.choose(targets[event.key]);
      } else if (event.key === 'Enter' || event.key === 'Escape') {
        event.preventDefault();
        this.close();
      }
      return;
    }
    // In the closed box the arrow keys step through the items; from no item
    // down goes to the first, and up stays.
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      this.choose(current + (event.key === 'ArrowDown' ? 1 : -1));
    }
  }
}

const unitBox = new UnitBox(byId('unit_box'), core.unitItems(),
  () => slot(byId('unit_box').dataset.userChanged));

document.addEventListener('pointerdown', (event) => {
  if (unitBox.isOpen && !unitBox.frame.contains(event.target)) unitBox.close();
});

// The slots that the layout's connections name -------------------------------

const slots = {
  FillInitialValues() {
    const start = core.start();
    frequencyEdit.value = start.frequency;
    componentEdit.value = start.component;
    resultEdit.value = start.result;
    resultLabel.textContent = start.resultCaption;
    unitBox.select(start.unitIndex);
    performance.mark('trelvand-initial-values');
  },
  CalculateXl() { calculate('XL'); },
  CalculateXc() { calculate('XC'); },
  ApplyUnit() { carryOut(behaviour.changeUnit(unitBox.index)); },
};

function slot(name) {
  if (!busy) slots[name]();
}

// The texts as they are at the press, and the unit box's item.
function calculate(kind) {
  carryOut(behaviour.calculate(kind, frequencyEdit.value, componentEdit.value,
    unitBox.index));
}

for (const control of mainWindow.querySelectorAll('[data-clicked]')) {
  control.addEventListener('click', () => slot(control.dataset.clicked));
}

// Focus and keyboard ----------------------------------------------------------

// An edit that gets the focus from the keyboard selects its whole text, and
// in the narrow form one that a tap or a click puts the focus in, so that
// what is typed replaces it; one that gets it from a click in the wide form,
// or back when a box closes, keeps its caret.
let focusFromKeyboard = false;
let focusFromPointer = false;
document.addEventListener('keydown', (event) => {
  if (event.key === 'Tab') focusFromKeyboard = true;
}, true);
document.addEventListener('keyup', () => { focusFromKeyboard = false; }, true);
document.addEventListener('pointerdown', (event) => {
  focusFromKeyboard = false;
  focusFromPointer = event.target instanceof HTMLInputElement &&
    event.target !== document.activeElement && narrowForm.matches;
}, true);
mainWindow.addEventListener('focusin', (event) => {
  if (focusFromKeyboard && event.target instanceof HTMLInputElement) {
    event.target.select();
  }
  focusFromKeyboard = false;
});
// The browser places the caret at the end of the press: the selection
// follows it.
mainWindow.addEventListener('click', (event) => {
  if (focusFromPointer && event.target === document.activeElement) event.target.select();
  focusFromPointer = false;
});

// Tab and Shift+Tab take the window's tab stops in their order. Past the
// last one the focus leaves the page for the browser's own controls, as on
// any web page, and comes back to the first: a page that kept the focus
// would hold a keyboard user in it.

// The window is created: its initial values, then the focus on its first
// tab stop with the text selected.
slot(mainWindow.dataset.created);
tabStops[0].focus();
if (tabStops[0] instanceof HTMLInputElement) tabStops[0].select();

// Offline after the first visit: the service worker keeps the page's files.
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service_worker.js').catch(() => {});
}
