#!/usr/bin/python3
"""Makes the web page's HTML, its style sheet and its web app manifest from
the window's stored layout, so that positions, texts, tab order, the window
title, accessible names, colours, fonts and the wiring of events have one
home, src/ui/main_window.ui:

    make_page.py UI PAGE_HTML PAGE_CSS ICON_SIZES MODULES OUT_DIR

UI is the window's layout; PAGE_HTML the page around the window, with the
places {title}, {description}, {theme_colour}, {window}, {icon},
{touch_icon}, {font_preloads} and {module_preloads} for what comes from
the layout, the icon set, the fonts of PAGE_CSS and the script's modules;
PAGE_CSS the rules that are the page's own
(fonts, the look of controls the layout leaves to the system, the boxes,
the two forms of the page, whose media queries it names (--wide-form) and
(--narrow-form)); ICON_SIZES the sizes of the icon set, comma-separated,
which OUT_DIR/icons holds; MODULES the modules that the page's script
imports, comma-separated, fetched with the page rather than one import
after the other. Writes OUT_DIR/index.html, OUT_DIR/trelvand.css (PAGE_CSS and then the rules of
the layout), OUT_DIR/manifest.webmanifest and its maskable icon,
OUT_DIR/icons/maskable.png.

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
- a label stands in the page's order before the field it is the buddy of,
  and a label with no buddy on a field's row, right of it (its unit),
  after it, tied to it by aria-describedby;
- where the window fits the viewport's width, each element stands at its
  geometry; below that width the page's narrow form places them in a grid
  of a label, a field and a unit column by one rule (Page.narrow_place);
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
# corrects or completes what is typed; Enter in a field computes nothing,
# so a phone's Enter key says "done".
TEXT_FIELD = ('type="text" inputmode="text" enterkeyhint="done" autocomplete="off" '
              'autocapitalize="off" autocorrect="off" spellcheck="false"')

# What the picture shows, for those who cannot see it.
PICTURE_TEXT = ("Zwei Schaltungen: ein Generator an einem Kondensator C, "
                "XC = 1 / (2 π f C), und ein Generator an einer Spule L, XL = 2 π f L")

# The page's media queries for its two forms, named in PAGE_CSS as custom
# media: the wide form where the window fits, the narrow one below.
WIDE_FORM = "(--wide-form)"
NARROW_FORM = "(--narrow-form)"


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


# The layout as HTML, and where its elements stand in either form ----------

def unit_field(label, fields):
    """The name of the field whose unit `label` (one with no buddy) is: the
    nearest of `fields` left of it whose height holds the label's middle;
    None for none."""
    x, y, _, height = geometry_of(label)
    middle = y + height / 2
    beside = []
    for field in fields:
        left, top, width, field_height = geometry_of(field)
        if top <= middle <= top + field_height and left + width <= x:
            beside.append((left, field.get("name")))
    return max(beside)[1] if beside else None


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
        self.narrow_rules = []
        # The labels of each field (those whose buddy it is) and its unit.
        self.labels_of = {}
        self.unit_of = {}
        children = self.top.findall("widget")
        fields = [c for c in children if {LINE_EDIT, COMBO_BOX} & set(self.chain(c))]
        for child in children:
            if LABEL not in self.chain(child) or child.get("name") == "background":
                continue
            buddy = text_of(child, "buddy")
            if buddy:
                self.labels_of.setdefault(buddy, []).append(child)
                continue
            field = unit_field(child, fields)
            if field is not None:
                if field in self.unit_of:
                    raise LayoutError(f"{field} has two units beside it")
                self.unit_of[field] = child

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
        named = f' aria-label="{attr(label)}"' if label else ""
        unit = self.unit_of.get(name)
        aria = named + (f' aria-describedby="{unit.get("name")}"' if unit is not None else "")
        wired = self.wiring(name)
        if LABEL in chain and name == "background":
            self.place(widget)
            return (f'<img id="{name}" class="{classes}" src="background.png"'
                    f' alt="{attr(PICTURE_TEXT)}"'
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
            # list (a button outside the tab order, as the combo box pattern
            # has it), and the list, filled with the window's items by the
            # script.
            return (f'<div id="{name}" class="{classes}"{wired}>'
                    f'<input id="{name}_edit" class="QLineEdit" {TEXT_FIELD}'
                    f' role="combobox" aria-autocomplete="none" aria-expanded="false"'
                    f' aria-controls="{name}_list"{aria}>'
                    f'<button type="button" class="drop-down" tabindex="-1"'
                    f' aria-expanded="false" aria-controls="{name}_list"'
                    f'{named}></button>'
                    f'<ul id="{name}_list" class="QAbstractItemView" role="listbox"'
                    f'{named} hidden></ul></div>')
        if PUSH_BUTTON in chain:
            self.place(widget)
            text = html.escape(text_of(widget, "text") or "")
            return (f'<button id="{name}" class="{classes}" type="button"'
                    f'{aria}{wired}>{text}</button>')
        if GROUP_BOX in chain:
            self.place(widget)
            title = html.escape(text_of(widget, "title") or "")
            inner = "".join(self.children(widget))
            return (f'<fieldset id="{name}" class="{classes}">'
                    f'<legend>{title}</legend>{inner}</fieldset>')
        raise LayoutError(f"the page has no control for {name} ({chain[0]})")

    def ordered(self, parent):
        """The children of `parent` in the page's order: those that take no
        focus and belong to no field in the stored order (the painting
        order), then the others in tab order, each with its labels before
        it and its unit after it, so that the page's own focus order is the
        layout's and each label stands beside what it names."""
        children = parent.findall("widget")

        def stop(child):
            inner = [w.get("name") for w in child.iter("widget")]
            positions = [self.tab_order.index(n) for n in inner if n in self.tab_order]
            return min(positions) if positions else None

        attached = {id(w) for ws in self.labels_of.values() for w in ws}
        attached |= {id(w) for w in self.unit_of.values()}
        passive = [c for c in children if stop(c) is None and id(c) not in attached]
        active = sorted((c for c in children if stop(c) is not None), key=stop)
        return passive, [(self.labels_of.get(c.get("name"), []), c,
                          self.unit_of.get(c.get("name"))) for c in active]

    def narrow_place(self, passive, rows):
        """The narrow form's one rule: a grid of a label, a field and a unit
        column; what belongs to no field spans the first rows, then each
        control in tab order takes rows of its own, its labels one under the
        other in the label column beside it, its unit after it (without one
        the field takes the unit's column too); a frame spans the grid."""
        row = 1
        for widget in passive:
            self.narrow_rules.append(f"#{widget.get('name')} {{ grid-area: {row} / 1 / auto / -1; }}")
            row += 1
        for labels, control, unit in rows:
            name = control.get("name")
            span = max(len(labels), 1)
            for i, label in enumerate(labels):
                self.narrow_rules.append(
                    f"#{label.get('name')} {{ grid-area: {row + i} / label; }}")
            if not labels and unit is None and GROUP_BOX in self.chain(control):
                columns = "1 / -1"
            elif unit is None:
                columns = "field / end"
            else:
                columns = "field"
                self.narrow_rules.append(
                    f"#{unit.get('name')} {{ grid-row: {row} / span {span}; grid-column: unit; }}")
            self.narrow_rules.append(
                f"#{name} {{ grid-row: {row} / span {span}; grid-column: {columns}; }}")
            row += span

    def children(self, parent):
        """The HTML of the children of `parent`, in the page's order."""
        passive, rows = self.ordered(parent)
        if parent is self.top:
            self.narrow_place(passive, rows)
        widgets = passive + [w for labels, control, unit in rows
                             for w in (*labels, control, unit) if w is not None]
        return [self.element(w) for w in widgets]

    def window(self):
        name = self.top.get("name")
        _, _, width, height = geometry_of(self.top)
        self.geometry_rules.append(
            f"#{name} {{ width: {width}px; height: {height}px; }}")
        inner = "\n".join(self.children(self.top))
        return (f'<div id="{name}" class="{self.classes(self.top)}"'
                f'{self.wiring(name)}>\n{inner}\n</div>')

    @property
    def description(self):
        """What the page is, for search engines and app stores."""
        return (f"{self.title} berechnet den Blindwiderstand eines Kondensators (XC)"
                " oder einer Spule (XL) aus der Frequenz und der Kapazität oder"
                " Induktivität, auch offline.")

    @property
    def colour(self):
        """The window's colour, the page's theme colour."""
        return self.window_colour() or "#FFFFFF"

    def window_colour(self):
        colour = self.top.find(
            "property[@name='palette']/palette/active/colorrole[@role='Window']//color")
        if colour is None:
            return None
        return "#" + "".join(f"{int(colour.find(c).text):02X}"
                             for c in ("red", "green", "blue"))

    def style_rules(self):
        # The width below which the page takes its narrow form, for its
        # script.
        rules = [f":root {{ --window-width: {geometry_of(self.top)[2]}; }}"]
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


# The web app manifest and its maskable icon ---------------------------------

# A launcher may cut an icon to any shape that holds the middle 80 % of it
# (a circle of that diameter): the maskable icon is the largest icon whose
# size is half of MASKABLE_SIZE (so that all of it lies in that circle) on
# the window's colour, its pixels as they are.
MASKABLE_SIZE = 512
MASKABLE_ICON = "icons/maskable.png"


def write_maskable_icon(page, out_dir):
    from PIL import Image  # Debian's python3-pil, as the icon set's script

    inner = MASKABLE_SIZE // 2
    icon = Image.open(os.path.join(out_dir, f"icons/{inner}.png")).convert("RGB")
    if icon.size != (inner, inner):
        raise LayoutError(f"icons/{inner}.png is not {inner} x {inner}")
    canvas = Image.new("RGB", (MASKABLE_SIZE, MASKABLE_SIZE), page.colour)
    canvas.paste(icon, ((MASKABLE_SIZE - inner) // 2,) * 2)
    canvas.save(os.path.join(out_dir, MASKABLE_ICON), optimize=True)


def manifest(page, icon_sizes):
    colour = page.colour
    return json.dumps({
        "name": page.title,
        "short_name": page.title,
        "description": page.description,
        "lang": "de",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "background_color": colour,
        "theme_color": colour,
        "icons": [{"src": f"icons/{n}.png", "sizes": f"{n}x{n}", "type": "image/png"}
                  for n in icon_sizes]
        + [{"src": MASKABLE_ICON, "sizes": f"{MASKABLE_SIZE}x{MASKABLE_SIZE}",
            "type": "image/png", "purpose": "maskable"}],
    }, indent=2, ensure_ascii=False) + "\n"


# The files -------------------------------------------------------------------

def media(query, rules):
    return f"@media {query} {{\n" + "".join(f"  {r}\n" for r in rules) + "}\n"


def main(argv):
    if len(argv) != 7:
        print(__doc__, file=sys.stderr)
        return 2
    ui_path, html_path, css_path, sizes, modules, out_dir = argv[1:]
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
             .replace("{theme_colour}", page.colour)
             .replace("{description}", attr(page.description))
             .replace("{icon}", f"icons/{icon}.png")
             .replace("{touch_icon}", f"icons/{touch_icon}.png")
             .replace("{font_preloads}", preloads)
             .replace("{module_preloads}", "\n".join(
                 f'<link rel="modulepreload" href="{attr(m)}">' for m in modules.split(",") if m))
             .replace("{window}", window))
    # The window fits a viewport of its width: below it the narrow form.
    width = geometry_of(page.top)[2]
    own_css = (own_css.replace(WIDE_FORM, f"(width >= {width}px)")
               .replace(NARROW_FORM, f"(width < {width}px)"))
    css = (own_css + "\n/* Made by make_page.py from the window's stored layout. */\n"
           + "\n".join(style) + "\n"
           + media(f"(width >= {width}px)", page.geometry_rules)
           + media(f"(width < {width}px)", page.narrow_rules))
    os.makedirs(out_dir, exist_ok=True)
    try:
        write_maskable_icon(page, out_dir)
    except (OSError, LayoutError) as e:
        print(f"make_page: {e}", file=sys.stderr)
        return 1
    for name, text in (("index.html", index), ("trelvand.css", css),
                       ("manifest.webmanifest", manifest(page, icon_sizes))):
        with open(os.path.join(out_dir, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
