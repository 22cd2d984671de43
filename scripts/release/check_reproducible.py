#!/usr/bin/python3
"""Builds the release files twice and compares them byte for byte: each
build from a clean clone of the committed sources in a folder of its own,
one after the other, the second with another umask (077 against 022), time
zone (UTC+14 against UTC) and locale (German against C.UTF-8), and without
the compiler cache, so that every object is compiled twice. Names every
release file that differs and, for a Debian package or a zip, every file in
it whose bytes, mode or time differ (diffoscope A B shows why).

    scripts/release/check_reproducible.py [PRESET...]

PRESET is the build of the packages: release (the amd64 Debian package, the
default), aarch64 (arm64), armhf, windows (the installer, the MSI and
the zip), web (the web page's zip). Each is set up as its make verb sets it up
(scripts/setup/install_deps.py PRESET); a preset built on another Debian
release alone (windows, web) is checked there, by this script run in a root
of that release (scripts/setup/on_build_release.py). JOBS (default 4) builds
in parallel; KEEP=1 keeps the folders of both builds.
"""

import difflib
import filecmp
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time
from contextlib import contextmanager
from pathlib import Path

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "lib"))
import project  # noqa: E402

SCRIPT = "check_reproducible.py"
SOURCE_DIR = project.SOURCE_DIR
SCRIPTS_DIR = project.SCRIPTS_DIR


def note(message):
    print(f"{SCRIPT}: {message}", file=sys.stderr, flush=True)


def run_or_exit(args, **kwargs):
    """Runs a step that the whole check stands on; ends with its status
    when it fails."""
    project.run(args, **kwargs)


@contextmanager
def umask(mask):
    """The process's umask for the files made within, the caller's again
    after."""
    old = os.umask(mask)
    try:
        yield
    finally:
        os.umask(old)


class Build:
    """One of the two builds: its name (the folder of its release files
    in the work folder), its clone, and the umask and environment that
    everything of it runs with, the clone included (a checked-out file
    takes its mode from the umask)."""

    def __init__(self, work, name, clone, mask, env):
        self.work, self.name, self.clone, self.mask, self.env = work, name, clone, mask, env
        self.packages = work / name

    def run(self, args, mask=None, **kwargs):
        mask = self.mask if mask is None else mask
        return subprocess.run(args, env=self.env, preexec_fn=lambda: os.umask(mask), **kwargs)

    def make(self, presets, jobs):
        """Clones the source tree and builds every preset's packages into
        the build's folder; False, after saying why, when one fails."""
        with umask(self.mask):
            self.clone.parent.mkdir(parents=True, exist_ok=True)
            self.packages.mkdir(parents=True, exist_ok=True)
        if self.run(["git", "clone", "--quiet", "--no-hardlinks",
                     str(SOURCE_DIR), str(self.clone)]).returncode:
            note(f"cloning {SOURCE_DIR} into {self.clone} failed")
            return False
        # The clone links to the target's Qt files that the source tree
        # keeps in build/ (the set-up of the cross builds).
        for qt in sorted(SOURCE_DIR.glob("build/qt-*")):
            if not qt.exists():
                continue
            with umask(self.mask):
                (self.clone / "build").mkdir(exist_ok=True)
            link = self.clone / "build" / qt.name
            link.unlink(missing_ok=True)
            link.symlink_to(qt.resolve())
        for preset in presets:
            log = self.work / f"{self.name}-{preset}.log"
            note(f"build {self.name} of {preset} in {self.clone}")
            with open(log, "w", encoding="utf-8") as out:
                ok = self.package(preset, jobs, out)
            if not ok:
                with open(log, encoding="utf-8", errors="replace") as f:
                    sys.stderr.write("".join(f.readlines()[-30:]))
                note(f"build {self.name} of {preset} failed (log: {log})")
                return False
        return True

    def package(self, preset, jobs, log):
        """Builds one preset's packages in the clone and copies them to the
        build's folder, everything said into LOG."""
        steps = [
            # The tests and benchmarks are no part of a package.
            (["cmake", "--preset", preset, "-DTRELVAND_BUILD_TESTS=OFF",
              "-DTRELVAND_BUILD_BENCH=OFF"], None),
            (["cmake", "--build", "--preset", preset, "-j", jobs], None),
            # The usual umask for the files that cpack writes itself, as make
            # package runs it.
            (["cpack", "--preset", preset], 0o022),
        ]
        for args, mask in steps:
            if self.run(args, mask, cwd=self.clone, stdout=log, stderr=subprocess.STDOUT).returncode:
                return False
        # The preset's build folder, as the source tree names it, in the
        # clone.
        build = self.clone / os.path.relpath(project.preset_build_dir(preset), SOURCE_DIR)
        lists = sorted(build.glob("packages-*.txt"))
        if not lists:
            print(f"{SCRIPT}: no packages-*.txt in {build}", file=log)
            return False
        try:
            for listed in lists:
                for package in listed.read_text(encoding="utf-8").split():
                    shutil.copy(self.clone / package, self.packages)
        except OSError as error:
            print(f"{SCRIPT}: {error}", file=log)
            return False
        return True


def listing(root):
    """The files of an unpacked package, one a line: name, mode, time, size
    and SHA-256 (- for all but a regular file), in the order of their
    bytes."""
    lines = []
    for folder, folders, files in os.walk(root):
        for entry in folders + files:
            path = os.path.join(folder, entry)
            name = "./" + os.path.relpath(path, root)
            # (dpkg-deb makes the folder DEBIAN of the control files itself.)
            if name == "./DEBIAN":
                continue
            info = os.lstat(path)
            seconds, nanoseconds = divmod(info.st_mtime_ns, 10**9)
            when = time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(seconds))
            digest = project.sha256(path) if stat.S_ISREG(info.st_mode) else "-"
            lines.append(f"{name} {stat.filemode(info.st_mode)} {when}.{nanoseconds:09d}0 "
                         f"{info.st_size} {digest}")
    return sorted(lines, key=lambda line: line.encode("utf-8", "surrogateescape"))


def unpack(package, into):
    """Unpacks a Debian package or a zip into a new folder; False for any
    other file or when it cannot be unpacked."""
    into.mkdir(parents=True, exist_ok=True)
    if package.suffix == ".deb":
        return subprocess.run(["dpkg-deb", "-R", package, into]).returncode == 0
    if package.suffix == ".zip":
        # A zip's times are local times: read in UTC, as the builds are
        # compared, whatever zone this runs in.
        return subprocess.run(["unzip", "-q", package], cwd=into,
                              env=dict(os.environ, TZ="UTC")).returncode == 0
    return False


def differences(first, second):
    """The lines of two listings that are not in both, each marked by the
    listing it comes from."""
    matcher = difflib.SequenceMatcher(None, first, second, autojunk=False)
    for tag, first_start, first_end, second_start, second_end in matcher.get_opcodes():
        if tag != "equal":
            yield from ("first:  " + line for line in first[first_start:first_end])
            yield from ("second: " + line for line in second[second_start:second_end])


def compare(work):
    """Prints, for each release file, whether both builds made it the same;
    the number that differ."""
    one, two = work / "one", work / "two"
    failures = 0
    for name in sorted(os.listdir(one)):
        if not (two / name).is_file():
            print(f"DIFFERS  {name}: made by the first build only")
            failures += 1
        elif filecmp.cmp(one / name, two / name, shallow=False):
            print(f"same     {name}  {project.sha256(one / name)}")
        else:
            print(f"DIFFERS  {name}", flush=True)
            failures += 1
            unpacked = work / "unpacked"
            if (unpack(one / name, unpacked / "one" / name)
                    and unpack(two / name, unpacked / "two" / name)):
                for line in differences(listing(unpacked / "one" / name),
                                        listing(unpacked / "two" / name)):
                    print("         " + line)
    for name in sorted(os.listdir(two)):
        if not (one / name).is_file():
            print(f"DIFFERS  {name}: made by the second build only")
            failures += 1
    return failures


def main(presets):
    project.end_on_terminate()
    presets = presets or ["release"]
    for preset in presets:
        if preset not in project.RELEASE_PRESETS:
            note(f"unknown preset '{preset}' ({', '.join(project.RELEASE_PRESETS)})")
            return 2

    # The presets built on another release, each checked there.
    here = []
    elsewhere_failures = 0
    for preset in presets:
        if project.built_here(preset):
            here.append(preset)
        elif subprocess.run([project.ON_BUILD_RELEASE, preset,
                             SCRIPTS_DIR / "release" / "check_reproducible.py", preset]).returncode:
            elsewhere_failures += 1
    if not here:
        return 1 if elsewhere_failures else 0
    presets = here

    changes = subprocess.run(["git", "-C", SOURCE_DIR, "status", "--porcelain",
                              "--untracked-files=no"], capture_output=True, text=True).stdout
    if changes.strip():
        note("note: the builds are of the last commit; changes not committed are left out")

    work = Path(tempfile.mkdtemp(prefix="trelvand-reproducible.", dir="/tmp"))
    keep = bool(os.environ.get("KEEP"))
    try:
        start = time.monotonic()
        # The set-up of the cross builds, in the source tree; the clones link
        # to the target's Qt files that it keeps in build/.
        for preset in presets:
            run_or_exit([project.INSTALL_DEPS, preset])

        # A German locale for the second build, made in a folder of its own.
        locales = work / "locales"
        locales.mkdir()
        run_or_exit(["localedef", "-i", "de_DE", "-f", "UTF-8", locales / "de_DE.UTF-8"])

        # (Debian's build flags name the build folder, which therefore holds
        # no blank.) Each build's environment is its own alone.
        jobs = os.environ.get("JOBS") or "4"
        builds = [
            Build(work, "one", work / "first" / "trelvand", 0o022,
                  dict(os.environ, TZ="UTC", LC_ALL="C.UTF-8", CCACHE_DISABLE="1")),
            Build(work, "two", work / "second-build" / "somewhere-else" / "t", 0o077,
                  dict(os.environ, LOCPATH=str(locales), TZ="Pacific/Kiritimati",
                       LC_ALL="de_DE.UTF-8", LANGUAGE="de", CCACHE_DISABLE="1")),
        ]
        for build in builds:
            if not build.make(presets, jobs):
                keep = True
                return 1

        failures = compare(work)
        print(f"{SCRIPT}: two builds of {' '.join(presets)} in {int(time.monotonic() - start)} s")
        if failures:
            keep = True
            note(f"{failures} release file(s) differ; both builds are kept in {work} "
                 f"(diffoscope {work}/one/FILE {work}/two/FILE shows how)")
            return 1
        print(f"{SCRIPT}: all {len(os.listdir(work / 'one'))} release file(s) are the same")
        return 1 if elsewhere_failures else 0
    finally:
        if not keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.stdout.reconfigure(line_buffering=True, errors="surrogateescape")
    sys.exit(main(sys.argv[1:]))
