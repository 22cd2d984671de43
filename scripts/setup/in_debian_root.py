#!/usr/bin/python3
"""Runs a command in a root of another Debian release, made with mmdebstrap
from Debian's own packages and from the mirror that the host's
/etc/apt/sources.list.d/debian.sources names: the X, Wayland and
accessibility runs of the tests work inside it as on the host.

    scripts/setup/in_debian_root.py [--clean] [--with=PATH]... [--keep=PATH]... RELEASE COMMAND [ARG...]

  RELEASE      a suite or codename of the mirror: trixie, testing, ...
  --clean      the bare release (minbase, make and git) instead of the
               root with every package of scripts/setup/install_deps.py for
               the host, and for each preset built on RELEASE alone
               (Windows, on trixie)
  --with=PATH  a file or folder (of this clone when PATH is relative,
               build/ say) shown read-only at the same place inside
  --keep=PATH  a folder shown read-write at the same place inside, so
               that what the command writes there stays (made when
               missing)

The command runs as root in a copy of this clone (its tracked files and
the untracked ones git does not ignore, as they are in the work tree) at
the clone's own path, with a clean environment; nothing of the host's
builds goes in but what --with and --keep name. The paths a build inside
writes are therefore the host's paths too; TRELVAND_KEPT_PATHS names the
kept ones (colon-separated), so that a command can refuse to write what
would be lost. Exits with the command's exit code.

The roots are kept under /var/cache/trelvand (or TRELVAND_CACHE, as for
scripts/setup/build_windows_qt.py), each named by the release and a key of
what it holds: the mmdebstrap line below and, for the full root, the
package list of `scripts/setup/install_deps.py --list` and of `--list
PRESET` for each preset built on this release alone (so the list has one
home), which is installed inside with apt. A change of either makes a new
root; a root no run holds any more is then removed.
Every run gets its own overlay over the kept root, thrown away at the end,
and its own process and mount namespaces, so that nothing it starts
(servers, buses) outlives it: scripts/setup/in_debian_root_mounts.sh is
what runs inside them.
"""

import fcntl
import glob
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "lib"))
import project  # noqa: E402

SCRIPT = "in_debian_root.py"
USAGE = ("usage: scripts/setup/in_debian_root.py [--clean] [--with=PATH]... "
         "[--keep=PATH]... RELEASE COMMAND [ARG...]")
SOURCE_DIR = str(project.SOURCE_DIR)
INSTALL_DEPS = str(project.INSTALL_DEPS)
MOUNTS = os.path.join(os.path.dirname(os.path.realpath(__file__)), "in_debian_root_mounts.sh")
SOURCES = "/etc/apt/sources.list.d/debian.sources"
# A private mount namespace (the mounts end with it) and a process
# namespace of its own (whatever the command leaves running ends with it,
# and all of it ends when this script is stopped: --kill-child).
IN_NAMESPACES = ["unshare", "--mount", "--pid", "--fork", "--kill-child", "--propagation",
                 "private", MOUNTS]
# Testing's Release file may have passed its Valid-Until date on a mirror
# that is a snapshot.
UNDATED_RELEASES = ("testing", "unstable", "sid", "experimental", "forky")


def parse(args):
    """The options and the release and command that follow them."""
    clean = False
    shown = []
    while args:
        if args[0] == "--clean":
            clean = True
        elif re.fullmatch(r"--(with|keep)=.+", args[0], re.S):
            shown.append(args[0])
        elif args[0].startswith("-"):
            usage()
        else:
            break
        args = args[1:]
    if len(args) < 2:
        usage()
    return clean, shown, args[0], args[1:]


def usage():
    print(USAGE, file=sys.stderr)
    raise SystemExit(2)


run = project.run
exit_code = project.exit_status


def host_mirror(codename):
    """The URI of the host's entry of Debian packages (deb) for its own
    release: the first of the first such paragraph."""
    try:
        with open(SOURCES, encoding="utf-8") as f:
            lines = [line.rstrip("\n") for line in f]
    except OSError as error:
        project.fail(SCRIPT, f"cannot read {SOURCES}: {error.strerror}")
    deb = has = False
    uri = ""
    for line in lines + [""]:
        fields = line.split()
        if line == "":
            if deb and uri and has:
                return uri
            deb = has = False
            uri = ""
        elif line.startswith("Types:"):
            deb = re.search(r" deb( |$)", line) is not None
        elif line.startswith("URIs:"):
            uri = fields[1] if len(fields) > 1 else ""
        elif line.startswith("Suites:"):
            has = has or codename in fields[1:]
    return None


def full_root_packages(release):
    """The packages of the full root: the host's, and those of each preset
    built on this release alone (its TRELVAND_BUILD_RELEASE; the Windows
    build on trixie), one a line, each once."""
    listing = run([INSTALL_DEPS, "--list"], stdout=subprocess.PIPE, text=True).stdout
    for preset in project.configure_presets():
        if project.build_release(preset) == release:
            listing += run([INSTALL_DEPS, "--list", preset], stdout=subprocess.PIPE,
                           text=True).stdout
    lines = listing.split("\n")
    if listing.endswith("\n"):
        lines.pop()
    return "\n".join(dict.fromkeys(lines)).rstrip("\n")


def root_recipe(release, clean, mirror):
    """How the root is made: the mmdebstrap line, its package archives, the
    recipe that the root's key is made of and that its .trelvand-root
    holds, and the packages installed with apt after mmdebstrap (None for
    the clean root)."""
    # The release's bare root. The clean root is what a new user starts
    # from, make and git alone: the checks that run in it install python3
    # as a user's make does (scripts/setup/need_python3.sh). The full root
    # gets git from its package list, and its line stays as it is, so that
    # its key does too.
    bootstrap = ["mmdebstrap", "--variant=minbase",
                 "--include=make,git" if clean else "--include=make",
                 "--skip=cleanup/apt/lists"]
    if release in UNDATED_RELEASES:
        bootstrap.append('--aptopt=Acquire::Check-Valid-Until "false"')
    # The release's package archive; the full root knows its sources too (the
    # Windows build takes Qt's from there).
    archive = [f"deb {mirror} {release} main"]
    if not clean:
        archive.append(f"deb-src {mirror} {release} main")
    recipe = f"{' '.join(bootstrap)} {release}"
    packages = None
    if not clean:
        packages = full_root_packages(release)
        recipe += " with deb-src\n" + packages
    return bootstrap, archive, recipe, packages


def remove(path):
    """Removes a file or a folder with all it holds, if there is one."""
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)
    elif os.path.lexists(path):
        os.remove(path)


def open_lock(path):
    """Opens a lock file, made when missing."""
    return os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o666)


def make_root(root, release, bootstrap, archive, recipe, packages, archives, mirror):
    """Makes the root: the bare release, and unless it is the clean one
    (packages None), every package of the list of
    scripts/setup/install_deps.py installed inside it."""
    work = root + ".new"
    remove(work)
    print(f"{SCRIPT}: making {root} from {mirror}", file=sys.stderr)
    started = time.monotonic()
    run(bootstrap + [release, work] + archive, stdout=sys.stderr.fileno())
    if packages is not None:
        listed = os.path.join(work, "tmp", "packages")
        with open(listed, "w", encoding="utf-8") as f:
            f.write(packages + "\n")
        # apt locks the kept archives for as long as it installs: a root of
        # another key being made at the same time waits here for its turn
        # rather than failing at once.
        archives_lock = open_lock(archives + ".lock")
        try:
            fcntl.flock(archives_lock, fcntl.LOCK_EX)
            run(IN_NAMESPACES + ["install", work, archives, listed], stdout=sys.stderr.fileno())
        finally:
            os.close(archives_lock)
        os.remove(listed)
    with open(os.path.join(work, ".trelvand-root"), "w", encoding="utf-8") as f:
        f.write(recipe + "\n")
    os.rename(work, root)
    print(f"{SCRIPT}: made {root} in {int(time.monotonic() - started)} s", file=sys.stderr)


def remove_other_roots(cache, release, kind, root):
    """Removes the roots of the same release and kind with another key,
    unless a run holds one."""
    for old in sorted(glob.glob(glob.escape(os.path.join(cache, f"debian-{release}-{kind}-"))
                                + "*.lock")):
        if old == root + ".lock":
            continue
        old_root = old.removesuffix(".lock")
        lock = open_lock(old)
        try:
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except BlockingIOError:
                continue
            print(f"{SCRIPT}: removing {old_root}, made from another recipe", file=sys.stderr)
            remove(old_root)
            remove(old_root + ".new")
            remove(old)
        finally:
            os.close(lock)


def copy_clone(target):
    """Copies the clone's tracked files and the untracked ones git does not
    ignore, as they are in the work tree, to target."""
    os.makedirs(target, exist_ok=True)
    listing = subprocess.Popen(["git", "-C", SOURCE_DIR, "ls-files", "-z", "--cached",
                                "--others", "--exclude-standard"], stdout=subprocess.PIPE)
    # A tracked file deleted in the work tree is left out.
    pack = subprocess.Popen(["tar", "-c", "--null", "-T", "-", "--ignore-failed-read"],
                            cwd=SOURCE_DIR, stdin=listing.stdout, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    unpack = subprocess.Popen(["tar", "-x", "-C", target], stdin=pack.stdout)
    listing.stdout.close()
    pack.stdout.close()
    statuses = [unpack.wait(), pack.wait(), listing.wait()]
    if any(statuses):
        project.fail(SCRIPT, f"could not copy {SOURCE_DIR} to {target}")


def show_paths(shown, run_dir):
    """The paths shown inside, as pairs of ro or rw and the absolute path,
    each with its place made in the copy, and the kept ones."""
    mounts = []
    kept = []
    for option in shown:
        path = os.path.realpath(os.path.join(SOURCE_DIR, option.split("=", 1)[1]))
        if option.startswith("--keep="):
            try:
                os.makedirs(path, exist_ok=True)
            except OSError as error:
                project.fail(SCRIPT, f"cannot make {path}: {error.strerror}")
            mounts += ["rw", path]
            kept.append(path)
        else:
            if not os.path.exists(path):
                project.fail(SCRIPT, f"no {path}", 2)
            mounts += ["ro", path]
        place = run_dir + "/upper" + path
        if os.path.isdir(path):
            os.makedirs(place, exist_ok=True)
        else:
            os.makedirs(os.path.dirname(place), exist_ok=True)
            open(place, "a").close()
    return mounts, kept


def main(args):
    project.end_on_terminate()
    clean, shown, release, command = parse(args)
    if os.geteuid() != 0:
        os.execvp("sudo", ["sudo", os.path.realpath(__file__)] + args)
    if not (shutil.which("mmdebstrap") and shutil.which("cmake")):
        run([INSTALL_DEPS, "--debian-root"])

    # The mirror: the URI of the host's entry for its own release.
    host_codename = project.host_release().get("VERSION_CODENAME", "")
    mirror = host_mirror(host_codename)
    if not mirror:
        project.fail(SCRIPT, f"{SOURCES} names no mirror of {host_codename}")

    bootstrap, archive, recipe, packages = root_recipe(release, clean, mirror)
    key = hashlib.sha256((recipe + "\n").encode()).hexdigest()[:16]
    kind = "clean" if clean else "test"
    cache = str(project.cache_dir())
    root = os.path.join(cache, f"debian-{release}-{kind}-{key}")
    # Packages of the cached archives stay for later roots and runs of the
    # release; apt removes outdated ones itself.
    archives = os.path.join(cache, f"debian-{release}-archives")
    os.makedirs(archives, exist_ok=True)

    # The root is made once under an exclusive lock; a run holds it shared,
    # so that it is not removed while in use. The run's processes hold it
    # too (it is passed on to them), as long as any of them lives.
    lock = open_lock(root + ".lock")
    marker = os.path.join(root, ".trelvand-root")
    if not os.path.isfile(marker):
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.isfile(marker):
            make_root(root, release, bootstrap, archive, recipe, packages, archives, mirror)
        remove_other_roots(cache, release, kind, root)
    fcntl.flock(lock, fcntl.LOCK_SH)

    # The run's overlay, and the copy of the clone in it.
    run_dir = tempfile.mkdtemp(prefix="trelvand-debian-root.", dir="/var/tmp")
    try:
        os.makedirs(os.path.join(run_dir, "work"))
        os.makedirs(os.path.join(run_dir, "merged"))
        copy_clone(run_dir + "/upper" + SOURCE_DIR)
        mounts, kept = show_paths(shown, run_dir)
        # Ctrl+C reaches the command inside (the terminal signals its whole
        # group); this script waits for the run to end, as a shell waits for
        # its job, so that the run's folder goes only after it. (A handler,
        # not SIG_IGN, which the command would inherit; where SIGINT is
        # ignored already, it stays so for both.)
        if signal.getsignal(signal.SIGINT) is not signal.SIG_IGN:
            signal.signal(signal.SIGINT, lambda *_: None)
        status = subprocess.run(
            IN_NAMESPACES + ["run", root, run_dir, archives, SOURCE_DIR] + mounts
            + ["--"] + command,
            env=dict(os.environ, TRELVAND_KEPT_PATHS=":".join(kept)),
            pass_fds=[lock]).returncode
    finally:
        remove(run_dir)
    return exit_code(status)


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except KeyboardInterrupt:
        sys.exit(130)
