#!/usr/bin/python3
"""Runs a command where a preset of CMakePresets.json is built: a preset
whose TRELVAND_BUILD_RELEASE names a Debian release (the Windows build,
made with Debian 13's MinGW-w64 and from its Qt source) is built on that
release alone. On a host of that release, or for a preset that names
none, the command runs here; on any other host it runs in a root of that
release (scripts/setup/in_debian_root.py), with build/ and the cache of Qt
builds and roots kept, and the repository, the npm packages of the checks
and the packed Qt folder (../shared/cache), where there are, shown
read-only. The paths inside are the host's, so the host reads what the
command wrote. The build's parallel levels pass through; the compiler
cache inside is kept in the cache of roots.

  scripts/setup/on_build_release.py PRESET COMMAND [ARG...]
  scripts/setup/on_build_release.py --here PRESET    exits 0 when PRESET is
                                                     built on this host,
                                                     else 1
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "lib"))
import project  # noqa: E402

SCRIPT = "on_build_release.py"
# The variables of the build's parallel levels, passed into the root.
PARALLEL_LEVELS = ["CMAKE_BUILD_PARALLEL_LEVEL", "CTEST_PARALLEL_LEVEL", "JOBS"]


def execute(command):
    """Replaces this process with the command, as a shell's exec does."""
    try:
        os.execvp(command[0], command)
    except OSError as error:
        project.fail(SCRIPT, f"{command[0]}: {error.strerror}",
                     127 if isinstance(error, FileNotFoundError) else 126)


def main(args):
    here_only = args[:1] == ["--here"]
    if here_only:
        args = args[1:]
    if not args or (not here_only and len(args) < 2):
        print("usage: scripts/setup/on_build_release.py [--here] PRESET [COMMAND [ARG...]]",
              file=sys.stderr)
        return 2
    preset, command = args[0], args[1:]
    if project.built_here(preset):
        if here_only:
            return 0
        execute(command)
    if here_only:
        return 1

    release = project.build_release(preset)
    cache = project.cache_dir()
    shown = ["--keep=build", f"--keep={cache}"]
    packed, schemas = project.packed_qt_dir(), project.winget_schema_dir()
    for folder in (packed, schemas):
        if folder.is_dir():
            shown.append(f"--with={folder}")
    # The repository, for a command that clones it
    # (scripts/release/check_reproducible.py), and the npm packages of the
    # checks when the host has installed them.
    if (project.SOURCE_DIR / ".git").is_dir():
        shown.append("--with=.git")
    if (project.SOURCE_DIR / "tests" / "release" / "node_modules" / ".package-lock.json").is_file():
        shown.append("--with=tests/release/node_modules")
    levels = [f"{name}={os.environ[name]}" for name in PARALLEL_LEVELS if os.environ.get(name)]
    # The root's compiler cache is kept with the roots, one for each
    # release: a root's home is thrown away with its run.
    execute([str(project.SCRIPTS_DIR / "setup" / "in_debian_root.py")] + shown + [release]
            + ["env", f"TRELVAND_CACHE={cache}", f"TRELVAND_PACKED_QT_DIR={packed}",
               f"TRELVAND_WINGET_SCHEMAS={schemas}", f"CCACHE_DIR={cache / f'ccache-{release}'}"]
            + levels + command)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
