#!/usr/bin/python3
"""The real program's command line: --help and --version answer without a
display, whichever name started the program; an option or argument that
neither the program nor Qt knows is refused in one line with status 2; with
no display to open the program says so in one line and exits with status 1
instead of aborting; and Qt's own options, those of its X11 plugin among
them, still open the window.

    command_line_test.py [--emulator=WORD]... PROGRAM VERSION

VERSION is the version that --version must print. The words of --emulator,
in order, start the program when it is built for another processor. Runs
inside an X server with a window manager (scripts/with-x-server), which only
the window's case uses; every check that fails is reported, and the exit
code is 1 if any did.
"""

import os
import re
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


def one_line(*words):
    """One line of text that holds every one of the words."""
    return lambda err: (err.count("\n") == 1 and err.endswith("\n") and
                        all(w in err for w in words))


class CommandLineTest(Checks):
    def __init__(self, emulator, program, version):
        super().__init__()
        self.emulator = emulator
        self.program = program
        self.version = version

    def answers(self, program, args, env, status, out, err, what):
        """Runs the program to its end and checks its exit status and what it
        wrote: out and err are texts to equal or tests to pass."""
        try:
            result = subprocess.run(self.emulator + [program] + args, env=env,
                                    capture_output=True, stdin=subprocess.DEVNULL,
                                    timeout=60)
        except subprocess.TimeoutExpired:
            self.check(False, what, "still running after 60 s")
            return
        got_out = result.stdout.decode(errors="replace")
        got_err = result.stderr.decode(errors="replace")

        def fits(expected, text):
            return expected(text) if callable(expected) else text == expected

        self.check(result.returncode == status and fits(out, got_out) and fits(err, got_err),
                   what, f"exit status {result.returncode} (expected {status})\n"
                   f"        standard output: {got_out!r}\n"
                   f"        standard error: {got_err!r}")

    def own_options(self, link):
        version = f"Trelvand {self.version}\n"
        offscreen = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        no_display = "no display could be opened"
        hints = ("DISPLAY (X11)", "WAYLAND_DISPLAY (Wayland)", "-platform")
        cases = [
            # (program, arguments, environment, status, standard output,
            #  standard error, what)
            (self.program, ["--help"], without_display(), 0, usage, "",
             "--help without a display"),
            (self.program, ["-h"], without_display(), 0, usage, "", "-h without a display"),
            (self.program, ["--version"], without_display(), 0, version, "",
             "--version without a display"),
            (self.program, ["-v"], without_display(), 0, version, "", "-v without a display"),
            (link, ["--version"], without_display(), 0, version, "",
             "--version of the program started as trelvand"),
            (self.program, ["-platform", "xcb", "-v"], without_display(), 0, version, "",
             "-v after a Qt option"),
            (self.program, [], without_display(), 1, "", one_line(no_display, *hints),
             "no DISPLAY, no WAYLAND_DISPLAY: one line, status 1"),
            (self.program, [], dict(without_display(), DISPLAY=display_without_server()),
             1, "", one_line(no_display, *hints), "a DISPLAY that names no server: one line, status 1"),
            (self.program, ["--colour"], offscreen, 2, "",
             one_line("Unknown option 'colour'", "--help"), "an unknown option: one line, status 2"),
            # A word with one dash is one option, as in Qt's own -visual:
            # none of its letters is taken for -v.
            (self.program, ["-visual", "0x21"], offscreen, 2, "",
             one_line("Unknown option 'visual'"), "-visual is no -v under another platform"),
            (self.program, ["-style", "Windows", "extra"], offscreen, 2, "",
             one_line("Unexpected argument 'extra'"), "an argument after a Qt option: status 2"),
        ]
        for program, args, env, status, out, err, what in cases:
            self.answers(program, args, env, status, out, err, what)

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
                windows = x.poll(lambda: x.visible_windows(process.pid),
                                 lambda ws: len(ws) == 1 or process.poll() is not None,
                                 "the program's window to be mapped", timeout=60)
                if process.poll() is not None:
                    raise Failure(f"the program ended with {process.returncode}")
                wm_class = x.property_text(windows[0], "WM_CLASS")
                self.check(wm_class == '"e2e-name", "Trelvand"', what,
                           f"WM_CLASS {wm_class}")
                x.close(windows[0])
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

    def run(self):
        with tempfile.TemporaryDirectory() as tmp:
            link = os.path.join(tmp, "trelvand")
            os.symlink(os.path.abspath(self.program), link)
            self.own_options(link)
        self.qt_options_open_the_window()
        return self.exit_code()


def main():
    args = sys.argv[1:]
    emulator = [a[len("--emulator="):] for a in args if a.startswith("--emulator=")]
    args = [a for a in args if not a.startswith("--emulator=")]
    if len(args) != 2 or not re.fullmatch(r"[0-9][0-9.]*", args[1]):
        print(__doc__, file=sys.stderr)
        return 2
    if not os.environ.get("DISPLAY"):
        print("needs an X server: run it under scripts/with-x-server", file=sys.stderr)
        return 2
    return CommandLineTest(emulator, args[0], args[1]).run()


if __name__ == "__main__":
    sys.exit(main())
