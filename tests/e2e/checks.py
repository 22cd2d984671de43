"""The reporting of the end-to-end tests and of the release files' checks
(tests/release, whose checks.py links to this file): each check is printed
as it is made, with what was seen when it fails, and the run ends with the
count of failed checks and the exit code."""

import sys


class Checks:
    def __init__(self):
        self.failures = []

    def step(self, title):
        """Heads the checks that follow."""
        print(f"== {title}", flush=True)

    def check(self, ok, what, detail=""):
        print(("ok    " if ok else "FAIL  ") + what +
              (f"\n        {detail}" if detail and not ok else ""), flush=True)
        if not ok:
            self.failures.append(what)
        return ok

    def fail(self, what, detail=""):
        return self.check(False, what, detail)

    def check_equal(self, actual, expected, what):
        return self.check(actual == expected, what,
                          f"expected {expected!r}, got {actual!r}")

    def exit_code(self):
        """1 if any check failed, after naming them all; else 0."""
        if self.failures:
            print(f"{len(self.failures)} check(s) failed: " + "; ".join(self.failures))
            return 1
        return 0

    def ended(self, script, name):
        """The run's last line, the script's verdict on name (what it
        checked), and its exit code."""
        if self.exit_code():
            print(f"{script}: {len(self.failures)} check(s) failed for {name}", file=sys.stderr)
            return 1
        print(f"{script}: {name} passed")
        return 0
