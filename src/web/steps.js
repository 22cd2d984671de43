// The steps of the window's behaviour, which the core returns for each of
// the user's presses and unit changes: carried out in their order, a box
// step waiting until the user has closed the box.
import {showBox} from './boxes.js';

const byId = (id) => document.getElementById(id);
const mainWindow = byId('main_window');
const resultEdit = byId('result_edit');
const resultLabel = byId('result_label');
const resultStatusCaption = byId('result_status_caption');
const resultStatusText = byId('result_status_text');

// While a handler's steps run (and a box is open), the window takes no
// input.
let busy = false;
export const isBusy = () => busy;

export async function carryOut(steps) {
  busy = true;
  mainWindow.setAttribute('aria-busy', 'true');
  try {
    for (const step of steps) {
      switch (step.kind) {
        case 'message':
        case 'error':
          await showBox(step.kind, step.text);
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
