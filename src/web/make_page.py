#!/usr/bin/python3
"""Makes the web page's HTML, its style sheet and its web app manifest from
the window's stored layout, so that positions, texts, tab order, the window
title, accessible names, colours, fonts and the wiring of events have one
home, src/ui/main_window.ui:

    make_page.py UI PAGE_HTML PAGE_CSS ICON_SIZES OUT_DIR

UI is the window's layout; PAGE_HTML the page around the window, with the
places {title}, {window}, {icon}, {touch_icon} and {font_preloads} for what
comes from the layout, the icon set and the fonts of PAGE_CSS; PAGE_CSS
the rules that are the page's own (fonts, the look of controls the layout
leaves to the system, the boxes, narrow screens); ICON_SIZES the sizes of
the icon set, comma-separated. Writes OUT_DIR/index.html,
OUT_DIR/trelvand.css (PAGE_CSS and then the rules of the layout) and
OUT_DIR/manifest.webmanifest.

From the layout:
- every widget becomes an element at its geometry, with the class of its Qt
  class and of every class it extends (so that the layout's style sheet
  selectors match as they do in Qt): a line edit an <input>, the combo box
  an editable combo box (an <input role=combobox> and its list), a label a
  <label for> its buddy (or a <span>), a group frame a <fieldset> with its
  title as <legend>, a push button a <button>, the picture an <img>;
- the focusable controls stand in the layout's tab order;
- an accessibleName becomes aria-label;
- each connection becomes a data-SIGNAL attribute naming the slot, which
  the page's script looks up by that name (clicked -> data-clicked);
- the window's style sheet is translated rule by rule; a property or
  selector it cannot translate stops the build, so that nothing of the
  layout's look is dropped unseen.

Texts of the fields are not in the page: the script fills them from the
window's behaviour at start, as the window does.
"""

import html
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

# Qt's classes as the page builds them: element, and the attributes that
# make it the same kind of control.
LINE_EDIT = "QLineEdit"
COMBO_BOX = "QComboBox"
LABEL = "QLabel"
GROUP_BOX = "QGroupBox"
PUSH_BUTTON = "QPushButton"
KNOWN_BASES = {LINE_EDIT, COMBO_BOX, LABEL, GROUP_BOX, PUSH_BUTTON, "QWidget"}

# The signals of the layout's connections, as the attribute that names the
# slot on the sender's element.
SIGNAL_ATTRIBUTES = {
    "Created()": "data-created",
    "clicked()": "data-clicked",
    "UserChanged()": "data-user-changed",
}

# What a text field of the page is, beyond the defaults: prefix letters are
# part of a value, so a phone brings up a keyboard with letters, and nothing
# corrects or completes what is typed.
TEXT_FIELD = ('type="text" inputmode="text" autocomplete="off" autocapitalize="off" '
              'autocorrect="off" spellcheck="false"')


class LayoutError(Exception):
    pass


def text_of(widget, name):
    """The string property `name` of a widget, or None."""
    prop = widget.find(f"property[@name='{name}']")
    if prop is None:
        return None
    value = prop.find("string")
    if value is None:
        value = prop.find("cstring")
    return value.text or "" if value is not None else None


def geometry_of(widget):
    rect = widget.find("property[@name='geometry']/rect")
    if rect is None:
        raise LayoutError(f"widget {widget.get('name')} has no geometry")
    return tuple(int(rect.find(k).text) for k in ("x", "y", "width", "height"))


def class_chain(name, custom):
    """A Qt class and the classes it extends, as far as the layout says."""
    chain = [name]
    while chain[-1] in custom:
        chain.append(custom[chain[-1]])
    if not KNOWN_BASES & set(chain):
        raise LayoutError(f"the page has no control for class {name}")
    return chain


def css_class(qt_class):
    return qt_class.replace("::", "-")


def attr(value):
    return html.escape(value, quote=True)


class Page:
    def __init__(self, root):
        self.root = root
        self.top = root.find("widget")
        self.custom = {c.find("class").text: c.find("extends").text
                       for c in root.iter("customwidget")}
        self.widgets = {w.get("name"): w for w in self.top.iter("widget")}
        self.tab_order = [t.text for t in root.iter("tabstop")]
        self.signals = {}
        for c in root.iter("connection"):
            signal = c.find("signal").text
            if signal not in SIGNAL_ATTRIBUTES:
                raise LayoutError(f"the page does not wire the signal {signal}")
            self.signals.setdefault(c.find("sender").text, []).append(
                (SIGNAL_ATTRIBUTES[signal], c.find("slot").text.removesuffix("()")))
        self.geometry_rules = []

    @property
    def title(self):
        return text_of(self.top, "windowTitle")

    def chain(self, widget):
        return class_chain(widget.get("class"), self.custom)

    def classes(self, widget):
        return " ".join(css_class(c) for c in self.chain(widget))

    def focus_id(self, name):
        """The id of the element that takes the focus for widget `name`."""
        widget = self.widgets[name]
        return f"{name}_edit" if COMBO_BOX in self.chain(widget) else name

    def wiring(self, name):
        return "".join(f' {a}="{attr(slot)}"' for a, slot in self.signals.get(name, []))

    def place(self, widget, sized=True):
        x, y, width, height = geometry_of(widget)
        rule = f"#{widget.get('name')} {{ left: {x}px; top: {y}px; "
        if sized:
            rule += f"width: {width}px; "
        else:
            # A label sizes itself to its text, keeping its left and top
            # edge; the stored height is its text's.
            rule += f"line-height: {height}px; "
        rule += f"height: {height}px; }}"
        self.geometry_rules.append(rule)

    def element(self, widget):
        """The HTML of one child widget of the window or of a frame."""
        name = widget.get("name")
        chain = self.chain(widget)
        classes = self.classes(widget)
        label = text_of(widget, "accessibleName")
        aria = f' aria-label="{attr(label)}"' if label else ""
        wired = self.wiring(name)
        if LABEL in chain and name == "background":
            self.place(widget)
            return (f'<img id="{name}" class="{classes}" src="background.png" alt=""'
                    f' width="{geometry_of(widget)[2]}" height="{geometry_of(widget)[3]}">')
        if LABEL in chain:
            self.place(widget, sized=False)
            buddy = text_of(widget, "buddy")
            text = html.escape(text_of(widget, "text") or "")
            if buddy:
                return (f'<label id="{name}" class="{classes}"'
                        f' for="{self.focus_id(buddy)}">{text}</label>')
            return f'<span id="{name}" class="{classes}">{text}</span>'
        if LINE_EDIT in chain:
            self.place(widget)
            return f'<input id="{name}" class="{classes}" {TEXT_FIELD}{aria}{wired}>'
        if COMBO_BOX in chain:
            self.place(widget)
            # An editable combo box: its edit part, the arrow that opens the
            # list, and the list, filled with the window's items by the script.
            return (f'<div id="{name}" class="{classes}"{wired}>'
                    f'<input id="{name}_edit" class="QLineEdit" {TEXT_FIELD}'
                    f' role="combobox" aria-autocomplete="none" aria-expanded="false"'
                    f' aria-controls="{name}_list"{aria}>'
                    f'<span class="drop-down" aria-hidden="true"></span>'
                    f'<ul id="{name}_list" class="QAbstractItemView" role="listbox"'
                    f'{aria} hidden></ul></div>')
        if PUSH_BUTTON in chain:
            self.place(widget)
            text = html.escape(text_of(widget, "text") or "")
            return (f'<button id="{name}" class="{classes}" type="button"'
                    f'{aria}{wired}>{text}</button>')
        if GROUP_BOX in chain:
            self.place(widget)
            title = html.escape(text_of(widget, "title") or "")
            inner = "".join(self.element(child) for child in self.ordered(widget))
            return (f'<fieldset id="{name}" class="{classes}">'
                    f'<legend>{title}</legend>{inner}</fieldset>')
        raise LayoutError(f"the page has no control for {name} ({chain[0]})")

    def ordered(self, parent):
        """The children of `parent`: those that take no focus in the stored
        order (the painting order), then the others in tab order, so that
        the page's own focus order is the layout's."""
        children = parent.findall("widget")

        def stop(child):
            inner = [w.get("name") for w in child.iter("widget")]
            positions = [self.tab_order.index(n) for n in inner if n in self.tab_order]
            return min(positions) if positions else None

        passive = [c for c in children if stop(c) is None]
        active = sorted((c for c in children if stop(c) is not None), key=stop)
        return passive + active

    def window(self):
        name = self.top.get("name")
        _, _, width, height = geometry_of(self.top)
        self.geometry_rules.append(
            f"#{name} {{ width: {width}px; height: {height}px; }}")
        self.geometry_rules.append(
            f":root {{ --window-width: {width}; --window-height: {height}; }}")
        inner = "\n".join(self.element(child) for child in self.ordered(self.top))
        return (f'<div id="{name}" class="{self.classes(self.top)}"'
                f'{self.wiring(name)}>\n{inner}\n</div>')

    def window_colour(self):
        colour = self.top.find(
            "property[@name='palette']/palette/active/colorrole[@role='Window']//color")
        if colour is None:
            return None
        return "#" + "".join(f"{int(colour.find(c).text):02X}"
                             for c in ("red", "green", "blue"))

    def style_rules(self):
        rules = []
        colour = self.window_colour()
        if colour:
            rules.append(f"#{self.top.get('name')} {{ background-color: {colour}; }}")
        rules += translate_style_sheet(text_of(self.top, "styleSheet") or "")
        return rules


# The window's style sheet --------------------------------------------------

# Properties that mean the same in Qt and in CSS.
SAME_PROPERTIES = {"font-family", "font-size", "background-color", "color",
                   "border", "padding"}


# The parts of a compound selector: #id, :state or :!state, and a class name
# (window::SelectOnFocusEdit).
COMPOUND_PART = r"#[\w-]+|:!?[\w-]+|[A-Za-z_]\w*(?:::[A-Za-z_]\w*)*"


def translate_compound(compound):
    """One compound selector of Qt's (type, #id, :state) in CSS; the type
    names are the elements' classes."""
    out = ""
    for part in re.findall(COMPOUND_PART, compound):
        if part.startswith("#"):
            out += part
        elif part == ":!focus":
            out += ":not(:focus)"
        elif part == ":focus":
            out += ":focus"
        elif part.startswith(":"):
            raise LayoutError(f"the page does not translate the state {part}")
        else:
            out += "." + css_class(part)
    if not out or re.sub(COMPOUND_PART, "", compound):
        raise LayoutError(f"the page does not translate the selector {compound!r}")
    return out


def translate_selector(selector):
    """A Qt selector as CSS, and the sub-control it names (or None)."""
    subcontrol = None
    match = re.fullmatch(r"(.*?)::([\w-]+)", selector.strip())
    if match:
        selector, subcontrol = match.groups()
    words = re.findall(r">|[^\s>]+", selector)
    css = []
    for word in words:
        css.append(">" if word == ">" else translate_compound(word))
    return " ".join(css), subcontrol


def parse_declarations(block):
    declarations = []
    for item in block.split(";"):
        if item.strip():
            name, _, value = item.partition(":")
            declarations.append((name.strip(), value.strip()))
    return declarations


def translate_rule(selectors, declarations):
    """The CSS rules of one Qt rule."""
    plain, title = [], []
    for selector in selectors:
        css, subcontrol = translate_selector(selector)
        if subcontrol == "title" and css.endswith("." + GROUP_BOX):
            title.append(css + " > legend")
        elif subcontrol is not None:
            raise LayoutError(f"the page does not translate ::{subcontrol}")
        else:
            plain.append(css)
    out_plain, out_selection, out_frame, out_title = [], [], [], []
    for name, value in declarations:
        if title:
            # The title of a group frame: the legend, placed from the top
            # left of the frame's whole rectangle (its margin box in Qt).
            if name == "subcontrol-origin" and value == "margin":
                out_title.append("top: 0")
            elif name == "subcontrol-position" and value == "top left":
                pass
            elif name == "left":
                out_title.append(f"left: {value}")
            elif name in SAME_PROPERTIES:
                out_title.append(f"{name}: {value}")
            else:
                raise LayoutError(f"the page does not translate {name}: {value} "
                                  "of a frame's title")
            continue
        if name == "selection-background-color":
            out_selection.append(f"background-color: {value}")
        elif name == "selection-color":
            out_selection.append(f"color: {value}")
        elif name in ("margin-top", "border") and all(s.endswith("." + GROUP_BOX)
                                                       for s in plain):
            # A group frame's etched line runs below its top margin, through
            # its title; the frame's element keeps the widget's rectangle,
            # so that its button stands where the layout puts it.
            out_frame.append(f"top: {value}" if name == "margin-top"
                             else f"border: {value}")
        elif name == "background-clip" and value == "margin" and all(
                s.endswith("." + GROUP_BOX) for s in plain):
            pass  # the element's background fills its whole rectangle anyway
        elif name in SAME_PROPERTIES:
            out_plain.append(f"{name}: {value}")
        else:
            raise LayoutError(f"the page does not translate {name}: {value}")
    rules = []

    def rule(selector_list, body):
        if selector_list and body:
            rules.append(",\n".join(selector_list) + " { " + "; ".join(body) + "; }")

    rule(plain, out_plain)
    rule([s + "::selection" for s in plain], out_selection)
    rule([s + "::before" for s in plain], out_frame)
    rule(title, out_title)
    return rules


def translate_style_sheet(sheet):
    sheet = re.sub(r"/\*.*?\*/", "", sheet, flags=re.S)
    rules = []
    for selectors, block in re.findall(r"([^{}]+)\{([^{}]*)\}", sheet):
        rules += translate_rule([s for s in selectors.split(",") if s.strip()],
                                parse_declarations(block))
    if re.sub(r"([^{}]+)\{([^{}]*)\}", "", sheet).strip():
        raise LayoutError("the window's style sheet has text outside its rules")
    return rules


# The files -------------------------------------------------------------------

def manifest(page, icon_sizes):
    colour = page.window_colour() or "#FFFFFF"
    return json.dumps({
        "name": page.title,
        "short_name": page.title,
        "lang": "de",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "background_color": colour,
        "theme_color": colour,
        "icons": [{"src": f"icons/{n}.png", "sizes": f"{n}x{n}", "type": "image/png"}
                  for n in icon_sizes],
    }, indent=2, ensure_ascii=False) + "\n"


def main(argv):
    if len(argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    ui_path, html_path, css_path, sizes, out_dir = argv[1:]
    try:
        page = Page(ET.parse(ui_path).getroot())
        icon_sizes = sorted(int(s) for s in sizes.split(","))
        window = page.window()
        style = page.style_rules()
        with open(html_path, encoding="utf-8") as f:
            template = f.read()
        with open(css_path, encoding="utf-8") as f:
            own_css = f.read()
    except (OSError, ET.ParseError, LayoutError, ValueError) as e:
        print(f"make_page: {e}", file=sys.stderr)
        return 1
    # The smallest icon of at least 32 pixels is the page's icon in a tab,
    # of at least 180 a phone's for the home screen.
    icon = min((n for n in icon_sizes if n >= 32), default=icon_sizes[-1])
    touch_icon = min((n for n in icon_sizes if n >= 180), default=icon_sizes[-1])
    # The fonts of the page's own rules are fetched with the page, not only
    # once the style sheet has been applied.
    fonts = re.findall(r'@font-face\s*\{[^}]*url\("([^"]+\.woff2)"\)', own_css)
    preloads = "\n".join(f'<link rel="preload" href="{attr(f)}" as="font" type="font/woff2"'
                         " crossorigin>" for f in fonts)
    index = (template.replace("{title}", html.escape(page.title))
             .replace("{icon}", f"icons/{icon}.png")
             .replace("{touch_icon}", f"icons/{touch_icon}.png")
             .replace("{font_preloads}", preloads)
             .replace("{window}", window))
    css = (own_css + "\n/* Made by make_page.py from the window's stored layout. */\n"
           + "\n".join(page.geometry_rules + style) + "\n")
    os.makedirs(out_dir, exist_ok=True)
    for name, text in (("index.html", index), ("trelvand.css", css),
                       ("manifest.webmanifest", manifest(page, icon_sizes))):
        with open(os.path.join(out_dir, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
