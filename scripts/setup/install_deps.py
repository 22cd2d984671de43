#!/usr/bin/python3
"""Installs every Debian package that building, running and testing
Trelvand with a configure preset of CMakePresets.json needs. Idempotent and
non-interactive; does nothing but a quick check when everything is already
there. Uses sudo when not run as root.

  scripts/setup/install_deps.py            the host's build, tests and tools
                                           (the presets release, asan and
                                           fuzz)
  scripts/setup/install_deps.py run        only what building and running
                                           the program needs (make run)
  scripts/setup/install_deps.py PRESET     and, for a cross preset, what its
                                           target needs: the target's GNU
                                           triple is the preset's
                                           TRELVAND_TARGET, its Debian
                                           architecture what
                                           dpkg-architecture says of the
                                           triple, and its packages come
                                           from the table of its kind below
                                           (a Linux target with the window,
                                           one with the numeric core alone,
                                           Windows, the web page)
  scripts/setup/install_deps.py --tests    only what building the host's
                                           presets with their tests and
                                           benchmarks and running them
                                           needs (make test, bench, asan):
                                           no fuzzer, package tools or
                                           release checks
  scripts/setup/install_deps.py --check-package
                                           only what checking a package
                                           built elsewhere needs: its checks
                                           and the end-to-end runs, no
                                           compiler and no Qt development
                                           files
  scripts/setup/install_deps.py --format-check
                                           only Debian 12's clang-format,
                                           the reference of the sources'
                                           layout
  scripts/setup/install_deps.py --lint     only the checkers of the scripts
                                           (shellcheck, pyflakes)
  scripts/setup/install_deps.py --debian-root
                                           only mmdebstrap, which makes the
                                           other Debian releases' roots of
                                           scripts/setup/in_debian_root.py,
                                           and CMake, which reads the
                                           presets for their package list
  scripts/setup/install_deps.py --list [OPTION | PRESET]
                                           prints the host packages of that
                                           list and those of the preset's
                                           target, one a line, and installs
                                           nothing (the key of a root made
                                           with them)
"""

import glob
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "lib"))
import project  # noqa: E402

SCRIPT = "install_deps.py"

RUN_PACKAGES = [
    # building the program: the icon set is made by a Python script, which
    # reads and writes the images with Pillow
    "cmake", "ninja-build", "g++", "make", "pkg-config", "python3", "python3-pil",
    # the window: Qt (with its X11 platform plugin), and the fonts that its
    # layout is measured in
    "qt6-base-dev", "libxkbcommon-dev", "libgl-dev", "fonts-dejavu-core",
    # the release's version and date, read from the changelog
    "dpkg-dev",
]
TEST_LIBRARIES = [
    # the numeric core's tests and benchmarks
    "googletest", "libgtest-dev", "libgmock-dev", "libbenchmark-dev",
]
FUZZ_PACKAGES = [
    # the fuzzer, and its run-time library of the release's default clang
    # (the name of every release)
    "clang", "libclang-rt-dev",
]
END_TO_END_PACKAGES = [
    # end-to-end runs in a real X server, which compare the window with
    # pictures read by Pillow
    "python3", "python3-pil", "xvfb", "xauth", "xdotool", "xclip", "x11-utils",
    "x11-apps", "wmctrl", "openbox", "imagemagick",
    # the window under other desktops: a dark Qt scheme, Wayland, a screen
    # reader's view through the accessibility bus
    "qt6ct", "qt6-wayland", "weston", "at-spi2-core", "dbus-x11", "python3-pyatspi",
]
PACKAGE_CHECK_PACKAGES = [
    # the Debian package's checks (readelf of binutils reads the program's
    # ELF kind, hardening-check of devscripts each binary's hardening marks)
    "file", "binutils", "lintian", "desktop-file-utils", "appstream", "devscripts",
]
# Faster rebuilds (used when present).
CACHE_PACKAGES = ["ccache"]
CHECK_PACKAGES = END_TO_END_PACKAGES + PACKAGE_CHECK_PACKAGES
# make test, bench and asan: the host's builds and every test they run;
# nothing of the packages and their checks, the fuzzer or the release, which
# a new machine's first make test would otherwise install too (on a bare
# Debian 13, 443 packages against the host list's 980 with npm).
TEST_PACKAGES = RUN_PACKAGES + TEST_LIBRARIES + END_TO_END_PACKAGES + CACHE_PACKAGES
HOST_PACKAGES = RUN_PACKAGES + TEST_LIBRARIES + FUZZ_PACKAGES + CHECK_PACKAGES + [
    # the Debian package
    "fakeroot",
    # the reproducibility check: it builds clones of the repository, the
    # second with a German locale made from the locales' sources
    "git", "locales",
    # the validator of the bills of materials runs on Node.js (its npm
    # packages below)
    "nodejs",
] + CACHE_PACKAGES
# The host packages of each option that asks for one list alone.
ONLY_PACKAGES = {
    "tests": TEST_PACKAGES,
    "check-package": CHECK_PACKAGES,
    # The layout of the C++ sources (make format-check): Debian 12's
    # clang-format is the reference, since its output differs between
    # releases.
    "format-check": ["clang-format-14"],
    # The checkers of the shell scripts and the Python files (make lint).
    "lint": ["shellcheck", "python3-pyflakes", "git"],
    "debian-root": ["mmdebstrap", "cmake"],
}
# The packages of each kind of target: {triple} is the target's GNU triple,
# {arch} its Debian architecture, {cpu} the triple's first part as Debian's
# package names spell it (x86-64).
TARGET_PACKAGES = {
    # MinGW-w64 (posix threads), Wine, NSIS and unzip for the installer and
    # zip; wixl, msitools and libfaketime (its clock at the release's time)
    # for the Windows Installer package; YAML and JSON Schema for winget's
    # manifests; GoogleTest's sources, dpkg-source and the fonts that ship
    # with the program come with the host's packages above.
    "windows": ["g++-mingw-w64-{cpu}-posix", "wine64", "nsis", "unzip",
                "wixl", "msitools", "faketime", "python3-yaml", "python3-jsonschema"],
    # emscripten, and node for its tests; the page's end-to-end test drives
    # Debian's Chromium and Firefox ESR through puppeteer-core (npm) and
    # WebKit's MiniBrowser through its WebDriver (selenium-webdriver, npm);
    # its fonts are subset and packed as WOFF2 by fontTools with Brotli.
    "web": ["emscripten", "nodejs", "npm", "chromium", "firefox-esr",
            "webkitgtk-webdriver", "python3-fonttools", "python3-brotli"],
    # The numeric core alone, linked statically; qemu-user for hosts that
    # do not run the target's programs (GoogleTest from the host's sources).
    "linux-core": ["g++-{triple}", "qemu-user"],
    "linux": [
        "g++-{triple}", "qemu-user",
        "libc6:{arch}", "libstdc++6:{arch}",
        "libqt6core6:{arch}", "libqt6gui6:{arch}", "libqt6widgets6:{arch}", "libqt6test6:{arch}",
        "qt6-qpa-plugins:{arch}", "libxkbcommon-dev:{arch}", "libgl-dev:{arch}",
        "libgtest-dev:{arch}", "libgmock-dev:{arch}", "libbenchmark-dev:{arch}",
    ],
}

SUDO = [] if os.geteuid() == 0 else ["sudo"]
# Waits for another apt or dpkg run instead of failing at once.
APT = SUDO + ["apt-get", "-o", "DPkg::Lock::Timeout=600"]


def usage():
    print(f"usage: {sys.argv[0]} [--list] [PRESET | --tests | --check-package"
          " | --format-check | --lint | --debian-root]", file=sys.stderr)
    raise SystemExit(2)


def say(message):
    print(f"{SCRIPT}: {message}", file=sys.stderr)


run = project.run


def output(command, **options):
    """A command's standard output; its failure ends this script with its
    status."""
    return run(command, stdout=subprocess.PIPE, text=True, **options).stdout


def missing_of(packages):
    """The packages of the list given that are not installed: a name
    without an architecture means the host's (or an
    architecture-independent package), even when the same package is
    installed for another architecture too."""
    native = output(["dpkg", "--print-architecture"]).strip()
    listing = subprocess.run(
        ["dpkg-query", "-W", "-f=${db:Status-Abbrev} ${Package}:${Architecture}\n"],
        stdout=subprocess.PIPE, text=True).stdout
    installed = {line[2:].lstrip(" ") for line in listing.splitlines()
                 if line.startswith("ii ")}
    return [p for p in packages
            if not (p in installed if ":" in p
                    else f"{p}:{native}" in installed or f"{p}:all" in installed)]


def install(packages):
    """Installs the packages given; reads the package lists first when they
    do not know them yet."""
    if not packages:
        return
    if SUDO and not shutil.which("sudo"):
        project.fail(SCRIPT, f"missing: {' '.join(packages)}; install them as root"
                     " (apt-get install), or run this command as root")
    say(f"installing {' '.join(packages)}")
    command = APT + ["install", "-y", "-q", "--no-install-recommends"] + packages
    if subprocess.run(command).returncode:
        run(APT + ["update", "-q"])
        run(command)


def target_kind(triple, variables):
    """The kind of the preset's target, a key of TARGET_PACKAGES (None for
    the host's own presets)."""
    if triple.endswith("-mingw32"):
        return "windows"
    if triple.endswith("-emscripten"):
        return "web"
    if triple and variables.get("TRELVAND_BUILD_UI") == "OFF":
        return "linux-core"
    return "linux" if triple else None


def install_npm_packages():
    """The validator of the bills of materials (make release, the package
    checks): CycloneDX's JavaScript library with the JSON Schema validator
    it takes, from the npm registry as tests/release/package-lock.json pins
    them, into tests/release/node_modules. npm, needed only to install
    them, comes with the machine's Node.js, or as Debian's package where
    that has none (Debian 13)."""
    npm_dir = project.SOURCE_DIR / "tests" / "release"
    lock = npm_dir / "package-lock.json"
    installed = npm_dir / "node_modules" / ".package-lock.json"
    if not lock.is_file() or (installed.is_file()
                              and lock.stat().st_mtime_ns <= installed.stat().st_mtime_ns):
        return
    if not shutil.which("npm"):
        install(["npm"])
    say("installing the npm packages of tests/release")
    run(["npm", "ci", "--no-audit", "--no-fund", "--loglevel=error"], cwd=npm_dir,
        stdout=sys.stderr.fileno())


def add_source_entries():
    """Qt for Windows is built from Debian's source of the release's Qt,
    and its bill of materials reads that source: unless apt knows the
    sources already, a deb-src entry for each deb entry of the system's, in
    the system's format."""
    targets = subprocess.run(["apt-get", "indextargets", "--format", "$(IDENTIFIER)"],
                             stdout=subprocess.PIPE, text=True)
    if targets.returncode == 0 and "Sources" in targets.stdout.splitlines():
        return
    say("adding a deb-src entry for Debian's sources")
    entries = []
    if os.path.isfile("/etc/apt/sources.list.d/debian.sources"):
        # Each stanza of Types: deb, to the blank line that ends it.
        with open("/etc/apt/sources.list.d/debian.sources", encoding="utf-8") as f:
            in_stanza = False
            for line in f:
                if in_stanza:
                    entries.append(line)
                    in_stanza = line.rstrip("\n") != ""
                elif line.rstrip("\n") == "Types: deb":
                    entries.append(line.replace("Types: deb", "Types: deb-src", 1))
                    in_stanza = True
        written = "/etc/apt/sources.list.d/trelvand-source.sources"
    else:
        with open("/etc/apt/sources.list", encoding="utf-8") as f:
            entries = ["deb-src " + line[4:] for line in f if line.startswith("deb ")]
        written = "/etc/apt/sources.list.d/trelvand-source.list"
    run(SUDO + ["tee", written], input="".join(entries), text=True,
        stdout=subprocess.DEVNULL)
    run(APT + ["update", "-q"])


def unpack_target_qt(triple, arch):
    """Qt's development package of the target's architecture does not
    install beside the host's, so its headers and CMake files are unpacked
    into build/qt-TRIPLE instead, with links to the installed Qt libraries
    of that architecture where its CMake files expect them."""
    qt_root = project.SOURCE_DIR / "build" / f"qt-{triple}"
    qt_version = output(["dpkg-query", "-W", "-f=${Version}", f"libqt6core6:{arch}"])
    # What the folder holds, as its .version file records it.
    contents = f"qt6-base-dev qmake6 qt6ct {qt_version}"
    try:
        recorded = (qt_root / ".version").read_text(encoding="utf-8").rstrip("\n")
    except OSError:
        recorded = None
    if recorded == contents:
        return
    say(f"unpacking the {arch} Qt {qt_version} package files into {qt_root}")
    qt_root.parent.mkdir(parents=True, exist_ok=True)
    work = tempfile.mkdtemp(prefix=f"{qt_root.name}.", dir=qt_root.parent)
    try:
        # qmake6 brings the mkspecs that Qt's CMake files name as include
        # paths; qt6ct the theme plugin for the end-to-end run under a dark
        # scheme (its program cannot be installed beside the host's either).
        run(["apt-get", "-q", "-o", f"APT::Sandbox::User={pwd.getpwuid(os.getuid()).pw_name}",
             "download", f"qt6-base-dev:{arch}={qt_version}", f"qmake6:{arch}={qt_version}",
             f"qt6ct:{arch}"], cwd=work, stdout=subprocess.DEVNULL)
        root = os.path.join(work, "root")
        for deb in sorted(glob.glob(os.path.join(work, "*.deb"))):
            run(["dpkg-deb", "-x", deb, root])
        for lib in sorted(glob.glob(f"/usr/lib/{triple}/libQt6*.so.6*")):
            link = os.path.join(root, "usr", "lib", triple, os.path.basename(lib))
            if os.path.lexists(link):
                os.remove(link)
            os.symlink(lib, link)
        with open(os.path.join(root, ".version"), "w", encoding="utf-8") as f:
            f.write(contents + "\n")
        shutil.rmtree(qt_root, ignore_errors=True)
        os.rename(root, qt_root)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main(args):
    project.end_on_terminate()
    list_only = args[:1] == ["--list"]
    if list_only:
        args = args[1:]
    if len(args) > 1:
        usage()
    chosen = args[0] if args else ""
    preset = "release"
    only = None
    if chosen.startswith("--") and chosen[2:] in ONLY_PACKAGES:
        only = chosen[2:]
    elif chosen.startswith("-"):
        usage()
    elif chosen:
        preset = chosen

    if only:
        packages = ONLY_PACKAGES[only]
    elif preset == "run":
        packages = RUN_PACKAGES
    else:
        packages = HOST_PACKAGES

    os.environ["DEBIAN_FRONTEND"] = "noninteractive"
    # The host's packages first: CMake reads the preset, dpkg-architecture
    # its target.
    if not list_only:
        install(missing_of(packages))

    # What the preset builds, as CMake reads it.
    triple = ""
    variables = {}
    if not only and chosen:
        if not shutil.which("cmake"):
            project.fail(SCRIPT, "cmake reads the presets, and it is not installed")
        if preset not in project.configure_presets():
            project.fail(SCRIPT, f"no configure preset '{preset}' in CMakePresets.json", 2)
        variables = project.preset_variables(preset)
        triple = variables.get("TRELVAND_TARGET", "")
        # A preset built on one Debian release alone is set up there.
        if not list_only and not project.built_here(preset):
            project.fail(SCRIPT, f"the preset {preset} is built on Debian"
                         f" {project.build_release(preset)} alone;"
                         f" scripts/setup/on_build_release.py {preset} COMMAND runs a command"
                         " there", 2)
    kind = target_kind(triple, variables)
    arch = None
    if kind == "linux":
        arch = output(["dpkg-architecture", "-t", triple, "-q", "DEB_HOST_ARCH"],
                      stderr=subprocess.DEVNULL).strip()
    cpu = triple.split("-")[0].replace("_", "-")
    target_packages = [p.format(triple=triple, arch=arch, cpu=cpu)
                       for p in TARGET_PACKAGES.get(kind, [])]
    if list_only:
        print("\n".join(dict.fromkeys(packages + target_packages)))
        return 0

    if not only and preset != "run":
        install_npm_packages()
    # The host's own presets (release, asan, fuzz) need nothing more.
    if not triple:
        return 0

    if kind == "linux":
        foreign = output(["dpkg", "--print-foreign-architectures"]).splitlines()
        if arch not in foreign:
            say(f"adding the {arch} architecture")
            run(SUDO + ["dpkg", "--add-architecture", arch])
            run(APT + ["update", "-q"])
        elif not glob.glob(f"/var/lib/apt/lists/*_binary-{arch}_Packages*"):
            run(APT + ["update", "-q"])
    install(missing_of(target_packages))

    if kind == "windows":
        add_source_entries()
        run([str(project.SCRIPTS_DIR / "setup" / "build_windows_qt.py")],
            stdout=subprocess.DEVNULL)
    if kind == "linux":
        unpack_target_qt(triple, arch)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
