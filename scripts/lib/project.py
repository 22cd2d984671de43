#!/usr/bin/python3
"""What the project's scripts share: where the source tree is, a configure
preset's variables and build folder as CMake reads them, the host's Debian
release, the folders that keep Debian roots and Qt builds between runs, a
build's CMake cache, and the Qt and MinGW-w64 run-time DLLs that the
Windows program ships. A script of scripts/ or tests/release imports it after
putting this folder on its path; a shell script asks it on its command line:

    scripts/lib/project.py build-dir PRESET      the preset's build folder
    scripts/lib/project.py runtime-dlls          the run-time DLLs, one a line
    scripts/lib/project.py release-presets       the presets of the release's
                                                 packages, one a line
    scripts/lib/project.py preset-variable PRESET NAME
                                                 a cache variable of the preset
"""

import functools
import hashlib
import json
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parents[2]
SCRIPTS_DIR = SOURCE_DIR / "scripts"
# The scripts that others start.
INSTALL_DEPS = SCRIPTS_DIR / "setup" / "install_deps.py"
ON_BUILD_RELEASE = SCRIPTS_DIR / "setup" / "on_build_release.py"
IN_DEBIAN_ROOT = SCRIPTS_DIR / "setup" / "in_debian_root.py"
MAKE_SBOM = SCRIPTS_DIR / "release" / "make_sbom.py"
MAKE_MSI = SOURCE_DIR / "packaging" / "make_msi.py"
WITH_X_SERVER = SCRIPTS_DIR / "runners" / "with_x_server.sh"
WITH_WINE = SCRIPTS_DIR / "runners" / "with_wine.sh"
CHECK_HARDENING = SOURCE_DIR / "tests" / "release" / "check_hardening.py"
# The presets that build the release's packages, in the release's order:
# the amd64, arm64 and armhf Debian packages, the Windows files, the web
# page's zip.
RELEASE_PRESETS = ("release", "aarch64", "armhf", "windows", "web")
# Where the cross toolchain finds the Windows Qt (a link into the cache).
WINDOWS_QT_LINK = SOURCE_DIR / "build" / "qt-x86_64-w64-mingw32"


def fail(script, message, code=1):
    """Ends the script with its message on standard error."""
    print(f"{script}: {message}", file=sys.stderr)
    raise SystemExit(code)


def exit_status(returncode):
    """A child's status as a shell gives it: 128 + N for one ended by
    signal N."""
    return 128 - returncode if returncode < 0 else returncode


def run(args, **options):
    """Runs a command that must succeed: its failure ends the script with
    its status, as a shell script's set -e does."""
    done = subprocess.run(args, **options)
    if done.returncode:
        raise SystemExit(exit_status(done.returncode))
    return done


def end_on_terminate():
    """Lets a SIGTERM end the script as an error does, with the shell's
    status 143, so that its clean-up (finally, with) runs as a shell
    script's EXIT trap would."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))


def sha256(path):
    """The SHA-256 of a file, in hex."""
    with open(path, "rb") as f:
        return hashlib.file_digest(f, "sha256").hexdigest()


def cmake():
    """CMake, which reads the presets: where it is missing, it is installed
    first (by install_deps.py --debian-root, with mmdebstrap for the roots
    of other releases)."""
    if not shutil.which("cmake"):
        code = subprocess.run([str(INSTALL_DEPS), "--debian-root"],
                              stdout=sys.stderr.fileno()).returncode
        if code:
            fail("project.py", "CMake reads the presets, and it could not be installed")
    return "cmake"


def configure_presets():
    """The names of the configure presets, as cmake --list-presets gives
    them."""
    listing = subprocess.run([cmake(), "--list-presets"], cwd=SOURCE_DIR,
                             capture_output=True, text=True).stdout
    return re.findall(r'^  "([^"]+)"', listing, re.M)


def preset_variables(preset):
    """A configure preset's cache variables, with what it inherits and its
    macros expanded: CMake's view mode prints them, then stops at the build
    tree it has not made (that failure is expected). Empty for a preset
    that does not exist."""
    return dict(_preset_variables(preset))


@functools.lru_cache(maxsize=None)
def _preset_variables(preset):
    """preset_variables, read once a run."""
    listing = subprocess.run([cmake(), "--preset", preset, "-N"], cwd=SOURCE_DIR,
                             capture_output=True, text=True).stdout
    return dict(re.findall(r'^  (\w+)(?::[A-Z]+)?="(.*)"$', listing, re.M))


def preset_build_dir(preset):
    """The build folder of a configure preset: its binaryDir or the one it
    inherits, with the macros it may hold expanded (build/PRESET for most
    presets; build/wasm for web, whose site is build/web). None for a
    preset that names none or does not exist."""
    with open(SOURCE_DIR / "CMakePresets.json", encoding="utf-8") as f:
        presets = {p["name"]: p for p in json.load(f)["configurePresets"]}

    def binary_dir(name):
        preset = presets[name]
        if "binaryDir" in preset:
            return preset["binaryDir"]
        parents = preset.get("inherits", [])
        for parent in [parents] if isinstance(parents, str) else parents:
            found = binary_dir(parent)
            if found:
                return found
        return None

    folder = binary_dir(preset) if preset in presets else None
    if not folder:
        return None
    for macro, value in (("${sourceDir}", str(SOURCE_DIR)),
                         ("${sourceParentDir}", str(SOURCE_DIR.parent)),
                         ("${sourceDirName}", SOURCE_DIR.name),
                         ("${presetName}", preset)):
        folder = folder.replace(macro, value)
    return Path(os.path.normpath(SOURCE_DIR / folder))


def host_release():
    """The fields of the host's /etc/os-release (VERSION_CODENAME,
    VERSION_ID, PRETTY_NAME, ...), unquoted."""
    fields = {}
    with open("/etc/os-release", encoding="utf-8") as f:
        for line in f:
            name, equals, value = line.strip().partition("=")
            if equals:
                fields[name] = " ".join(shlex.split(value))
    return fields


def build_release(preset):
    """The Debian release (codename) that a preset is built on alone, its
    TRELVAND_BUILD_RELEASE; empty for one built anywhere."""
    return preset_variables(preset).get("TRELVAND_BUILD_RELEASE", "")


def built_here(preset):
    """Whether this host builds the preset: it names no release, or the
    host's."""
    release = build_release(preset)
    return not release or release == host_release().get("VERSION_CODENAME")


def cache_dir():
    """The folder that keeps the Debian roots and the Qt builds between
    runs (TRELVAND_CACHE), its links resolved: a root shows it at the
    path it resolves to."""
    return Path(os.environ.get("TRELVAND_CACHE") or "/var/cache/trelvand").resolve()


def packed_qt_dir():
    """The folder of packed Qt builds that a machine unpacks instead of
    building (TRELVAND_PACKED_QT_DIR; ../shared/cache beside the clone),
    its links resolved, as for cache_dir."""
    return Path(os.environ.get("TRELVAND_PACKED_QT_DIR")
                or SOURCE_DIR.parent / "shared" / "cache").resolve()


def winget_schema_dir():
    """The folder of winget's manifest schemas, manifest.TYPE.VERSION.json
    (TRELVAND_WINGET_SCHEMAS; ../shared/winget beside the clone), by its
    real path, as packed_qt_dir."""
    return Path(os.environ.get("TRELVAND_WINGET_SCHEMAS")
                or SOURCE_DIR.parent / "shared" / "winget").resolve()


def cmake_cache(build):
    """A build's CMake cache, NAME -> value (the type left out)."""
    values = {}
    with open(Path(build) / "CMakeCache.txt", encoding="utf-8") as f:
        for line in f:
            match = re.match(r"^([A-Za-z0-9_.+-]+):[A-Z]+=(.*)$", line.rstrip("\n"))
            if match:
                values[match.group(1)] = match.group(2)
    return values


def qt_dlls():
    """The Qt DLLs that the Windows program ships (packaging/qt-dlls.txt):
    the file in the program's folder -> the module's name."""
    with open(SOURCE_DIR / "packaging" / "qt-dlls.txt", encoding="utf-8") as f:
        fields = [line.split(None, 2) for line in f if line.strip() and not line.startswith("#")]
    return {file: name.strip() for file, _, name in fields}


def release_epoch():
    """The release's time, SOURCE_DATE_EPOCH: the newest entry's of
    packaging/changelog, in seconds since 1970."""
    return int(run(["dpkg-parsechangelog", "-l", str(SOURCE_DIR / "packaging" / "changelog"),
                    "-S", "Timestamp"], stdout=subprocess.PIPE, text=True).stdout)


def runtime_dlls():
    """The MinGW-w64 run-time DLLs that the Windows program's folder holds
    beside Qt's (packaging/mingw-runtime-dlls.txt)."""
    with open(SOURCE_DIR / "packaging" / "mingw-runtime-dlls.txt", encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def msi_property(package, name):
    """A property of a Windows Installer package (its Property table, as
    msitools' msiinfo exports it); empty where it has none."""
    table = run(["msiinfo", "export", str(package), "Property"],
                stdout=subprocess.PIPE, text=True).stdout
    values = dict(line.partition("\t")[::2] for line in table.splitlines()[3:])
    return values.get(name, "")


def cpack_variable(build, name):
    """A variable of a build's CPack configuration (BUILD/CPackConfig.cmake,
    which CPack writes as set(NAME "VALUE")); empty where it has none."""
    try:
        with open(Path(build) / "CPackConfig.cmake", encoding="utf-8") as f:
            found = re.search(rf'^set\({re.escape(name)} "(.*)"\)$', f.read(), re.M)
    except OSError as error:
        fail("project.py", f"{error.filename}: {error.strerror}", 2)
    return found.group(1) if found else ""


def uninstall_entries(build, msi):
    """The names of the uninstall entries (the keys of "Apps & features")
    that the Windows installers of a build write, by installer type as
    winget names them: the NSIS installer's, the registry key that CPack
    gives it (CPACK_PACKAGE_INSTALL_REGISTRY_KEY, packaging/windows.cmake);
    the Windows Installer package's, its ProductCode."""
    return {"nullsoft": cpack_variable(build, "CPACK_PACKAGE_INSTALL_REGISTRY_KEY"),
            "wix": msi_property(msi, "ProductCode")}


def main(args):
    if args[:1] == ["build-dir"] and len(args) == 2:
        folder = preset_build_dir(args[1])
        if folder is None:
            fail("project.py", f"no configure preset '{args[1]}' with a build folder", 2)
        print(folder)
    elif args == ["runtime-dlls"]:
        print("\n".join(runtime_dlls()))
    elif args == ["release-presets"]:
        print("\n".join(RELEASE_PRESETS))
    elif args[:1] == ["preset-variable"] and len(args) == 3:
        value = preset_variables(args[1]).get(args[2])
        if value is None:
            fail("project.py", f"no configure preset '{args[1]}' with a variable {args[2]}", 2)
        print(value)
    else:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
