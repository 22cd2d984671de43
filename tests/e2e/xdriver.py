"""Driving a program's windows from outside, through the X server only:
xdotool for keys, mouse and window search, xclip for the clipboard,
xwininfo and xprop for geometry and properties, wmctrl for closing,
ImageMagick's import for the pixels (grab).

Nothing sleeps for a fixed time. Every wait, for a window, a pixel, the
clipboard or the end of a process (each tool's too), goes through poll():
it ends as soon as what it waits for is there, fails only at a bound far
beyond what a loaded machine takes, saying what it saw last, and is kept
for the run's summary line (waits_summary).
"""

import re
import subprocess
import tempfile
import threading
import time

import images

# The bounds of the waits, in seconds, reached only by a hang. START: a
# program started until its window is mapped and painted, or until it has
# ended with its answer; under Wine that takes a Wine server and its
# services started in the run's copy of the prefix, under qemu-user all of
# Qt emulated. RESPONSE: anything else, a window's answer to keys and
# clicks, a box coming or going, the clipboard, a tool's answer. On two
# cores that stress-ng kept busy too, in six runs each of make
# test-windows, test-aarch64 and test-armhf, the longest start took 29 s
# (the Windows program's window mapped, under Wine) and the longest other
# wait 4 s.
START = 300
RESPONSE = 60

_deadline = None  # when the run's time is up (set_time_limit), if ever
_waits = []  # (seconds taken, bound, what) of each wait so far
_inside = threading.local()  # .depth: how many waits of this thread are under way


class Failure(Exception):
    """A check that the program did not pass."""


def set_time_limit(seconds):
    """Makes every wait from now on end within seconds from now: a run whose
    waits each take long, but none too long, still ends with its own message
    before the harness that gave it this much time stops it. The limit cuts
    the outermost wait, which says what the test awaited; a wait inside it
    (a tool's answer while a window is awaited) keeps its own bound."""
    global _deadline
    _deadline = time.monotonic() + seconds


def poll(fetch, accept, what, timeout=RESPONSE, interval=0.02, show=repr):
    """Calls fetch() until accept(value) holds and returns that value; fails
    after timeout seconds (or when the run's time is up), naming what was
    awaited, how long it took and the last value (as show(value) gives
    it)."""
    start = time.monotonic()
    depth = getattr(_inside, "depth", 0)
    bound = timeout if _deadline is None or depth else min(timeout, _deadline - start)
    while True:
        _inside.depth = depth + 1
        try:
            value = fetch()
        finally:
            _inside.depth = depth
        took = time.monotonic() - start
        done = accept(value)
        if done or took > bound:
            _waits.append((took, timeout, what))
        if done:
            return value
        if took > bound:
            cut = "" if bound == timeout else "; the run's time limit reached"
            raise Failure(f"timed out after {took:.1f} s (bound {timeout:g} s{cut}) "
                          f"waiting for {what}; last seen: {show(value)}")
        time.sleep(interval)


def waits_summary():
    """One line on the run's waits: how many, and for each bound the
    longest."""
    longest = {}
    for took, bound, what in _waits:
        if took >= longest.get(bound, (0, ""))[0]:
            longest[bound] = (took, what)
    return f"waits: {len(_waits)}" + "".join(
        f"; longest of bound {bound:g} s: {took:.1f} s ({what})"
        for bound, (took, what) in sorted(longest.items(), reverse=True))


def finish(command, what, timeout=RESPONSE, stdin=b"", env=None, check=False):
    """Runs a command to its end: its exit status, standard output and
    standard error (bytes). Fails after timeout seconds with what it had
    printed by then, and kills it; with check, also when it exits with
    another status than 0. The output goes to files, so a process that the
    command leaves behind (xclip keeping the clipboard) holds no pipe
    open."""
    with tempfile.TemporaryFile() as given, tempfile.TemporaryFile() as out, \
            tempfile.TemporaryFile() as err:
        given.write(stdin)
        given.seek(0)
        process = subprocess.Popen(command, stdin=given, stdout=out, stderr=err, env=env)

        def printed(_code):
            out.seek(0)
            err.seek(0)
            return f"still running; output {out.read()!r}, errors {err.read()!r}"

        try:
            poll(process.poll, lambda code: code is not None, what, timeout,
                 interval=0.005, show=printed)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        out.seek(0)
        err.seek(0)
        code, printed_out, printed_err = process.returncode, out.read(), err.read()
    if check and code != 0:
        raise Failure(f"{' '.join(command)} exited with {code}: "
                      f"{printed_err.decode(errors='replace').strip()}")
    return code, printed_out, printed_err


def run(*args, stdin=b"", check=True, timeout=RESPONSE):
    """Runs a command and returns its standard output as text."""
    _, out, _ = finish(args, f"{' '.join(args[:2])} to answer", timeout, stdin, check=check)
    return out.decode("utf-8", errors="replace")


# Windows ------------------------------------------------------------------

def visible_windows(pid):
    """The mapped top-level windows whose _NET_WM_PID is pid, in stacking
    order of their creation (xdotool lists them by id)."""
    out = run("xdotool", "search", "--onlyvisible", "--pid", str(pid),
              check=False)
    return [int(w) for w in out.split()]


def geometry(window):
    """(x, y, width, height) of the window's client area on the screen."""
    out = run("xwininfo", "-id", str(window))
    fields = {}
    for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width",
                "Height"):
        match = re.search(rf"^\s*{key}:\s*(-?\d+)", out, re.M)
        if match is None:
            raise Failure(f"xwininfo shows no {key!r} for window {window}")
        fields[key] = int(match.group(1))
    return (fields["Absolute upper-left X"], fields["Absolute upper-left Y"],
            fields["Width"], fields["Height"])


def property_text(window, name):
    """The value part of `xprop -notype` for one property, or None when the
    window does not have it."""
    out = run("xprop", "-id", str(window), "-notype", name, check=False)
    match = re.match(rf"^{re.escape(name)}(?:\([^)]*\))?\s*(?:=|:)\s?(.*)",
                     out, re.S)
    first_line = out.split("\n")[0]
    if (match is None or first_line.endswith("not found.")
            or "no such atom" in first_line):
        return None
    return match.group(1).strip()


def string_property(window, name):
    """A text property such as _NET_WM_NAME, exactly as the window holds it
    (xprop quotes it; escapes are undone for the plain cases)."""
    value = property_text(window, name)
    if value is None:
        return None
    match = re.fullmatch(r'"((?:[^"\\]|\\.)*)"', value)
    if match is None:
        raise Failure(f"{name} of window {window} is not one text: {value!r}")
    return re.sub(r"\\(.)", r"\1", match.group(1))


def cardinals(window, name):
    """A list-of-numbers property such as _NET_FRAME_EXTENTS, or None."""
    value = property_text(window, name)
    if value is None:
        return None
    return [int(v) for v in value.split(",")]


def atoms(window, name):
    """A list-of-atoms property such as _NET_WM_STATE, as names."""
    value = property_text(window, name)
    if value is None:
        return []
    return [v.strip() for v in value.split(",") if v.strip()]


def window_property(window, name):
    """A window-id property such as WM_TRANSIENT_FOR, or None."""
    value = property_text(window, name)
    if value is None:
        return None
    match = re.search(r"0x[0-9a-fA-F]+", value)
    return int(match.group(0), 16) if match else None


def icons(window):
    """The entries of the window's _NET_WM_ICON as (width, height, list of
    0xAARRGGBB numbers), in the order the window gives them."""
    out = run("xprop", "-id", str(window), "-notype", "-len", "16777216", "-f", "_NET_WM_ICON", "32c",
              "_NET_WM_ICON", check=False)
    if "=" not in out:
        return []
    values = [int(v) for v in out.split("=", 1)[1].replace("\n", " ").split(",")]
    entries, i = [], 0
    while i + 2 <= len(values):
        width, height = values[i], values[i + 1]
        if i + 2 + width * height > len(values):
            raise Failure(f"_NET_WM_ICON of window {window} ends inside its {width}x{height} entry")
        entries.append((width, height, values[i + 2:i + 2 + width * height]))
        i += 2 + width * height
    return entries


def frame_extents(window):
    """(left, right, top, bottom) of the frame the window manager put around
    the window, once it has set them."""
    return tuple(poll(lambda: cardinals(window, "_NET_FRAME_EXTENTS"),
                      lambda v: v is not None and len(v) == 4,
                      f"_NET_FRAME_EXTENTS of window {window}"))


def screen_size():
    out = run("xwininfo", "-root")
    return tuple(int(re.search(rf"^\s*{key}:\s*(\d+)", out, re.M).group(1))
                 for key in ("Width", "Height"))


def grab_screen():
    """The pixels of the whole screen, for a look after a failure."""
    return grab("root")


def focused_window():
    out = run("xdotool", "getwindowfocus", check=False).strip()
    return int(out) if out.isdigit() else None


def wait_for_focus(window, what):
    poll(focused_window, lambda w: w == window, f"the keyboard focus in {what}")


def close(window):
    """Asks the window manager to close the window, as its close button does."""
    run("wmctrl", "-i", "-c", hex(window))


def grab(window):
    """The pixels of an X window's client area (or of the screen, window
    "root") as the X server holds them. The PNG is asked for as 8-bit RGB
    (png24): left to choose, ImageMagick writes a picture of few colours as
    a palette or grey image."""
    _, out, _ = finish(["import", "-silent", "-window", str(window), "png24:-"],
                       f"a grab of window {window}", check=True)
    return images.read_png(out)


def started_window(process):
    """The one window of a program just started as process, once it is
    mapped and painted (its client area more than one colour: before its
    first frame it is all the background of an X window, black on Xvfb).
    Fails when the program ends first."""
    def ended():
        if process.poll() is not None:
            raise Failure(f"the program ended at start with {process.returncode}")
        return False

    windows = poll(lambda: visible_windows(process.pid), lambda ws: len(ws) == 1 or ended(),
                   "the program's window to be mapped", START)
    poll(lambda: grab(windows[0]), lambda image: image.getcolors(1) is None or ended(),
         "the program's window to be painted", START, interval=0.1,
         show=lambda image: f"its client area all #{images.pixel(image, 0, 0):06X}")
    return windows[0]


class RootWindowEvents:
    """What xev reports of the root window from the moment the object
    exists: property changes and the client messages sent to it (startup
    notification, for one)."""

    def __init__(self):
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(["xev", "-root", "-event", "property"],
                                        stdout=self.log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL)

        # xev reports nothing before it listens: it does once it reports a
        # property set on the root window.
        def ping():
            run("xprop", "-root", "-f", "_E2E_PING", "8s", "-set", "_E2E_PING", "1")
            return self.text()

        poll(ping, lambda text: "(_E2E_PING)" in text, "xev to watch the root window",
             interval=0.1)

    def text(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def stop(self):
        self.process.kill()
        self.process.wait()
        self.log.close()


# Keyboard and mouse -------------------------------------------------------

def keys(*names):
    """Presses and releases keys in order, on the focused window."""
    run("xdotool", "key", "--delay", "25", *names)


def type_text(text):
    """Types ASCII text on the focused window. xdotool drops non-ASCII
    keystrokes; such text goes through the clipboard instead (paste)."""
    if not text.isascii():
        raise ValueError(f"cannot type {text!r}; paste it")
    run("xdotool", "type", "--delay", "25", text)


def click(window, x, y):
    """A left click at client position (x, y) of the window."""
    run("xdotool", "mousemove", "--window", str(window), str(x), str(y),
        "click", "1")


# Clipboard ----------------------------------------------------------------

def clipboard():
    """The clipboard's text, or None while nobody owns it."""
    code, out, _ = finish(["xclip", "-selection", "clipboard", "-o"],
                          "xclip -o to answer")
    return out.decode("utf-8", errors="replace") if code == 0 else None


def set_clipboard(text):
    """Puts text on the clipboard and waits until it can be read back. The
    xclip that holds it stays in the background until another client takes
    the clipboard."""
    run("xclip", "-selection", "clipboard", "-i", stdin=text.encode("utf-8"))
    poll(clipboard, lambda v: v == text, f"{text!r} on the clipboard")


_sentinels = 0


def copied_by(*key_names):
    """Presses the keys that should copy a text (Ctrl+C and the like) and
    returns what then reaches the clipboard. A fresh marker is put on the
    clipboard first, so that a text left over from earlier is never taken
    for the copy."""
    global _sentinels
    _sentinels += 1
    marker = f"<e2e clipboard marker {_sentinels}>"
    set_clipboard(marker)
    keys(*key_names)
    return poll(clipboard, lambda v: v is not None and v != marker,
                f"a copy by {'+'.join(key_names)} on the clipboard")
