#!/usr/bin/python3
"""The real program's command line: --help and --version answer without a
display, whichever name started the program; an option or argument that
neither the program nor Qt knows is refused in one line with status 2,
with a display or without one, after any of Qt's documented options; with
no display to open the program says so in one line and exits with status 1
instead of aborting; and Qt's own options, those of its X11 plugin among
them, still open the window.

    command_line_test.py [--emulator=WORD]... [--wine --window-texts=EXE]
                         [--time-limit=SECONDS] PROGRAM VERSION

VERSION is the version that --version must print. The words of --emulator,
in order, start the program when it is built for another processor. With
--wine PROGRAM is the Windows program, started through Wine (the emulator):
its answers come with Windows' line ends, there is no X11 platform and no
display to miss, and the answers of a program of the GUI subsystem are
checked where Windows users meet them: started from a console with no
standard handles of its own (Wine's start command in a terminal), the
program writes into that console; started with no console at all, it shows
the text in a message box, read by EXE (a Windows program that prints the
texts of a window and its controls) in the same Wine prefix, a copy that
scripts/runners/with_wine.sh makes. With --time-limit every wait ends within
SECONDS of the start. Runs inside an X server with a window manager
(scripts/runners/with_x_server.sh), which only the window's and the boxes'
cases use; every check that fails is reported, and the exit code is 1 if
any did. The last line sums up the run's waits (xdriver.waits_summary).
"""

import concurrent.futures
import os
import re
import select
import subprocess
import sys
import tempfile

import xdriver as x
from checks import Checks
from xdriver import Failure


def without_display():
    """The environment with no display of any kind named."""
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    return env


def display_without_server():
    """A DISPLAY that names no X server: a number no server has taken."""
    for number in range(4000, 5000):
        if not (os.path.exists(f"/tmp/.X11-unix/X{number}") or
                os.path.exists(f"/tmp/.X{number}-lock")):
            return f":{number}"
    raise Failure("no free display number between 4000 and 4999")


def usage(out):
    return (out.startswith("Usage: ") and "-h, --help" in out and
            "-v, --version" in out)


# Qt's options with a value where they take one, as the documentation of
# QGuiApplication and QApplication lists them and QGuiApplication's
# --help-all adds them in an X11 session.
QT_OPTIONS = [
    ["-platform", "offscreen"], ["-platformpluginpath", "plugins"],
    ["-platformtheme", "none"], ["-plugin", "none"], ["-qmljsdebugger=port:1234"],
    ["-qwindowgeometry", "100x100+50+50"], ["-qwindowicon", "icon.png"],
    ["-qwindowtitle", "title"], ["-reverse"], ["-session", "id"],
    ["-display", ":0"], ["-geometry", "100x100"], ["-name", "name"], ["-nograb"],
    ["-dograb"], ["-visual", "0x21"], ["-icon", "icon.png"], ["-title", "title"],
    ["-style", "Fusion"], ["-style=Fusion"], ["-stylesheet", "sheet.qss"],
    ["-stylesheet=sheet.qss"], ["-widgetcount"], ["--platform", "offscreen"],
]


def one_line(*words):
    """One line of text that holds every one of the words."""
    return lambda err: (err.count("\n") == 1 and err.endswith("\n") and
                        all(w in err for w in words))


class CommandLineTest(Checks):
    def __init__(self, emulator, program, version, under_wine, window_texts=None):
        super().__init__()
        self.window_texts = window_texts
        self.emulator = emulator
        self.program = program
        self.version = version
        self.under_wine = under_wine
        # The name the program's messages give it.
        self.command = os.path.basename(program)

    def text(self, output):
        """The program's output as text, with Unix line ends."""
        text = output.decode(errors="replace")
        return text.replace("\r\n", "\n") if self.under_wine else text

    def finish(self, program, args, env, what):
        """Runs the program to its end: its exit status, standard output and
        standard error."""
        code, out, err = x.finish(self.emulator + [program] + args, f"the answer: {what}",
                                  x.START, env=env)
        return code, self.text(out), self.text(err)

    def answers(self, cases):
        """Runs the program of each case to its end and checks its exit
        status and what it wrote: out and err are texts to equal or tests to
        pass. The runs go on side by side (under Wine each starts a prefix of
        its own, which takes seconds); the checks are reported in order."""
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = [pool.submit(self.finish, program, args, env, what)
                       for program, args, env, *_, what in cases]
        for (_, _, _, status, out, err, what), result in zip(cases, results):
            try:
                code, got_out, got_err = result.result()
            except Failure as failure:
                self.check(False, what, str(failure))
                continue

            def fits(expected, text):
                return expected(text) if callable(expected) else text == expected

            self.check(code == status and fits(out, got_out) and fits(err, got_err),
                       what, f"exit status {code} (expected {status})\n"
                       f"        standard output: {got_out!r}\n"
                       f"        standard error: {got_err!r}")

    def own_options(self, link):
        version = f"Trelvand {self.version}\n"
        offscreen = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        no_display = "no display could be opened"
        hints = ("DISPLAY (X11)", "WAYLAND_DISPLAY (Wayland)", "-platform")
        qt_options = [word for option in QT_OPTIONS for word in option]
        cases = [
            # (program, arguments, environment, status, standard output,
            #  standard error, what)
            (self.program, ["--help"], without_display(), 0, usage, "",
             "--help without a display"),
            (self.program, ["-h"], without_display(), 0, usage, "", "-h without a display"),
            (self.program, ["--version"], without_display(), 0, version, "",
             "--version without a display"),
            (self.program, ["-v"], without_display(), 0, version, "", "-v without a display"),
            (self.program, ["-platform", "xcb", "-v"], without_display(), 0, version, "",
             "-v after a Qt option"),
            (self.program, ["--colour"], offscreen, 2, "",
             one_line("Unknown option 'colour'", "--help"), "an unknown option: one line, status 2"),
            (self.program, ["--colour"], without_display(), 2, "",
             one_line(f"{self.command}: Unknown option 'colour'. See {self.command} --help."),
             "an unknown option without a display: its line, status 2"),
            (self.program, ["extra"], without_display(), 2, "",
             one_line("Unexpected argument 'extra'"), "an argument without a display: status 2"),
            (self.program, ["--help", "--colour"], without_display(), 2, "",
             one_line("Unknown option 'colour'"), "an unknown option beside --help: status 2"),
            (self.program, ["-platform"], without_display(), 2, "",
             one_line("Missing value after '-platform'"), "a Qt option without its value: status 2"),
            # Each of Qt's options is read with its value, before a display
            # is opened: only the last word is refused.
            (self.program, qt_options + ["--colour"], without_display(), 2, "",
             one_line("Unknown option 'colour'"), "Qt's documented options, then an unknown one"),
            (self.program, qt_options + ["-v"], without_display(), 0, version, "",
             "-v after every one of Qt's documented options"),
            # A word with one dash is one option, as in Qt's own -visual:
            # none of its letters is taken for -v.
            (self.program, ["-visual", "0x21"], offscreen, 2, "",
             one_line("Unknown option 'visual'"), "-visual is no -v under another platform"),
            (self.program, ["-vx"], without_display(), 2, "",
             one_line("Unknown option 'vx'"), "-vx is no -v"),
            (self.program, ["-style", "Windows", "extra"], offscreen, 2, "",
             one_line("Unexpected argument 'extra'"), "an argument after a Qt option: status 2"),
        ]
        if not self.under_wine:
            cases += [
                (link, ["--version"], without_display(), 0, version, "",
                 "--version of the program started as trelvand"),
                (self.program, [], without_display(), 1, "", one_line(no_display, *hints),
                 "no DISPLAY, no WAYLAND_DISPLAY: one line, status 1"),
                (self.program, [], dict(without_display(), DISPLAY=display_without_server()),
                 1, "", one_line(no_display, *hints), "a DISPLAY that names no server: one line, status 1"),
                # Qt's X11 options pass to Qt, which tries the display named.
                (self.program, ["-display", display_without_server(), "-name", "e2e", "-reverse",
                                "-qwindowtitle", "title"], without_display(), 1, "",
                 one_line(no_display), "Qt's X11 options without a server: the display's line, status 1"),
            ]
        self.answers(cases)

    def qt_options_open_the_window(self):
        """Qt's options and its X11 plugin's are taken by Qt, not refused:
        the window opens with the instance name given, and closes with 0."""
        args = ["-platform", "xcb", "-display", os.environ["DISPLAY"], "-name", "e2e-name",
                "-style", "Windows"]
        what = "the window opens with " + " ".join(args)
        with tempfile.TemporaryFile() as log:
            process = subprocess.Popen(self.emulator + [self.program] + args, stdout=log,
                                       stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
            try:
                window = x.started_window(process)
                wm_class = x.property_text(window, "WM_CLASS")
                self.check(wm_class == '"e2e-name", "Trelvand"', what,
                           f"WM_CLASS {wm_class}")
                x.close(window)
                code = x.poll(process.poll, lambda c: c is not None,
                              "the program to end after its window was closed")
                self.check(code == 0, "exit status 0 after closing that window", f"got {code}")
            except Failure as failure:
                log.seek(0)
                self.check(False, what, f"{failure}\n        program output: "
                           f"{log.read().decode(errors='replace').strip()!r}")
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()

    def started_in_terminal(self, args):
        """Starts the program as Windows' start command does, with no
        standard handles, in a terminal, which becomes the console of the
        start command. Returns the process and the file descriptor of the
        terminal's master side."""
        command = self.emulator + ["start", "/wait", "/unix", self.program] + args
        master, slave = os.openpty()
        process = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave)
        os.close(slave)
        return process, master

    def answers_in_console(self, args, status, words, what):
        """Started from a console: the program's text appears in it."""
        process, master = self.started_in_terminal(args)
        seen = bytearray()

        def drained():
            """Reads what the terminal has; True once it has nothing more to
            give: its last writer has gone, or the program has ended and
            left nothing unread."""
            if not select.select([master], [], [], 0.1)[0]:
                return process.poll() is not None
            try:
                data = os.read(master, 4096)
            except OSError:  # the terminal's last writer has gone
                return True
            seen.extend(data)
            return not data

        try:
            x.poll(drained, lambda done: done, f"the console's text: {what}", x.START,
                   interval=0, show=lambda _: f"the console so far: {bytes(seen)!r}")
            code = x.poll(process.poll, lambda c: c is not None, f"the program's end: {what}")
        except Failure as failure:
            self.check(False, what, str(failure))
            return
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            os.close(master)
        # The console's own control sequences (the cursor hidden and shown)
        # are no part of the text.
        text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", seen.decode(errors="replace"))
        text = re.sub(r"\r+\n", "\n", text)
        self.check(code == status and all(w in text for w in words), what,
                   f"exit status {code} (expected {status}); console: {text!r}")

    def answers_in_box(self, args, status, words, what, prefix):
        """Started with no console at all: a message box captioned with the
        application title shows the text, and the program ends with its
        status once the box is closed with Enter. The program and the
        reader of the box's texts share the Wine prefix PREFIX."""
        env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
        command = self.emulator + ["start", "/wait", "/unix", self.program] + args
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            box = x.poll(lambda: x.run("xdotool", "search", "--onlyvisible", "--name",
                                       "^Trelvand$", check=False).split(),
                         lambda ws: len(ws) == 1 or process.poll() is not None,
                         "the message box", x.START)
            if process.poll() is not None:
                raise Failure(f"the program ended with {process.returncode} and no box")
            box = int(box[0])
            x.wait_for_focus(box, "the message box")
            _, texts, _ = x.finish(["/usr/lib/wine/wine64", self.window_texts, "Trelvand"],
                                   "the texts of the message box", x.START, env=env)
            text = self.text(texts)
            self.check(all(w in text for w in words), what + ": the box's text",
                       f"the box's texts: {text!r}")
            x.keys("Return")
            code = x.poll(process.poll, lambda c: c is not None,
                          "the program to end after its box was closed")
            self.check(code == status, what + f": exit status {status}", f"got {code}")
        except Failure as failure:
            self.check(False, what, str(failure))
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()

    def windows_answers(self):
        version = f"Trelvand {self.version}"
        self.answers_in_console(["--version"], 0, [version + "\n"],
                                "--version started from a console: printed in it")
        self.answers_in_console(["--colour"], 2, ["Unknown option 'colour'"],
                                "an unknown option started from a console: its line in it, status 2")
        with tempfile.TemporaryDirectory(dir=os.getcwd()) as prefix:
            # A copy of the prefix that the runs' prefixes are copies of:
            # no run makes a prefix afresh (wineboot) while it is timed.
            x.run(self.emulator[0], "--copy-prefix", prefix)
            self.answers_in_box(["--version"], 0, [version],
                                "--version started with no console: a message box", prefix)
            self.answers_in_box(["--help"], 0, ["Usage: ", "-v, --version"],
                                "--help started with no console: a message box", prefix)
            self.answers_in_box(["--colour"], 2, ["Unknown option 'colour'"],
                                "an unknown option started with no console: a message box",
                                prefix)
            subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix),
                           check=False)

    def run(self):
        with tempfile.TemporaryDirectory() as tmp:
            link = os.path.join(tmp, "trelvand")
            os.symlink(os.path.abspath(self.program), link)
            self.own_options(link)
        if self.under_wine:
            self.windows_answers()
        else:
            self.qt_options_open_the_window()
        return self.exit_code()


def main():
    args = sys.argv[1:]
    emulator = [a[len("--emulator="):] for a in args if a.startswith("--emulator=")]
    under_wine = "--wine" in args
    window_texts = next((a.split("=", 1)[1] for a in args if a.startswith("--window-texts=")),
                        None)
    time_limit = next((a.split("=", 1)[1] for a in args if a.startswith("--time-limit=")),
                      None)
    if time_limit is not None:
        x.set_time_limit(float(time_limit))
    args = [a for a in args if not a.startswith(("--emulator=", "--window-texts=", "--time-limit="))
            and a != "--wine"]
    if len(args) != 2 or not re.fullmatch(r"[0-9][0-9.]*", args[1]):
        print(__doc__, file=sys.stderr)
        return 2
    if not os.environ.get("DISPLAY"):
        print("needs an X server: run it under scripts/runners/with_x_server.sh", file=sys.stderr)
        return 2
    try:
        return CommandLineTest(emulator, args[0], args[1], under_wine, window_texts).run()
    finally:
        print(x.waits_summary())


if __name__ == "__main__":
    sys.exit(main())
