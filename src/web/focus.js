// Where the focus goes and what an edit selects when it gets it.
const mainWindow = document.getElementById('main_window');

// Below the window's width the page takes its narrow form, for touch.
const narrowForm = matchMedia(`(width < ${getComputedStyle(document.documentElement)
  .getPropertyValue('--window-width').trim()}px)`);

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
