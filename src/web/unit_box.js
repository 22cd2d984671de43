// The unit box: an editable combo box.
import {isBusy} from './steps.js';

// Its change event fires when the user chooses another item (a click in the
// list, the arrow keys in the open list or in the closed box; each step one
// change) and on every edit of its text, after which it reports no item
// (-1). A choice made by the script fires nothing.
export class UnitBox {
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
      if (isBusy()) return;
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
    if (isBusy() || index < 0 || index >= this.options.length ||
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
