// The web page's script: a view of the window's behaviour, which the core
// (WebAssembly, from src/form and src/calc) decides. It fills in what the
// core gives at start, forwards the user's presses and unit changes to it,
// and carries out the steps it returns, in their order (steps.js): a box
// step opens the message box or the error box (boxes.js) and waits until
// the user has closed it. The unit box is unit_box.js, the focus rules
// focus.js. Texts are set as text, never as markup.
//
// The elements and their wiring come from the window's stored layout
// (make_page.py): each control has the layout's name as its id, and the
// layout's connections name the slot below that a control's event runs
// (data-clicked, data-user-changed, data-created).
import './focus.js';
import {carryOut, isBusy} from './steps.js';
import createCore from './trelvand_core.js';
import {UnitBox} from './unit_box.js';

const core = await createCore();
const behaviour = new core.WindowBehaviour();

const byId = (id) => document.getElementById(id);
const mainWindow = byId('main_window');
const frequencyEdit = byId('frequency_edit');
const componentEdit = byId('component_edit');
const resultEdit = byId('result_edit');
const resultLabel = byId('result_label');

// The focusable controls in the layout's tab order, which is the order of
// the page.
const tabStops = [...mainWindow.querySelectorAll('input, button')];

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
  if (!isBusy()) slots[name]();
}

// The texts as they are at the press, and the unit box's item.
function calculate(kind) {
  carryOut(behaviour.calculate(kind, frequencyEdit.value, componentEdit.value,
    unitBox.index));
}

for (const control of mainWindow.querySelectorAll('[data-clicked]')) {
  control.addEventListener('click', () => slot(control.dataset.clicked));
}

// The window is created: its initial values, then the focus on its first
// tab stop with the text selected.
slot(mainWindow.dataset.created);
tabStops[0].focus();
if (tabStops[0] instanceof HTMLInputElement) tabStops[0].select();

// Offline after the first visit: the service worker keeps the page's files.
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service_worker.js').catch(() => {});
}
