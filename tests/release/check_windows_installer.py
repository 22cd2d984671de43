#!/usr/bin/python3
"""Checks the Windows installers as a Windows user or administrator would
meet them, in a fresh Wine prefix: the NSIS installer once in each of its
two modes, then the Windows Installer package:

  per machine  a silent install with /AllUsers /S into Program Files,
               Start-menu entry for all users, uninstall entry in HKLM
  per user     a silent install with /CurrentUser /S into
               %LOCALAPPDATA%\\Programs\\Trelvand, Start-menu entry and
               uninstall entry of that user (HKCU), nothing written where
               only an administrator may write
  MSI          msiexec /i PACKAGE.msi /qn /l*v LOG: first a build of the same
               files with a lower version (one of them changed, and one
               that the release does not have) into the folder that
               INSTALLDIR chooses, then the release over it, a major
               upgrade into the same folder: one entry in "Apps &
               features" (HKLM, under the package's ProductCode), the
               release's files alone; the lower version then refuses to
               install over it; after the uninstall (msiexec /x /qn), the
               release alone, into Program Files

In each: the files installed (the program, Qt's DLLs and platform plugin,
the run-time DLLs of packaging/mingw-runtime-dlls.txt, the licences) and
that every DLL any of them imports is either installed beside it or part
of Windows; the hardening of every program and DLL, the installer's own
too (tests/release/check_hardening.py); the program's subsystem, icon and
version resources; the Start-menu entry; the entry in "Apps & features"
with version and publisher, under the name that winget's manifest gives
it (project.uninstall_entries); the end-to-end window test against the
installed program, with nothing of the build on its path; then a silent
uninstall (the NSIS uninstaller's /S, the mode found by the uninstaller
itself; msiexec /x PACKAGE.msi /qn), after which no file, folder, entry or
key is left that was not there before the install. (Wine's msi writes no
DisplayIcon: for the MSI, the icon that Windows shows is checked in the
package, its ARPPRODUCTICON.)
The portable zip must hold the same files as the installed folder; the
bills of materials of the three packages (scripts/release/make_sbom.py
--check) must pass tests/release/check_sbom.py.

    tests/release/check_windows_installer.py BUILD_DIR PACKAGE...

The PACKAGEs are the build's Windows packages, the installer (.exe), the
zip and the Windows Installer package (.msi), in any order.

Every check that fails is reported; the exit code is 1 if any did. A tool
that the checks stand on and that fails (Wine's server, winepath, unzip,
objdump, strings, wixl) ends the run with its status.
"""

import difflib
import filecmp
import fnmatch
import glob
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

# The reporting that the end-to-end tests use too: checks.py of this folder
# is a link to tests/e2e/checks.py.
from checks import Checks

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "scripts", "lib"))
import project  # noqa: E402

SCRIPT = "check_windows_installer.py"
USAGE = "usage: tests/release/check_windows_installer.py BUILD_DIR INSTALLER.exe PORTABLE.zip PACKAGE.msi"
SOURCE_DIR = str(project.SOURCE_DIR)
WITH_WINE = str(project.WITH_WINE)
WINESERVER = "/usr/lib/wine/wineserver"
PUBLISHER = "The Trelvand developers"
UNINSTALL_KEYS = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
# The files every install holds, besides the run-time DLLs.
REQUIRED = ["Trelvand.exe", *project.qt_dlls()]
# msiexec's status for a failed install (1603), as a status of 8 bits.
ERROR_INSTALL_FAILURE = 1603 & 0xFF
# The lower version that the upgrade starts from, and the folder it is
# installed into (INSTALLDIR).
LOWER_VERSION = "0.9"
OTHER_FOLDER = "C:\\Trelvand"
REQUIRED_AFTER_DLLS = ["licenses/Trelvand-LICENSE.txt",
                       "licenses/Qt/LGPL-3.0-only.txt", "licenses/Qt/BUILD-OPTIONS.txt",
                       "licenses/DejaVu-fonts-LICENSE.txt"]


def status(result):
    """A command's exit status as a shell gives it (128 + N for signal N)."""
    return project.exit_status(result.returncode)


def run(args, **kwargs):
    """Runs a command that the checks stand on: the script ends with its
    status if it fails."""
    result = subprocess.run(args, **kwargs)
    if result.returncode:
        print(f"{SCRIPT}: {' '.join(args)} ended with {status(result)}", file=sys.stderr)
        raise SystemExit(status(result))
    return result


def output(args, check=True, **kwargs):
    """A command's standard output as $(...) gives it: the carriage returns
    of Wine's console taken out, the trailing newlines too."""
    result = (run if check else subprocess.run)(
        args, stdout=subprocess.PIPE, text=True, errors="surrogateescape", **kwargs)
    return result.stdout.replace("\r", "").rstrip("\n")


def c_sorted(lines):
    """Sorted in byte order, as LC_ALL=C sort sorts."""
    return sorted(lines, key=lambda line: line.encode("utf-8", "surrogateescape"))


def files(folder):
    """The regular files of a folder as `cd FOLDER && find . -type f` names
    them (./PATH; a link is not followed), in byte order."""
    found = []
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            if stat.S_ISREG(os.lstat(path).st_mode):
                found.append("./" + os.path.relpath(path, folder))
    return c_sorted(found)


def print_diff(old, new, old_name, new_name):
    """Prints what differs as diff -u does; whether anything did."""
    lines = list(difflib.unified_diff(old, new, old_name, new_name, lineterm=""))
    for line in lines:
        print(line)
    return bool(lines)


def wine(*args, **kwargs):
    """A command under Wine in the check's prefix, with nothing of the build
    on its path."""
    return status(subprocess.run([WITH_WINE, "--installed", *args], **kwargs))


def registry_value(key, name):
    """A registry value as `reg query` prints it, or nothing."""
    printed = output([WITH_WINE, "--installed", "reg", "query", key, "/v", name],
                     check=False, stderr=subprocess.DEVNULL)
    pattern = re.compile(rf"^ *{re.escape(name)} *REG_[A-Z_]* *(.*)$")
    return "\n".join(m.group(1) for m in map(pattern.match, printed.split("\n")) if m)


def machine_entries(prefix, name):
    """The machine's uninstall entries (HKLM) of the name given, as the
    prefix's registry file holds them."""
    run([WINESERVER, "-w"])
    found, key = [], ""
    with open(os.path.join(prefix, "system.reg"), encoding="utf-8", errors="surrogateescape") as f:
        for line in f:
            section = re.match(r"^\[(.*)\] \d+", line)
            if section:
                key = section.group(1).replace("\\\\", "\\")
            elif (key.lower().startswith(UNINSTALL_KEYS.lower() + "\\")
                  and line.rstrip("\n") == f'"DisplayName"="{name}"'):
                found.append(key)
    return found


def unix_path(windows_path):
    """A Windows path as the Unix path of the prefix's drive."""
    return output([WITH_WINE, "--installed", "winepath", "-u", windows_path],
                  stderr=subprocess.DEVNULL)


def windows_path(path):
    """A Unix path as Windows programs under Wine name it."""
    return output([WITH_WINE, "--installed", "winepath", "-w", path], stderr=subprocess.DEVNULL)


def windows_variable(name):
    """A variable of the prefix's environment, as cmd echoes it."""
    return output([WITH_WINE, "--installed", "cmd", "/c", "echo", f"%{name}%"],
                  check=False, stderr=subprocess.DEVNULL)


def traces(prefix):
    """What an install could leave behind: every file and folder of drive C:
    (less Wine's own logs and caches), and every registry line that names
    the program."""
    run([WINESERVER, "-w"])
    drive = os.path.join(prefix, "drive_c")
    found = ["."]
    for parent, folders, names in os.walk(drive):
        for name in folders + names:
            path = "./" + os.path.relpath(os.path.join(parent, name), drive)
            if path == "./windows" or fnmatch.fnmatchcase(path, "*/Temp"):
                if name in folders:
                    folders.remove(name)
            else:
                found.append(path)
    registry = []
    for reg in glob.glob(os.path.join(prefix, "*.reg")):
        with open(reg, encoding="utf-8", errors="surrogateescape") as f:
            registry += [line.rstrip("\n") for line in f if "trelvand" in line.lower()]
    return c_sorted(found) + c_sorted(registry)


class InstallerCheck(Checks):
    def __init__(self, installer, portable, msi, build, work, version):
        super().__init__()
        self.installer = installer
        self.name = os.path.basename(installer)
        self.portable = portable
        self.msi = msi
        self.msiexec_runs = 0
        self.build = build
        self.work = work
        self.prefix = os.path.join(work, "prefix")
        self.version = version

    def prepare(self):
        self.step("Wine prefix")
        wine("wineboot", "--init", stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        run([WINESERVER, "-w"])
        if subprocess.run([project.CHECK_HARDENING,
                           self.installer]).returncode:
            self.fail("the installer lacks the hardening of the programs it installs")
        # The installer asks for administrator rights only where there are
        # some ("highest"), so that a user without them can install for
        # himself.
        texts = output(["strings", "-n", "8", self.installer])
        levels = (re.search(r"<requestedExecutionLevel[^>]*>", line) for line in texts.split("\n"))
        manifest = next((m.group(0) for m in levels if m), "")
        print(f"installer manifest: {manifest}")
        if 'level="highestAvailable"' not in manifest:
            self.fail(f"the installer does not run without administrator rights ({manifest})")
        # The picture as the build's program paints it, for the window
        # test's comparison (made before the traces are taken: its run
        # leaves its Qt variables in the prefix).
        dump = os.path.join(self.build, "tests/e2e/dump_background_picture.exe")
        if subprocess.run([WITH_WINE, dump, os.path.join(self.work, "picture.ppm")],
                          cwd=self.work).returncode:
            self.fail("the picture dump failed")
        self.traces_before = traces(self.prefix)

        self.step("portable zip")
        unzipped = os.path.join(self.work, "zip")
        run(["unzip", "-q", self.portable, "-d", unzipped])
        tops = glob.glob(os.path.join(unzipped, "*", ""))
        if len(tops) != 1:
            print(f"{SCRIPT}: {self.portable} holds {len(tops)} top folders, not one",
                  file=sys.stderr)
            raise SystemExit(1)
        self.unzipped = tops[0]
        self.zipped = files(self.unzipped)

        self.step("bills of materials")
        for package in (self.installer, self.portable, self.msi):
            name = os.path.basename(package)
            if subprocess.run([project.MAKE_SBOM, "--check",
                               package, self.build,
                               os.path.join(self.work, f"{name}.cdx.json")]).returncode:
                self.fail(f"the bill of materials of {name} is missing or wrong")

        self.system32 = os.path.join(self.prefix, "drive_c", "windows", "system32")
        self.program_files = unix_path("C:\\Program Files")
        self.local_app_data = unix_path(windows_variable("LOCALAPPDATA"))
        menu = "/Microsoft/Windows/Start Menu/Programs/Trelvand"
        self.machine_menu = unix_path(windows_variable("PROGRAMDATA")) + menu
        self.user_menu = unix_path(windows_variable("APPDATA")) + menu
        print(f"per machine: {self.program_files}/Trelvand; "
              f"per user: {self.local_app_data}/Programs/Trelvand")
        self.entries = project.uninstall_entries(self.build, self.msi)

    def check_mode(self, mode):
        """The NSIS installer in one of its modes, AllUsers or CurrentUser."""
        entry = self.entries["nullsoft"]
        machine = (f"{self.program_files}/Trelvand", f"HKLM\\{UNINSTALL_KEYS}\\{entry}")
        user = (f"{self.local_app_data}/Programs/Trelvand", f"HKCU\\{UNINSTALL_KEYS}\\{entry}")
        if mode == "AllUsers":
            (folder, key), (other_folder, other_key), menu = machine, user, self.machine_menu
        else:
            (folder, key), (other_folder, other_key), menu = user, machine, self.user_menu

        self.step(f"{mode}: silent install of {self.name} (/{mode} /S)")
        ended = wine(self.installer, f"/{mode}", "/S")
        if ended:
            self.fail(f"{mode}: the installer ended with {ended}")
        run([WINESERVER, "-w"])
        if not os.path.isfile(f"{folder}/Trelvand.exe"):
            self.fail(f"{mode}: no Trelvand.exe in {folder}")
        if os.path.exists(other_folder):
            self.fail(f"{mode}: files installed into {other_folder} as well")
        if registry_value(other_key, "DisplayVersion"):
            self.fail(f"{mode}: an uninstall entry in {other_key} as well")
        self.check_installed(mode, folder, key, menu, ["./Uninstall.exe"])
        if not registry_value(key, "DisplayIcon"):
            self.fail(f"{mode}: Apps & features shows no icon")

        self.step(f"{mode}: silent uninstall (/S)")
        ended = wine(f"{folder}/Uninstall.exe", "/S")
        if ended:
            self.fail(f"{mode}: the uninstaller ended with {ended}")
        self.check_uninstalled(mode, folder, key, menu)

    def msiexec(self, label, *args):
        """msiexec with its arguments, quiet, with its log in the work
        folder; its exit status (after the log's last lines, if it failed)."""
        self.msiexec_runs += 1
        log = os.path.join(self.work, f"msiexec-{self.msiexec_runs}.log")
        print(f"{label}: msiexec {' '.join(args)} /qn /l*v {log}")
        ended = wine("msiexec", *args, "/qn", "/l*v", windows_path(log))
        run([WINESERVER, "-w"])
        # (Wine writes the log in UTF-16, as Windows does, or in UTF-8.)
        with open(log, "rb") as f:
            data = f.read()
        self.last_log = data.decode("utf-16" if data[:2] in (b"\xff\xfe", b"\xfe\xff") else "utf-8",
                                    errors="replace")
        if ended:
            print("\n".join(self.last_log.splitlines()[-15:]))
        return ended

    def check_msi(self):
        """The Windows Installer package: a lower version into the folder
        that INSTALLDIR chooses, the release over it into the same folder,
        the lower one refused, the uninstall; then the release alone, into
        Program Files."""
        label = "MSI"
        key = f"HKLM\\{UNINSTALL_KEYS}\\{self.entries['wix']}"
        # Wine's msi puts ProgramMenuFolder into the user's Start menu, for
        # a package for the machine too (Windows into the machine's).
        menu = self.user_menu
        self.step(f"{label}: {os.path.basename(self.msi)} and a build of version {LOWER_VERSION}")
        print(f"ProductCode {self.entries['wix']}, "
              f"UpgradeCode {project.msi_property(self.msi, 'UpgradeCode')}")
        # Windows takes the entry's icon from the package (Wine's msi writes
        # no DisplayIcon), and the Start-menu entry's: the same icon.
        icon = project.msi_property(self.msi, "ARPPRODUCTICON")
        if not icon:
            self.fail(f"{label}: the package gives Apps & features no icon (ARPPRODUCTICON)")
        shortcuts = run(["msiinfo", "export", self.msi, "Shortcut"],
                        stdout=subprocess.PIPE, text=True).stdout.splitlines()[3:]
        # Shortcut, Directory_, Name, Component_, Target, Arguments,
        # Description, Hotkey, Icon_, ...
        if [row.split("\t")[8] for row in shortcuts] != [icon]:
            self.fail(f"{label}: not one Start-menu entry with the icon {icon}: {shortcuts}")
        # The lower version: the zip's files, one of them changed and one
        # more, which the upgrade must replace and remove.
        older = os.path.join(self.work, "older")
        shutil.copytree(self.unzipped, older)
        with open(os.path.join(older, "licenses", "Trelvand-LICENSE.txt"), "a") as f:
            f.write("older\n")
        with open(os.path.join(older, "licenses", "older-only.txt"), "w") as f:
            f.write("older\n")
        older_msi = os.path.join(self.work, f"trelvand-{LOWER_VERSION}-win64.msi")
        run([str(project.MAKE_MSI), self.build, older, older_msi, LOWER_VERSION],
            env=dict(os.environ, SOURCE_DATE_EPOCH=str(project.release_epoch())))
        older_key = f"HKLM\\{UNINSTALL_KEYS}\\{project.msi_property(older_msi, 'ProductCode')}"

        self.step(f"{label}: version {LOWER_VERSION} into INSTALLDIR={OTHER_FOLDER}")
        folder = unix_path(OTHER_FOLDER)
        ended = self.msiexec(label, "/i", windows_path(older_msi), f"INSTALLDIR={OTHER_FOLDER}")
        if ended:
            self.fail(f"{label}: version {LOWER_VERSION} did not install ({ended})")
        if not os.path.isfile(f"{folder}/licenses/older-only.txt"):
            self.fail(f"{label}: INSTALLDIR did not choose the folder {OTHER_FOLDER}")
        if registry_value(older_key, "DisplayVersion") != LOWER_VERSION:
            self.fail(f"{label}: no uninstall entry {older_key} of version {LOWER_VERSION}")

        self.step(f"{label}: silent install of {os.path.basename(self.msi)}, an upgrade")
        ended = self.msiexec(label, "/i", windows_path(self.msi))
        if ended:
            self.fail(f"{label}: msiexec /i ended with {ended}")
        # Into the folder that the lower version was installed into, kept.
        if os.path.exists(f"{folder}/licenses/older-only.txt"):
            self.fail(f"{label}: the upgrade left the older version's files")
        entries = machine_entries(self.prefix, "Trelvand")
        print(f"uninstall entries named Trelvand: {' '.join(entries) or 'none'}")
        if len(entries) != 1:
            self.fail(f"{label}: {len(entries)} entries in Apps & features after the upgrade, not one")
        self.check_installed(label, folder, key, menu, [])
        if not filecmp.cmp(os.path.join(folder, "licenses", "Trelvand-LICENSE.txt"),
                           os.path.join(self.unzipped, "licenses", "Trelvand-LICENSE.txt"),
                           shallow=False):
            self.fail(f"{label}: the upgrade left the older version's Trelvand-LICENSE.txt")

        self.step(f"{label}: version {LOWER_VERSION} refused over {self.version}")
        ended = self.msiexec(label, "/i", windows_path(older_msi))
        # Refused by the launch condition of a newer version found (whose
        # message Wine's log leaves out), with ERROR_INSTALL_FAILURE.
        if ended != ERROR_INSTALL_FAILURE:
            self.fail(f"{label}: version {LOWER_VERSION} over {self.version} ended with {ended}, "
                      f"not {ERROR_INSTALL_FAILURE}")
        if f"WIX_DOWNGRADE_DETECTED = {self.entries['wix']}" not in self.last_log:
            self.fail(f"{label}: version {LOWER_VERSION} did not find the newer version installed")
        condition = run(["msiinfo", "export", older_msi, "LaunchCondition"],
                        stdout=subprocess.PIPE, text=True).stdout
        print(condition.strip().split("\n")[-1])
        if "NOT WIX_DOWNGRADE_DETECTED\tEine neuere Version" not in condition:
            self.fail(f"{label}: the package does not say why it refuses a downgrade")
        if registry_value(key, "DisplayVersion") != self.version:
            self.fail(f"{label}: the refused install changed the entry {key}")

        self.step(f"{label}: silent uninstall (msiexec /x)")
        ended = self.msiexec(label, "/x", windows_path(self.msi))
        if ended:
            self.fail(f"{label}: msiexec /x ended with {ended}")
        self.check_uninstalled(label, folder, key, menu)

        self.step(f"{label}: the release alone, into Program Files")
        folder = f"{self.program_files}/Trelvand"
        if self.msiexec(label, "/i", windows_path(self.msi)) or not os.path.isfile(
                f"{folder}/Trelvand.exe"):
            self.fail(f"{label}: no install into {folder}")
        if self.msiexec(label, "/x", windows_path(self.msi)):
            self.fail(f"{label}: msiexec /x ended with an error")
        self.check_uninstalled(label, folder, key, menu)

    def check_installed(self, label, folder, key, menu, own_files):
        """What an install put into the folder, the Start menu and the
        uninstall entry key; own_files are the installer's own files in the
        folder, which the zip does not hold."""
        self.step(f"{label}: installed files")
        if not os.path.isdir(folder):
            print(f"{SCRIPT}: {folder}: no such folder", file=sys.stderr)
            raise SystemExit(1)
        installed = files(folder)
        for path in installed:
            print(path)
        for f in REQUIRED + project.runtime_dlls() + REQUIRED_AFTER_DLLS + own_files:
            if f"./{f.removeprefix('./')}" not in installed:
                self.fail(f"{label}: {f} is not installed")
        if print_diff([f for f in installed if f not in own_files], self.zipped,
                      f"installed-{label} less {' '.join(own_files) or 'nothing'}", "zipped"):
            self.fail(f"{label}: the zip does not hold the installed files")

        self.step(f"{label}: the program file")
        program = f"{folder}/Trelvand.exe"
        headers = output(["x86_64-w64-mingw32-objdump", "-p", program])
        if not re.search(r"^Subsystem.*\(Windows GUI\)", headers, re.M):
            self.fail("Trelvand.exe is no program of the GUI subsystem")
        # The resources' names and texts are UTF-16: the icon MAINICON, and
        # the version resource naming the project's version.
        resource_texts = output(["strings", "-n", "3", "-e", "l", program]).split("\n")
        if "MAINICON" not in resource_texts:
            self.fail("Trelvand.exe has no MAINICON resource")
        # The line after the last ProductVersion (grep -A1 | tail -1).
        named = [i for i, line in enumerate(resource_texts) if line == "ProductVersion"]
        product_version = (resource_texts[min(named[-1] + 1, len(resource_texts) - 1)]
                           if named else "")
        if product_version != self.version:
            self.fail(f"Trelvand.exe's version resource does not name version {self.version}")

        self.step(f"{label}: hardening of every program and DLL")
        if subprocess.run([project.CHECK_HARDENING,
                           folder]).returncode:
            self.fail(f"{label}: an installed program or DLL lacks ASLR, DEP "
                      "or the DLL search order")

        self.step(f"{label}: every imported DLL is installed or part of Windows")
        # Windows' own: the DLLs of its system folder, and the API sets that
        # its loader maps to them (api-ms-win-*, ext-ms-*).
        system = ({name.lower() for name in os.listdir(self.system32)}
                  if os.path.isdir(self.system32) else set())
        for pe in (f[2:] for f in installed if f.lower().endswith((".exe", ".dll"))):
            dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", os.path.join(folder, pe)],
                                  stdout=subprocess.PIPE, text=True,
                                  errors="surrogateescape").stdout
            for dll in re.findall(r"^\s*DLL Name: (.*)$", dump, re.M):
                dll = dll.strip()
                if dll.lower().startswith(("api-ms-win-", "ext-ms-")):
                    continue
                if not (os.path.exists(os.path.join(folder, os.path.dirname(pe), dll)) or
                        os.path.exists(os.path.join(folder, dll)) or dll.lower() in system):
                    self.fail(f"{pe} imports {dll}, which is neither installed nor part of Windows")

        self.step(f"{label}: Start-menu entry and Apps & features")
        if not os.path.isfile(f"{menu}/Trelvand.lnk"):
            self.fail(f"{label}: no Start-menu entry {menu}/Trelvand.lnk")
        shown = {name: registry_value(key, name)
                 for name in ("DisplayName", "DisplayVersion", "Publisher")}
        print(f"{key}: " + "; ".join(f"{name}: {value}" for name, value in shown.items()))
        if shown["DisplayName"] != "Trelvand":
            self.fail(f"{label}: Apps & features has no entry {key} named Trelvand")
        if shown["DisplayVersion"] != self.version:
            self.fail(f"{label}: Apps & features shows version '{shown['DisplayVersion']}', "
                      f"not {self.version}")
        if shown["Publisher"] != PUBLISHER:
            self.fail(f"{label}: Apps & features shows publisher '{shown['Publisher']}'")

        self.step(f"{label}: end-to-end window test of the installed program")
        if subprocess.run([project.WITH_X_SERVER,
                           "/usr/bin/python3", os.path.join(SOURCE_DIR, "tests/e2e/window_test.py"),
                           "--wine", f"--emulator={WITH_WINE}", "--emulator=--installed",
                           program, os.path.join(self.work, "picture.ppm")],
                          cwd=self.work).returncode:
            self.fail(f"{label}: the end-to-end window test failed on the installed program")

    def check_uninstalled(self, label, folder, key, menu):
        """Nothing left of an install after its uninstall."""
        run([WINESERVER, "-w"])
        if os.path.exists(folder):
            left = ["."] + c_sorted("./" + os.path.relpath(os.path.join(parent, name), folder)
                                    for parent, folders, names in os.walk(folder)
                                    for name in folders + names)
            self.fail(f"{label}: files left behind: {' '.join(left)}")
        if os.path.exists(menu):
            self.fail(f"{label}: the Start-menu entry is left behind")
        if registry_value(key, "DisplayVersion"):
            self.fail(f"{label}: the Apps & features entry is left behind")
        if print_diff(self.traces_before, traces(self.prefix),
                      "traces-before", f"traces-after-{label}"):
            self.fail(f"{label}: the uninstall leaves behind what the install made (above, +)")


def main(args):
    sys.stdout.reconfigure(line_buffering=True)
    if not args:
        print(USAGE, file=sys.stderr)
        return 2
    build, *packages = (os.path.realpath(arg) for arg in args)
    by_type = {}
    for package in packages:
        by_type.setdefault(os.path.splitext(package)[1], []).append(package)
    if sorted(by_type) != [".exe", ".msi", ".zip"] or any(len(p) != 1 for p in by_type.values()):
        print(f"{SCRIPT}: the packages are one .exe, one .zip and one .msi, not "
              f"{' '.join(map(os.path.basename, packages)) or 'none'}", file=sys.stderr)
        print(USAGE, file=sys.stderr)
        return 2
    (installer,), (portable,), (msi,) = by_type[".exe"], by_type[".zip"], by_type[".msi"]
    try:
        version = project.cmake_cache(build).get("CMAKE_PROJECT_VERSION", "")
    except OSError as error:
        project.fail(SCRIPT, f"{error.filename}: {error.strerror}", 2)

    work = tempfile.mkdtemp(prefix="trelvand-installer.", dir="/tmp")
    os.environ["WINEPREFIX"] = os.path.join(work, "prefix")
    # The prefix and its server go however the run ends.
    project.end_on_terminate()
    try:
        checks = InstallerCheck(installer, portable, msi, build, work, version)
        checks.prepare()
        checks.check_mode("AllUsers")
        checks.check_mode("CurrentUser")
        checks.check_msi()
        return checks.ended(SCRIPT, f"{checks.name} and {os.path.basename(msi)}")
    finally:
        subprocess.run([WINESERVER, "-k"], stderr=subprocess.DEVNULL)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
