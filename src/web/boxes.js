// The message box and the error box: modal dialogs that the steps of the
// window's behaviour open, one at a time.

const messageBox = document.getElementById('message_box');
const errorBox = document.getElementById('error_box');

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

// Opens the box of `kind` ('message' or 'error') with `text`; resolves when
// the user has closed it.
export function showBox(kind, text) {
  const box = kind === 'error' ? errorBox : messageBox;
  box.querySelector('.text').textContent = text;
  return new Promise((resolve) => {
    box.addEventListener('close', resolve, {once: true});
    box.showModal();
    box.querySelector('.ok').focus();
  });
}
