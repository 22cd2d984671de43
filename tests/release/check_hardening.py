#!/usr/bin/python3
"""Checks that every program and library given, or found in a folder given,
carries the hardening that its platform's packages carry, and fails
naming each file that lacks any of it.

  Linux (ELF), read by hardening-check (devscripts): each feature that
    dpkg-buildflags turns on with hardening=+all for the package's
    architecture and that a binary shows: PIE, the stack protector,
    fortified libc calls, RELRO and BIND_NOW (and, where dpkg turns on
    branch protection for amd64, the CET marks).
  Windows (PE), read by objdump: ASLR with 64-bit addresses
    (DYNAMIC_BASE, HIGH_ENTROPY_VA) and DEP (NX_COMPAT); and the program
    Trelvand.exe restricts where DLLs are loaded from
    (SetDefaultDllDirectories among its imports).

    tests/release/check_hardening.py [--deb-arch ARCH] FILE_OR_FOLDER...

ARCH (amd64, arm64, armhf) is the Debian architecture of the ELF files;
the host's by default.
"""

import os
import re
import stat
import subprocess
import sys

# The reporting that the end-to-end tests use too: checks.py of this folder
# is a link to tests/e2e/checks.py.
from checks import Checks

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..",
                                "scripts", "lib"))
import project  # noqa: E402

SCRIPT = "check_hardening.py"
USAGE = "usage: tests/release/check_hardening.py [--deb-arch ARCH] FILE_OR_FOLDER..."


def output(args, **kwargs):
    """A command's standard output; the script ends with the command's
    status if it fails."""
    return project.run(args, stdout=subprocess.PIPE, text=True, **kwargs).stdout


def elf_options(deb_arch):
    """hardening-check's options for the features that dpkg-buildflags
    leaves off for this architecture."""
    features = output(["dpkg-buildflags", "--query-features", "hardening"],
                      env=dict(os.environ, DEB_HOST_ARCH=deb_arch,
                               DEB_BUILD_MAINT_OPTIONS="hardening=+all"))
    enabled = set()
    name = None
    for line in features.splitlines():
        if line.startswith("Feature: "):
            name = line.split()[1]
        elif line.startswith("Enabled: ") and line.split()[1:2] == ["yes"]:
            enabled.add(name)
    options = [f"--no{feature}" for feature in
               ("pie", "stackprotector", "fortify", "relro", "bindnow")
               if feature not in enabled]
    if not ("branch" in enabled and deb_arch == "amd64"):
        options.append("--nocfprotection")
    return options


def check_elf(checks, path, options):
    report = subprocess.run(["hardening-check", *options, path], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    if report.returncode == 0:
        checks.check(True, f"{path} (ELF, hardening-check {' '.join(options)})")
    else:
        lacking = [line.lstrip(" ") for line in report.stdout.splitlines()
                   if ": no" in line and "(ignored)" not in line]
        checks.fail(f"{path} lacks hardening:", "\n        ".join(lacking))


def check_pe(checks, path):
    headers = output(["x86_64-w64-mingw32-objdump", "-p", path]).splitlines()
    # objdump lists the DllCharacteristics' flags by name, one a line.
    missing = [flag for flag in ("DYNAMIC_BASE", "HIGH_ENTROPY_VA", "NX_COMPAT")
               if not any(re.fullmatch(rf"\s+{flag}\s*", line) for line in headers)]
    if (os.path.basename(path) == "Trelvand.exe" and
            not any(re.search(r"\sSetDefaultDllDirectories$", line) for line in headers)):
        missing.append("SetDefaultDllDirectories")
    if missing:
        checks.fail(f"{path} lacks {' '.join(missing)}")
    else:
        checks.check(True, f"{path} (PE: DYNAMIC_BASE, HIGH_ENTROPY_VA, NX_COMPAT)")


def regular_files(paths):
    """The regular files given or found in the folders given, as find
    -type f names them (a link is not followed), in byte order."""
    def regular(path):
        try:
            return stat.S_ISREG(os.lstat(path).st_mode)
        except FileNotFoundError:
            print(f"{SCRIPT}: {path}: no such file or folder", file=sys.stderr)
            return False

    found = []
    for path in paths:
        if os.path.isdir(path) and not os.path.islink(path):
            for folder, _, names in os.walk(path):
                found += [p for p in (os.path.join(folder, n) for n in names) if regular(p)]
        elif regular(path):
            found.append(path)
    return sorted(found, key=os.fsencode)


def main(args):
    sys.stdout.reconfigure(line_buffering=True)
    deb_arch = None
    if args[:1] == ["--deb-arch"]:
        if len(args) < 2:
            print(USAGE, file=sys.stderr)
            return 2
        deb_arch = args[1]
        args = args[2:]
    if not args:
        print(USAGE, file=sys.stderr)
        return 2
    if deb_arch is None:
        deb_arch = output(["dpkg", "--print-architecture"]).strip()

    checks = Checks()
    options = elf_options(deb_arch)
    checked = 0
    for path in regular_files(args):
        kind = subprocess.run(["file", "-b", path], stdout=subprocess.PIPE, text=True).stdout
        if kind.startswith("ELF"):
            check_elf(checks, path, options)
        elif kind.startswith("PE32"):
            check_pe(checks, path)
        else:
            continue
        checked += 1

    if checked == 0:
        checks.fail(f"no program or library found in {' '.join(args)}")
    if checks.exit_code():
        print(f"{SCRIPT}: {len(checks.failures)} of {checked} file(s) lack hardening",
              file=sys.stderr)
        return 1
    print(f"{SCRIPT}: all {checked} file(s) hardened")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
