#!/usr/bin/python3
"""The real Trelvand program in a real X server, driven from outside like a
user: its window's caption, size and place, the start focus and the tab
order, calculations from the keyboard, the message box for unusable input,
the background picture on the screen, and closing with exit code 0.

    window_test.py [--emulator=WORD]... [--icons=DIR] [--desktop-entry=FILE]
                   [--accessibility] [--scheme=COLOURS] [--started-as=NAME]
                   [--time-limit=SECONDS] PROGRAM PICTURE_DUMP

PICTURE_DUMP writes the background picture as the program paints it to a PPM
file. The words of --emulator, in order, start both programs when they are
built for another processor (qemu-aarch64 and its options); the emulated
program keeps the process id that its window carries. DIR is the hicolor
folder of the icon set (NxN/apps/*.png) whose files the window's icon must
equal in each size it carries; FILE the desktop entry whose StartupWMClass
must be the window's class, and whose StartupNotify=true the program must
keep: started with a launcher's DESKTOP_STARTUP_ID, it ends the startup
notification once its window is shown. With --started-as the program starts through a
symbolic link NAME to it in a directory of its own, as the packages install
the command trelvand; its boxes are captioned with the application title of
the program file all the same. With --accessibility the program runs on a
private accessibility bus and its tree is checked as a screen reader reads
it: every control named, the window a frame, both boxes modal with readable
text.
With --scheme the program runs under the qt6ct platform theme with the
colour scheme COLOURS (a qt6ct colours file) and another widget style, and
its window must equal, pixel for pixel, the window of a first run without
any theme. With --wine PROGRAM is a Windows program under Wine: Wine tells
the window manager of modal boxes by their owner alone, and the frames are
the window manager's, not Windows', so the places of the frames are checked
to within the difference of the two borders (WINE_FRAME_TOLERANCE); the
icon and class checks, which are the X desktop's, are left out. A
PICTURE_DUMP that is a .ppm file is the picture itself. With --time-limit
every wait ends within SECONDS of the start. Runs inside an X
server with a window manager
(scripts/runners/with_x_server.sh); every check that fails is reported, and the exit
code is 1 if any did. The last line sums up the run's waits (xdriver.waits_summary).
"""

import collections
import os
import re
import subprocess
import sys
import tempfile

import accessibility
import images
from checks import Checks
import xdriver as x
from xdriver import Failure

CAPTION = "Trelvand"
APPLICATION_TITLE = "Trelvand"  # from the program file's name
FRAME_TOP_LEFT = (143, 131)
CLIENT_SIZE = (867, 443)
ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
MAINICON = os.path.join(ASSETS, "mainicon.xpm")


def window_icon_sizes():
    """The sizes the window carries as its icon (assets/icon-sizes)."""
    with open(os.path.join(ASSETS, "icon-sizes"), encoding="ascii") as f:
        for line in f:
            if line.startswith("window "):
                return [int(size) for size in line.split()[1:]]
    raise ValueError("assets/icon-sizes has no line of window sizes")


WINDOW_ICON_SIZES = window_icon_sizes()

# Client positions of the controls from the window's stored layout:
# (left, top, width, height). The edits take their height from their font,
# which the stored layout makes 26.
FREQUENCY_EDIT = (450, 94, 200, 26)
COMPONENT_EDIT = (450, 147, 200, 26)
RESULT_EDIT = (450, 232, 200, 26)
FREQUENCY_UNIT_LABEL = (656, 98, 20, 18)    # "Hz"
COMPONENT_UNIT_LABEL = (656, 151, 30, 18)   # "F/H"
XC_FRAME = (705, 94, 111, 115)
XL_FRAME = (705, 233, 111, 115)
RESULT_FIELD_POINT = (550, 245)  # in the result edit, past any result text

# Every control, and every label at any width its texts give it, lies in
# this rectangle (x0, y0, x1, y1, ends included); elsewhere the client area
# shows the background picture alone.
CONTROLS_AREA = (290, 94, 815, 347)

# What a screen reader reads of the window at start: (role, name, text) of
# each control that takes input; the result field is named by the result
# label, whatever it reads.
NAMED_CONTROLS = [
    ("text", "Frequenz:", "50"),
    ("text", "Kapazität/Induktivität", "100u"),
    ("text", "Trelvand XC:", "31.831 Ohm"),
    ("combo box", "Multiplikator", None),
    ("push button", "CALC XC", None),
    ("push button", "CALC XL", None),
]

# Under Wine, how far a frame's place may lie from where the program put
# it: Wine's own frame, by which it places the client area, is not the
# window manager's that the screen shows. Wine 10 gives a fixed dialog
# borders of 3 pixels and a caption of 26 (GetSystemMetrics under it),
# the window manager borders of 1 and a title of 20, so a frame lands
# about (3 + 26) - (1 + 20) = 8 pixels lower than placed (measured: 9 down
# and 2 across for the window, 5.5 down for the centre of the error box).
WINE_FRAME_TOLERANCE = 9

# The colours controls take over from the picture.
WINDOW_COLOUR = 0xF8F8F1
RESULT_COLOUR = 0xEEFDC1
EDIT_COLOUR = 0xFFFFFF


def invalid_input(position):
    return f"Error, invalid input data [{position}] !"


class WindowTest(Checks):
    def __init__(self, emulator, program, picture_dump, out_dir, icon_dir=None,
                 desktop_entry=None, with_accessibility=False, scheme=None,
                 under_wine=False, started_as=None):
        super().__init__()
        self.bus = accessibility.Bus() if with_accessibility else None
        self.under_wine = under_wine
        self.frame_tolerance = WINE_FRAME_TOLERANCE if under_wine else 0
        self.scheme = scheme
        self.config_home = None
        self.reference = None
        self.icon_dir = icon_dir
        self.desktop_entry = desktop_entry
        self.emulator = emulator
        self.started_as = started_as
        self.program = emulator + [program]
        self.picture_dump = emulator + [picture_dump]
        self.out_dir = out_dir
        self.process = None
        self.main = None
        self.log = None

    # Reporting -----------------------------------------------------------

    def save(self, image, name):
        path = os.path.join(self.out_dir, name)
        image.save(path, "PPM")
        return path

    # Steps ----------------------------------------------------------------

    def environment(self):
        """The program's environment: the accessibility bus, and the qt6ct
        theme with its scheme, where the run asks for them."""
        env = dict(os.environ)
        if self.bus is not None:
            env = self.bus.environment(env)
        if self.config_home is not None:
            env["XDG_CONFIG_HOME"] = self.config_home
            env["QT_QPA_PLATFORMTHEME"] = "qt6ct"
            # Names each plugin as it is loaded, so that the run can tell
            # that the theme was in effect.
            env["QT_LOGGING_RULES"] = "qt.core.library.debug=true"
        return env

    def start(self, startup_id=None):
        env = self.environment()
        if startup_id is not None:
            env["DESKTOP_STARTUP_ID"] = startup_id
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(self.program, stdout=self.log,
                                        stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL, env=env)
        self.main = x.started_window(self.process)

    def check_caption_and_place(self):
        self.check_equal(x.string_property(self.main, "_NET_WM_NAME"), CAPTION,
                         "caption (_NET_WM_NAME)")
        left, _right, top, _bottom = x.frame_extents(self.main)
        client_x, client_y, width, height = x.geometry(self.main)
        self.check_equal((width, height), CLIENT_SIZE, "client size")
        corner = (client_x - left, client_y - top)
        self.check(all(abs(c - e) <= self.frame_tolerance
                       for c, e in zip(corner, FRAME_TOP_LEFT)),
                   "outer top-left corner of the frame" +
                   (f" (to within {self.frame_tolerance} px)" if self.frame_tolerance else ""),
                   f"expected {FRAME_TOP_LEFT}, got {corner}")

        hints = x.property_text(self.main, "WM_NORMAL_HINTS") or ""
        fixed = "minimum size: 867 by 443" in hints and "maximum size: 867 by 443" in hints
        self.check(fixed, "fixed size: minimum and maximum 867 x 443", hints)
        actions = x.atoms(self.main, "_NET_WM_ALLOWED_ACTIONS")
        resizable = [a for a in actions
                     if a in ("_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                              "_NET_WM_ACTION_MAXIMIZE_VERT")]
        self.check_equal(resizable, [], "the window manager offers no resizing")

    def check_class_and_icon(self):
        """How the desktop knows the window: its class (WM_CLASS) is the
        application title and the desktop entry's StartupWMClass; its icon
        (_NET_WM_ICON) comes in the window's sizes of assets/icon-sizes, no
        more, the 32 x 32 one MAINICON pixel for pixel, the multiples of 32
        MAINICON's pixels as blocks, the others MAINICON's drawing at that
        size, and each the icon set's file of that size."""
        value = x.property_text(self.main, "WM_CLASS") or ""
        names = re.findall(r'"([^"]*)"', value)
        self.check(len(names) == 2 and names[1] == APPLICATION_TITLE,
                   "WM_CLASS class is the application title", value)
        if self.desktop_entry is not None:
            self.check_equal(self.entry_values("StartupWMClass"), names[1:2],
                             "StartupWMClass of the desktop entry is the window's class")

        entries = {(w, h): images.from_argb(w, h, v) for w, h, v in x.icons(self.main)}
        self.check_equal(sorted(entries), [(n, n) for n in sorted(WINDOW_ICON_SIZES)],
                         "_NET_WM_ICON sizes")
        with open(MAINICON, encoding="ascii") as f:
            mainicon = images.read_xpm(f.read())
        for size in WINDOW_ICON_SIZES:
            shown = entries.get((size, size))
            if shown is None:
                continue
            if size % 32 == 0:
                expected = images.replicated(mainicon, size // 32)
                self.check(images.same(shown, expected),
                           f"_NET_WM_ICON {size}x{size} is MAINICON" +
                           (f" in {size // 32}x{size // 32} blocks" if size > 32 else ""))
            else:
                drawing = os.path.join(os.path.dirname(MAINICON), f"mainicon_{size}.xpm")
                with open(drawing, encoding="ascii") as f:
                    expected = images.read_xpm(f.read())
                self.check(images.same(shown, expected),
                           f"_NET_WM_ICON {size}x{size} is the drawing mainicon_{size}.xpm")
            if self.icon_dir is not None:
                # The icon the desktop entry names; without an entry, the
                # icon set's one file of that size. (An installed theme
                # holds other programs' icons too.)
                path = os.path.join(self.icon_dir, f"{size}x{size}", "apps")
                names = self.entry_values("Icon")
                if names:
                    files = [f"{names[0]}.png"]
                    if not os.path.isfile(os.path.join(path, files[0])):
                        self.check(False, f"icon {files[0]} in {path}")
                        continue
                else:
                    files = sorted(os.listdir(path)) if os.path.isdir(path) else []
                    if len(files) != 1:
                        self.check(False, f"one icon file in {path}", f"found {files}")
                        continue
                with open(os.path.join(path, files[0]), "rb") as f:
                    expected = images.read_png(f.read())
                self.check(images.same(shown, expected),
                           f"_NET_WM_ICON {size}x{size} equals {files[0]} of that size")

    def entry_values(self, key):
        """The values of a key in the desktop entry (none without one)."""
        if self.desktop_entry is None:
            return []
        with open(self.desktop_entry, encoding="utf-8") as f:
            return re.findall(rf"^{key}=(.*)$", f.read(), re.M)

    def check_startup_notification(self, root_events):
        """A launcher that reads StartupNotify=true shows the start as busy
        until the program says that it has started (on X11 a "remove"
        message, _NET_STARTUP_INFO_BEGIN, sent to the root window)."""
        try:
            x.poll(root_events.text, lambda text: "(_NET_STARTUP_INFO_BEGIN)" in text,
                   "the startup notification's end on the root window",
                   show=lambda text: text[-300:])
            self.check(True, "the program ends the startup notification")
        except Failure as failure:
            self.check(False, "the program ends the startup notification", str(failure))

    def check_picture(self, moment, file_stem):
        """The client area shows the background picture pixel for pixel
        outside the controls. Polled: the picture may still be on its way to
        the screen, or be repainting after a box that lay over it."""
        grabs = []

        def difference():
            grabs.append(x.grab(self.main))
            del grabs[:-1]
            return images.compare(self.expected_picture, grabs[-1], CONTROLS_AREA)

        try:
            found = x.poll(difference, lambda d: d.count == 0,
                           f"the background picture {moment}",
                           show=lambda d: d.describe())
            self.check(True, f"background picture {moment}: {found.describe()}")
        except Failure as failure:
            path = self.save(grabs[-1], f"{file_stem}.ppm")
            self.check(False, f"background picture {moment}",
                       f"{failure}\n        client area saved as {path}")
        return grabs[-1] if grabs else None

    def check_control_colours(self, shown):
        """The colour that fills most of a control's rectangle is the one the
        layout gives it (texts, borders and buttons cover the rest)."""
        def main_colour(rect):
            left, top, width, height = rect
            area = shown.crop((left, top, left + width, top + height))
            red, green, blue = collections.Counter(area.getdata()).most_common(1)[0][0]
            return f"{red:02X}{green:02X}{blue:02X}"

        for name, rect, colour in (
                ("frequency edit", FREQUENCY_EDIT, EDIT_COLOUR),
                ("component edit", COMPONENT_EDIT, EDIT_COLOUR),
                ("result edit", RESULT_EDIT, RESULT_COLOUR),
                ("frequency unit label (Hz)", FREQUENCY_UNIT_LABEL,
                 WINDOW_COLOUR),
                ("component unit label (F/H)", COMPONENT_UNIT_LABEL,
                 WINDOW_COLOUR),
                ("XC frame", XC_FRAME, WINDOW_COLOUR),
                ("XL frame", XL_FRAME, WINDOW_COLOUR)):
            self.check_equal(main_colour(rect), f"{colour:06X}",
                             f"background colour of {name}")

    def result(self):
        """The text of the result edit, read through the clipboard. The click
        gives the result edit the focus; the tab order goes on from there."""
        x.click(self.main, *RESULT_FIELD_POINT)
        return x.copied_by("ctrl+a", "ctrl+c")

    def message_boxes(self, *texts):
        """Waits for each message box in turn, checks it and closes it with
        Enter; then the main window has the keyboard again."""
        pid = self.process.pid
        for text in texts:
            box = x.poll(lambda: [w for w in x.visible_windows(pid) if w != self.main],
                         lambda ws: len(ws) == 1,
                         f"the message box {text!r}")[0]
            self.check_equal(x.string_property(box, "_NET_WM_NAME"), APPLICATION_TITLE,
                             "message box caption")
            self.check_modal(box, "message box")
            self.check_centred(box, "message box")
            x.wait_for_focus(box, "the message box")
            self.check_equal(x.copied_by("ctrl+c"), text, "message box text (Ctrl+C)")
            self.check_box_as_read("message box", ("dialog",), text)
            x.keys("Return")
            x.poll(lambda: box in x.visible_windows(pid), lambda shown: not shown,
                   "the message box to close on Enter")
        x.wait_for_focus(self.main, "the main window after the message box")

    def error_box(self, text):
        """Waits for the error box of an arithmetic fault, checks its caption,
        modality, place and text (Ctrl+C), and closes it with Enter."""
        pid = self.process.pid
        box = x.poll(lambda: [w for w in x.visible_windows(pid) if w != self.main],
                     lambda ws: len(ws) == 1, "the error box")[0]
        self.check_equal(x.string_property(box, "_NET_WM_NAME"), APPLICATION_TITLE,
                         "error box caption")
        self.check_modal(box, "error box")
        self.check_centred(box, "error box")
        x.wait_for_focus(box, "the error box")
        self.check_equal(x.copied_by("ctrl+c"), text, "error box text (Ctrl+C)")
        self.check_box_as_read("error box", ("alert", "dialog"), text)
        x.keys("Return")
        x.poll(lambda: box in x.visible_windows(pid), lambda shown: not shown,
               "the error box to close on Enter")
        x.wait_for_focus(self.main, "the main window after the error box")

    # Read as a screen reader reads it ------------------------------------

    def tree(self, accept, what):
        """The program's accessibility tree once accept(tree) holds."""
        return x.poll(lambda: self.bus.tree(self.process.pid),
                      lambda t: t is not None and accept(t), what, interval=0.2,
                      show=lambda t: "\n" + accessibility.outline(t or []))

    def check_controls_as_read(self):
        """The window is a frame named by its caption, and every control
        that takes input has a name of its own (the combo box's edit part
        and list belong to it)."""
        if self.bus is None:
            return
        try:
            tree = self.tree(lambda t: accessibility.find(t, "frame", CAPTION),
                             "the window on the accessibility bus")
        except Failure as failure:
            self.check(False, "window on the accessibility bus", str(failure))
            return
        shown = accessibility.outline(tree)
        self.check(len(tree) == 1 and tree[0]["role"] == "frame" and
                   tree[0]["name"] == CAPTION,
                   "the top level is a frame named by the caption", shown)
        for role, name, text in NAMED_CONTROLS:
            found = accessibility.find(tree, role, name)
            self.check(len(found) == 1 and (text is None or found[0]["text"] == text),
                       f"{role} named {name!r}" + (f" holding {text!r}" if text else ""),
                       shown)
        frame = tree[0]
        unnamed = [n for n, _ in accessibility.walk(frame["children"])
                   if n["role"] in ("text", "combo box", "push button")
                   and not n["name"]]
        # The combo box's edit part is its own child and goes unnamed.
        combos = accessibility.find(tree, "combo box")
        edit_parts = [c for box in combos for c in box["children"]
                      if c["role"] == "text"]
        self.check(all(any(n is e for e in edit_parts) for n in unnamed),
                   "no other control goes unnamed", shown)
        focused = [n["name"] for n in accessibility.focused(tree)]
        self.check_equal(focused, ["Frequenz:"], "the focused control, by name")

    def check_result_field_name(self, name):
        """The result field goes by the result label's new caption."""
        if self.bus is None:
            return
        try:
            self.tree(lambda t: accessibility.find(t, "text", name),
                      f"the result field named {name!r}")
            self.check(True, f"result field renamed {name!r}")
        except Failure as failure:
            self.check(False, f"result field renamed {name!r}", str(failure))

    def check_box_as_read(self, what, roles, text):
        """An open box: a modal dialog (or alert) named by the application
        title, with a label that reads its text."""
        if self.bus is None:
            return

        def boxes(tree):
            return [n for n in tree if n["role"] in roles and
                    n["name"] == APPLICATION_TITLE]

        try:
            tree = self.tree(boxes, f"the {what} on the accessibility bus")
        except Failure as failure:
            self.check(False, f"{what} on the accessibility bus", str(failure))
            return
        box = boxes(tree)[0]
        shown = accessibility.outline([box])
        self.check("modal" in box["states"], f"{what} is read as modal", shown)
        labels = [n["name"] for n in accessibility.find(box["children"], "label")]
        self.check(text in labels, f"{what} text is read", shown)

    # Under a desktop's colour scheme -------------------------------------

    def take_reference(self):
        """Runs the program once with no theme and keeps its window at rest
        after start (focused, "50" selected) as the look to match."""
        config_home, self.config_home = self.config_home, None
        try:
            self.start()
            x.wait_for_focus(self.main, "the reference window at start")
            # The whole picture must be on the screen before the grab.
            x.poll(lambda: images.compare(self.expected_picture,
                                          x.grab(self.main), CONTROLS_AREA),
                   lambda d: d.count == 0, "the reference window's picture",
                   show=lambda d: d.describe())
            self.reference = self.settled_grab()
            x.close(self.main)
            x.poll(self.process.poll, lambda c: c is not None,
                   "the reference run to end")
        finally:
            self.config_home = config_home
            if self.process is not None and self.process.poll() is None:
                self.process.kill()
                self.process.wait()
            self.process = None
            self.main = None

    def settled_grab(self):
        """A grab of the client area that the next one repeats (the caret
        blinks only twice a second)."""
        grabs = [x.grab(self.main)]

        def again():
            grabs.append(x.grab(self.main))
            return images.same(grabs[-2], grabs[-1])

        x.poll(again, lambda same: same, "the window at rest", interval=0.05)
        return grabs[-1]

    def check_same_as_reference(self):
        """The window under the scheme equals the reference pixel for pixel;
        polled, since the caret blinks in both."""
        grabs = []

        def difference():
            grabs.append(x.grab(self.main))
            del grabs[:-1]
            return images.compare(self.reference, grabs[-1], (0, 0, -1, -1))

        try:
            found = x.poll(difference, lambda d: d.count == 0,
                           "the window to look as with no theme",
                           show=lambda d: d.describe())
            self.check(True, f"window under the scheme as with no theme: "
                       f"{found.describe()}")
        except Failure as failure:
            path = self.save(grabs[-1], "e2e_window_scheme.ppm")
            self.save(self.reference, "e2e_window_reference.ppm")
            self.check(False, "window under the scheme as with no theme",
                       f"{failure}\n        client area saved as {path}")

    def write_theme_config(self, directory):
        """A qt6ct configuration with the scheme's colours and a widget
        style other than the program's."""
        os.makedirs(os.path.join(directory, "qt6ct"))
        with open(os.path.join(directory, "qt6ct", "qt6ct.conf"), "w") as f:
            f.write("[Appearance]\ncustom_palette=true\n"
                    f"color_scheme_path={self.scheme}\nstyle=Windows\n")
        self.config_home = directory

    def check_theme_loaded(self):
        self.log.seek(0)
        output = self.log.read().decode(errors="replace")
        self.check("libqt6ct.so\" loaded library" in output,
                   "the program ran under the qt6ct theme",
                   "no qt6ct plugin in the program's output")
        self.log.seek(0, os.SEEK_END)

    def check_modal(self, box, what):
        """Modal over the main window: owned by it, and (where the system
        tells the window manager so) in the modal state."""
        owner = x.window_property(box, "WM_TRANSIENT_FOR")
        modal = self.under_wine or "_NET_WM_STATE_MODAL" in x.atoms(box, "_NET_WM_STATE")
        self.check(modal and owner == self.main, f"{what} is modal over the main window",
                   f"state {x.atoms(box, '_NET_WM_STATE')}, owner {owner}")

    def check_centred(self, window, what):
        """Centred on the screen, with its frame; a box placed by its client
        area alone is accepted too (the frame comes from the window manager)."""
        left, right, top, bottom = x.frame_extents(window)
        client_x, client_y, width, height = x.geometry(window)
        screen_width, screen_height = x.screen_size()
        centres = [(client_x - left + (width + left + right) / 2,
                    client_y - top + (height + top + bottom) / 2),
                   (client_x + width / 2, client_y + height / 2)]
        near = 1 + self.frame_tolerance
        self.check(any(abs(cx - screen_width / 2) <= near and abs(cy - screen_height / 2) <= near
                       for cx, cy in centres),
                   f"{what} is centred on the screen",
                   f"frame {width + left + right}x{height + top + bottom} at "
                   f"({client_x - left}, {client_y - top}), centre "
                   f"({centres[0][0]:g}, {centres[0][1]:g}); screen "
                   f"{screen_width}x{screen_height}")

    def calculations(self):
        # The focus starts in the frequency edit with "50" selected, so typing
        # replaces it; Tab selects "100u" in the component edit and typing
        # replaces that too. Tab order: frequency edit, component edit, unit
        # box, result edit, XC button, XL button.
        x.wait_for_focus(self.main, "the main window at start")
        x.type_text("1000")
        x.keys("Tab")
        x.type_text("4u7")
        x.keys("Tab", "Tab", "Tab", "Return")  # to the XC button, pressed
        # 1 / (2 pi * 1000 Hz * 4.7 uF) = 33.8627...; "501000" or "100u4u7"
        # left in the fields would give another result or a message box.
        self.check_equal(self.result(), "33.863 Ohm",
                         "XC of 1000 and 4u7 (typed; Tab to the XC button; Enter)")

        # Backwards from the result edit, wrapping around: unit box, component
        # edit, frequency edit, XL button; Space presses it.
        # 2 pi * 1000 * 4.7e-6 = 0.02953...
        x.keys("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "space")
        self.check_equal(self.result(), "0.030 Ohm",
                         "XL of 1000 and 4u7 (Shift+Tab around to the XL button; Space)")
        self.check_result_field_name("Trelvand XL:")

        # Forwards from the result edit, wrapping around to the frequency
        # edit. A non-ASCII text cannot be typed reliably, so "100µ" is pasted
        # over the selected text of the component edit. The µ is no prefix
        # letter: position 4 is rejected.
        x.keys("Tab", "Tab", "Tab")
        x.type_text("50")
        x.keys("Tab")
        x.set_clipboard("100\u00b5")
        x.keys("ctrl+v", "Tab", "Tab", "Tab", "Return")
        self.message_boxes(invalid_input(4))
        self.check_equal(self.result(), "Error", "result after the message box")

        # Both inputs unusable: two message boxes in turn, then "Error".
        x.keys("Tab", "Tab", "Tab")
        x.type_text("5 0")
        x.keys("Tab", "Tab", "Tab", "Tab", "Tab", "Return")  # to the XL button
        self.message_boxes(invalid_input(2), invalid_input(4))
        self.check_equal(self.result(), "Error", "result after two message boxes")

        # And the window works as before: 2 pi * 50 * 100e-6 = 0.0314...
        x.keys("Tab", "Tab", "Tab")
        x.type_text("50")
        x.keys("Tab")
        x.type_text("100u")
        x.keys("Tab", "Tab", "Tab", "Tab", "space")
        self.check_equal(self.result(), "0.031 Ohm", "XL of 50 and 100u afterwards")

        # An overflow of the XL product: the error box; the result field keeps
        # what it showed, and the window goes on working.
        x.keys("Tab", "Tab", "Tab")  # from the result edit around to the frequency edit
        x.type_text("1e4000")
        x.keys("Tab")
        x.type_text("1e1000")
        x.keys("Tab", "Tab", "Tab", "Tab", "Return")  # to the XL button
        self.error_box("Gleitkommaüberlauf.")
        self.check_equal(self.result(), "0.031 Ohm", "result after the error box")
        x.keys("Tab", "Tab", "Tab")
        x.type_text("50")
        x.keys("Tab")
        x.type_text("100u")
        x.keys("Tab", "Tab", "Tab", "Return")  # to the XC button
        self.check_equal(self.result(), "31.831 Ohm", "XC of 50 and 100u after the fault")

        # The unit box, from the keyboard with its list closed: each arrow
        # key chooses the next item and rewrites the result in its unit.
        x.keys("shift+Tab", "Down")  # from the result edit back to the unit box; "KOhm"
        self.check_equal(self.result(), "0.032 KOhm", "the result in KOhm (Down in the unit box)")
        x.keys("shift+Tab", "Up", "Up")  # "Ohm", then "mOhm"
        self.check_equal(self.result(), "31830.989 mOhm",
                         "the result in mOhm (Up twice in the unit box)")

    def close_like_a_user(self):
        x.close(self.main)
        code = x.poll(self.process.poll, lambda c: c is not None,
                      "the program to end after its window was closed")
        self.check_equal(code, 0, "exit code after closing the window")

    # The whole run --------------------------------------------------------

    def read_expected_picture(self):
        with tempfile.TemporaryDirectory() as tmp:
            dump = self.picture_dump[-1]
            if not dump.endswith(".ppm"):
                dump = os.path.join(tmp, "picture.ppm")
                x.run(*self.picture_dump, dump, timeout=x.START)
            with open(dump, "rb") as f:
                self.expected_picture = images.read_ppm(f.read())

    def run(self):
        theme_dir = tempfile.TemporaryDirectory() if self.scheme else None
        command_dir = tempfile.TemporaryDirectory() if self.started_as else None
        if command_dir is not None:
            command = os.path.join(command_dir.name, self.started_as)
            os.symlink(os.path.abspath(self.program[-1]), command)
            self.program = self.emulator + [command]
        root_events = None
        try:
            self.read_expected_picture()
            if self.bus is not None:
                self.bus.start()
            if theme_dir is not None:
                self.take_reference()
                self.write_theme_config(theme_dir.name)
            if self.entry_values("StartupNotify") == ["true"]:
                root_events = x.RootWindowEvents()
            self.start(startup_id="e2e-window-test" if root_events else None)
            self.check_caption_and_place()
            if root_events is not None:
                self.check_startup_notification(root_events)
            if theme_dir is not None:
                x.wait_for_focus(self.main, "the main window at start")
                self.check_same_as_reference()
            self.check_controls_as_read()
            if not self.under_wine:
                self.check_class_and_icon()
            shown = self.check_picture("at start", "e2e_window_start")
            if shown is not None:
                self.check_control_colours(shown)
            self.calculations()
            self.check_picture("after the calculations and boxes", "e2e_window_end")
            self.close_like_a_user()
            if theme_dir is not None:
                self.check_theme_loaded()
        except Failure as failure:
            self.check(False, "the run could not go on", str(failure))
            try:
                print(f"        visible windows: {x.visible_windows(self.process.pid)}, "
                      f"focus: {x.focused_window()}, screen saved as "
                      f"{self.save(x.grab_screen(), 'e2e_window_failure.ppm')}")
            except Exception as e:  # only a look for the reader of the log
                print(f"        (no screen picture: {e})")
        finally:
            if self.process is not None and self.process.poll() is None:
                self.process.kill()
                self.process.wait()
            if self.bus is not None:
                self.bus.stop()
            if root_events is not None:
                root_events.stop()
            for directory in (theme_dir, command_dir):
                if directory is not None:
                    directory.cleanup()
            if self.log is not None:
                self.log.seek(0)
                output = self.log.read().decode(errors="replace").strip()
                if output:
                    print("program output:\n" + output)
        return self.exit_code()


def main():
    args = sys.argv[1:]

    def option(name):
        return [a[len(name) + 3:] for a in args if a.startswith(f"--{name}=")]

    emulator = option("emulator")
    icon_dir = (option("icons") or [None])[-1]
    desktop_entry = (option("desktop-entry") or [None])[-1]
    scheme = (option("scheme") or [None])[-1]
    started_as = (option("started-as") or [None])[-1]
    if option("time-limit"):
        x.set_time_limit(float(option("time-limit")[-1]))
    with_accessibility = "--accessibility" in args
    under_wine = "--wine" in args
    args = [a for a in args if not a.startswith("--")]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    if not os.environ.get("DISPLAY"):
        print("needs an X server: run it under scripts/runners/with_x_server.sh", file=sys.stderr)
        return 2
    try:
        return WindowTest(emulator, args[0], args[1], os.getcwd(), icon_dir,
                          desktop_entry, with_accessibility, scheme, under_wine,
                          started_as).run()
    finally:
        print(x.waits_summary())


if __name__ == "__main__":
    sys.exit(main())
