#!/usr/bin/env bash
# Runs a command where a preset of CMakePresets.json is built: a preset
# whose TRELVAND_BUILD_RELEASE names a Debian release (the Windows build,
# made with Debian 13's MinGW-w64 and from its Qt source) is built on that
# release alone. On a host of that release, or for a preset that names
# none, the command runs here; on any other host it runs in a root of that
# release (scripts/setup/in_debian_root.py), with build/ and the cache of Qt
# builds and roots kept, and the repository, the npm packages of the
# checks and the packed Qt folder (../shared/cache), where there are, shown
# read-only. The paths inside are the host's, so the host reads what the
# command wrote. The build's parallel levels pass through.
#   scripts/setup/on_build_release.py PRESET COMMAND [ARG...]
#   scripts/setup/on_build_release.py --here PRESET    exits 0 when PRESET is built
#                                             on this host, else 1
set -euo pipefail
usage() {
  echo "usage: scripts/setup/on_build_release.py [--here] PRESET [COMMAND [ARG...]]" >&2
  exit 2
}
here_only=
if [[ "${1:-}" == --here ]]; then here_only=1; shift; fi
[[ $# -ge 1 && ( -n $here_only || $# -ge 2 ) ]] || usage
preset=$1
shift
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# CMake reads the preset (and mmdebstrap makes the roots).
command -v cmake >/dev/null || "$source_dir/scripts/setup/install_deps.py" --debian-root >&2
release=$(cd "$source_dir" && cmake --preset "$preset" -N 2>/dev/null |
  sed -n 's/^  TRELVAND_BUILD_RELEASE\(:[A-Z]*\)\?="\(.*\)"$/\2/p')
# shellcheck source=/dev/null
if [[ -z "$release" || $release == "$(. /etc/os-release && echo "$VERSION_CODENAME")" ]]; then
  [[ -n $here_only ]] && exit 0
  exec "$@"
fi
[[ -z $here_only ]] || exit 1

cache=${TRELVAND_CACHE:-/var/cache/trelvand}
shown=(--keep=build "--keep=$cache")
packed=${TRELVAND_PACKED_QT_DIR:-$source_dir/../shared/cache}
[[ ! -d "$packed" ]] || shown+=("--with=$packed")
# The repository, for a command that clones it (scripts/release/check_reproducible.py),
# and the npm packages of the checks when the host has installed them.
[[ ! -d "$source_dir/.git" ]] || shown+=(--with=.git)
[[ ! -f "$source_dir/tests/release/node_modules/.package-lock.json" ]] ||
  shown+=(--with=tests/release/node_modules)
levels=()
for level in CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL JOBS; do
  [[ -z "${!level:-}" ]] || levels+=("$level=${!level}")
done
exec "$source_dir/scripts/setup/in_debian_root.py" "${shown[@]}" "$release" \
  env TRELVAND_CACHE="$cache" TRELVAND_PACKED_QT_DIR="$packed" "${levels[@]}" "$@"
