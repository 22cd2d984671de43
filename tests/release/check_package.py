#!/usr/bin/python3
"""Checks a Trelvand Debian package as a user's system would see it:
lintian (no error, no warning), the command trelvand as a link to the
program file and that file's architecture, the desktop entry
(desktop-file-validate), the AppStream metainfo (appstreamcli, pedantic,
no network), that entry, metainfo, icon and version fit together; that
every binary carries Debian's hardening (tests/release/check_hardening.py);
then, with BUILD_DIR, its bill of materials (scripts/release/make_sbom.py
--check, which checks it with tests/release/check_sbom.py) and the
end-to-end window test of the program extracted from the package, started
by its command, with the package's icons and desktop entry (through
qemu-user for an arm64 or armhf package).

    tests/release/check_package.py [--install] PACKAGE.deb [BUILD_DIR]

--install, for a system made to be thrown away (a root of
scripts/setup/in_debian_root.py): installs the package with apt first, from
nothing but the release's own packages, then what the checks need
(scripts/setup/install_deps.py --check-package); the end-to-end test then
runs the installed program, with the installed icons and desktop entry.
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The reporting that the end-to-end tests use too: checks.py of this folder
# is a link to tests/e2e/checks.py.
from checks import Checks

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "scripts", "lib"))
import project  # noqa: E402

SCRIPT = "check_package.py"
SOURCE_DIR = str(project.SOURCE_DIR)


def run(args, **kwargs):
    """Runs a command that must succeed: the script ends with its status
    if it fails. Its standard output, if captured."""
    return project.run(args, text=True, **kwargs).stdout


def succeeds(args, **kwargs):
    return subprocess.run(args, **kwargs).returncode == 0


def lines(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read().split("\n")


def elf_kind(path):
    """The ELF class, data encoding, machine and flags of a file."""
    header = subprocess.run(["readelf", "-h", path], stdout=subprocess.PIPE, text=True).stdout
    return " ".join(re.findall(r"^ *(?:Class|Data|Machine|Flags): *(.*)$", header, re.M))


def lintian(checks, deb):
    # Info tags are shown too; errors and warnings fail the check. Lintian of
    # Debian 13 and later runs appstreamcli validate-tree, which warns that the
    # metainfo names no homepage, with no way to tell it why (see the metainfo
    # check below, which runs appstreamcli itself): where lintian knows its tag
    # for that run, the metainfo check alone answers for it. (A lintian
    # override in the package would be an unknown tag to Debian 12's lintian.)
    options = ["--info", "--pedantic", "--fail-on", "error,warning"]
    if succeeds(["lintian-explain-tags", "appstream-metadata-validation-failed"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL):
        options += ["--suppress-tags", "appstream-metadata-validation-failed"]
    # Its report as it comes, less its note that it runs as root.
    process = subprocess.Popen(["lintian", *options, deb], stderr=subprocess.PIPE, text=True)
    for line in process.stderr:
        if "running with root privileges" not in line:
            sys.stderr.write(line)
            sys.stderr.flush()
    if process.wait() != 0:
        checks.fail("lintian reports errors or warnings")


def appstream(checks, metainfo, root):
    # Trelvand has no web page, and its metainfo names no made-up one:
    # appstream 1.0's warning url-homepage-missing counts as a note (0.16 has
    # no such tag, and refuses to override one it does not know). Every other
    # warning fails the check.
    version = "\n".join(re.findall(r"^AppStream version: (.*)$",
                                   run(["appstreamcli", "--version"], stdout=subprocess.PIPE),
                                   re.M))
    options = ["--pedantic", "--no-net", "--explain"]
    if succeeds(["dpkg", "--compare-versions", version, "ge", "1.0"]):
        options.append("--override=url-homepage-missing=info")
    # The metainfo alone, and as part of the installed tree (with the
    # desktop entry it launches).
    for how, target in (("validate", metainfo), ("validate-tree", root)):
        report = subprocess.run(["appstreamcli", how, *options, target], stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True).stdout.rstrip("\n")
        print(f"appstreamcli {how}: {report}")
        if re.search(r"^[EW]: ", report, re.M) or "Validation was successful" not in report:
            checks.fail(f"appstreamcli {how} reports errors or warnings")


def ids(checks, entry, metainfo, version):
    """One id everywhere: the metainfo's id, its launchable, the entry's
    file name and its icon; the metainfo's release is the package's
    version."""
    app_id = os.path.basename(metainfo).removesuffix(".metainfo.xml")
    entry_lines = lines(entry)
    with open(metainfo, encoding="utf-8", errors="replace") as f:
        metainfo_text = f.read()
    if os.path.basename(entry) != f"{app_id}.desktop":
        checks.fail(f"desktop entry {os.path.basename(entry)} is not named {app_id}.desktop")
    if f"<id>{app_id}</id>" not in metainfo_text:
        checks.fail(f"metainfo id is not {app_id}")
    if f'<launchable type="desktop-id">{app_id}.desktop</launchable>' not in metainfo_text:
        checks.fail(f"metainfo does not launch {app_id}.desktop")
    if f"Icon={app_id}" not in entry_lines:
        checks.fail(f"desktop entry's icon is not {app_id}")
    if f'<release version="{version}"' not in metainfo_text:
        checks.fail(f"metainfo has no release {version}")
    if "Exec=trelvand" not in entry_lines:
        checks.fail("desktop entry does not start trelvand")
    return app_id


def icons(checks, root, app_id):
    # Every size of the icon theme (assets/icon-sizes).
    theme = [line[len("theme "):] for line in lines(os.path.join(SOURCE_DIR, "assets", "icon-sizes"))
             if line.startswith("theme ")]
    sizes = theme[0].split() if theme else []
    if not sizes:
        checks.fail("no theme sizes in assets/icon-sizes")
    for size in sizes:
        icon = f"{root}/usr/share/icons/hicolor/{size}x{size}/apps/{app_id}.png"
        if not os.path.isfile(icon):
            checks.fail(f"no {size}x{size} icon")
            continue
        info = run(["file", "-b", icon], stdout=subprocess.PIPE).rstrip("\n")
        if not info.startswith(f"PNG image data, {size} x {size},"):
            checks.fail(f"{icon}: {info}")


def check_package(checks, deb, build, install, root):
    def inside(path):
        """A path of the extracted tree as the package names it."""
        return path[len(root):] if path.startswith(root) else path

    arch = run(["dpkg-deb", "-f", deb, "Architecture"], stdout=subprocess.PIPE).strip()
    version = run(["dpkg-deb", "-f", deb, "Version"], stdout=subprocess.PIPE).strip()
    checks.step(f"{os.path.basename(deb)}: trelvand {version} for {arch}")

    if install:
        release = project.host_release().get("PRETTY_NAME", "")
        checks.step(f"installing it with apt on {release}")
        os.environ["DEBIAN_FRONTEND"] = "noninteractive"
        # What apt installs beside it, the libraries the package depends on,
        # shows in its report.
        if not succeeds(["apt-get", "install", "-y", "-q", "--no-install-recommends", deb]):
            project.fail(SCRIPT, f"apt could not install {os.path.basename(deb)} on {release}")
        # The installed files are the package's.
        name = run(["dpkg-deb", "-f", deb, "Package"], stdout=subprocess.PIPE).strip()
        if not succeeds(["dpkg", "--verify", name]):
            checks.fail("dpkg --verify: installed files differ from the package's")
        run([project.INSTALL_DEPS, "--check-package"])

    checks.step("lintian")
    lintian(checks, deb)

    run(["dpkg-deb", "-x", deb, root])
    # The command, a link to the program file in the program's own directory.
    command = f"{root}/usr/bin/trelvand"
    program = os.path.realpath(command)

    checks.step("command and program file")
    try:
        target = os.readlink(command)
    except OSError:
        target = "(no link)"
    print(f"usr/bin/trelvand -> {target}")
    if not (os.path.islink(command) and os.path.isfile(program)):
        checks.fail("usr/bin/trelvand is no link to a program file")
    # The program file is built for the package's architecture: the same ELF
    # class, data encoding and machine as the build's own program, when the
    # build is given.
    emulator = []
    if build:
        packaged = elf_kind(program)
        built = elf_kind(f"{build}/src/app/Trelvand")
        print(f"{inside(program)}: {packaged}")
        if not (packaged and packaged == built):
            checks.fail(f"{inside(program)} is not built as the {arch} build's program ({built})")
        # A cross build's programs run through the build's emulator (qemu-user).
        if os.path.isfile(f"{build}/CMakeCache.txt"):
            words = project.cmake_cache(build).get("CMAKE_CROSSCOMPILING_EMULATOR", "")
            emulator = [word for word in words.split(";") if word]

    # The hardening that the building system's dpkg-buildflags asks for (a
    # system of a later release, which installs the package, asks for more:
    # it is checked where the package is built).
    if not install:
        checks.step("hardening of every program and library")
        if not succeeds([project.CHECK_HARDENING,
                         "--deb-arch", arch, root]):
            checks.fail("a binary of the package lacks the hardening of Debian's packages")

    checks.step("desktop entry and metainfo")
    entries = sorted(glob.glob(f"{glob.escape(root)}/usr/share/applications/*.desktop"))
    metainfos = sorted(glob.glob(f"{glob.escape(root)}/usr/share/metainfo/*.metainfo.xml"))
    entry = None
    if len(entries) != 1 or len(metainfos) != 1:
        checks.fail("expected one desktop entry and one metainfo file, "
                    f"found {len(entries)} and {len(metainfos)}")
    else:
        entry, metainfo = entries[0], metainfos[0]
        if not succeeds(["desktop-file-validate", entry]):
            checks.fail("desktop-file-validate reports problems")
        appstream(checks, metainfo, root)
        app_id = ids(checks, entry, metainfo, version)
        checks.step("icons")
        icons(checks, root, app_id)

    if build:
        # The bill of materials of the package built here (the host's check; a
        # system of another release that installs it has the same package).
        if not install:
            checks.step("bill of materials")
            if not succeeds([project.MAKE_SBOM, "--check",
                             deb, build, f"{root}.cdx.json"]):
                checks.fail("the package's bill of materials is missing or wrong")

        # The installed program, or the one extracted from the package.
        tree, what = ("", "installed") if install else (root, "extracted")
        checks.step(f"end-to-end window test of the {what} program")
        # With the accessibility tree, as in the build's own end-to-end test.
        options = ["--accessibility"] + [f"--emulator={word}" for word in emulator]
        if not succeeds([project.WITH_X_SERVER,
                         "/usr/bin/python3", os.path.join(SOURCE_DIR, "tests/e2e/window_test.py"),
                         *options,
                         f"--icons={tree}/usr/share/icons/hicolor",
                         f"--desktop-entry={tree + inside(entry) if entry else ''}",
                         f"{tree}/usr/bin/trelvand", f"{build}/tests/e2e/dump_background_picture"],
                        cwd=root):
            checks.fail(f"the end-to-end window test failed on the {what} program")


def main(args):
    sys.stdout.reconfigure(line_buffering=True)
    install = args[:1] == ["--install"]
    if install:
        args = args[1:]
    if not 1 <= len(args) <= 2:
        print("usage: tests/release/check_package.py [--install] PACKAGE.deb [BUILD_DIR]",
              file=sys.stderr)
        return 2
    deb = os.path.realpath(args[0])
    build = os.path.realpath(args[1]) if len(args) == 2 and args[1] else ""

    checks = Checks()
    root = tempfile.mkdtemp(prefix="trelvand-package.", dir="/tmp")
    # A run that is stopped leaves no extracted tree behind either.
    project.end_on_terminate()
    try:
        check_package(checks, deb, build, install, root)
    finally:
        shutil.rmtree(root, ignore_errors=True)
        if os.path.exists(f"{root}.cdx.json"):
            os.remove(f"{root}.cdx.json")

    return checks.ended(SCRIPT, os.path.basename(deb))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
