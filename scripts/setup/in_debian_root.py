#!/usr/bin/env bash
# Runs a command in a root of another Debian release, made with mmdebstrap
# from Debian's own packages and from the mirror that the host's
# /etc/apt/sources.list.d/debian.sources names: the X, Wayland and
# accessibility runs of the tests work inside it as on the host.
#   scripts/setup/in_debian_root.py [--clean] [--with=PATH]... [--keep=PATH]... RELEASE COMMAND [ARG...]
#     RELEASE      a suite or codename of the mirror: trixie, testing, ...
#     --clean      the bare release (minbase and make) instead of the root
#                  with every package of scripts/setup/install_deps.py for the host,
#                  and for each preset built on RELEASE alone (Windows, on
#                  trixie)
#     --with=PATH  a file or folder (of this clone when PATH is relative,
#                  build/ say) shown read-only at the same place inside
#     --keep=PATH  a folder shown read-write at the same place inside, so
#                  that what the command writes there stays (made when
#                  missing)
# The command runs as root in a copy of this clone (its tracked files and
# the untracked ones git does not ignore, as they are in the work tree) at
# the clone's own path, with a clean environment; nothing of the host's
# builds goes in but what --with and --keep name. The paths a build inside
# writes are therefore the host's paths too; TRELVAND_KEPT_PATHS names the
# kept ones (colon-separated), so that a command can refuse to write what
# would be lost. Exits with the command's exit code.
#
# The roots are kept under /var/cache/trelvand (or TRELVAND_CACHE, as for
# scripts/setup/build_windows_qt.py), each named by the release and a key of what it
# holds: the mmdebstrap line below and, for the full root, the package list
# of `scripts/setup/install_deps.py --list` and of `--list PRESET` for each preset
# built on this release alone (so the list has one home), which is
# installed inside with apt. A change of either makes a new root; a root
# no run holds any more is then removed.
# Every run gets its own overlay over the kept root, thrown away at the end,
# and its own process and mount namespaces, so that nothing it starts
# (servers, buses) outlives it.
set -euo pipefail
usage() {
  echo "usage: scripts/setup/in_debian_root.py [--clean] [--with=PATH]... [--keep=PATH]... RELEASE COMMAND [ARG...]" >&2
  exit 2
}
clean=
shown=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --clean) clean=1 ;;
    --with=?* | --keep=?*) shown+=("$1") ;;
    -*) usage ;;
    *) break ;;
  esac
  shift
done
[[ $# -ge 2 ]] || usage
release=$1
shift
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
cache=${TRELVAND_CACHE:-/var/cache/trelvand}
# The packages of the full root: the host's, and those of each preset
# built on this release alone (its TRELVAND_BUILD_RELEASE; the Windows
# build on trixie), one a line.
full_root_packages() {
  local preset presets
  presets=$(cd "$source_dir" && cmake --list-presets | sed -n 's/^  "\([^"]*\)".*/\1/p')
  {
    "$source_dir/scripts/setup/install_deps.py" --list
    for preset in $presets; do
      if (cd "$source_dir" && cmake --preset "$preset" -N 2>/dev/null) |
          grep -qx "  TRELVAND_BUILD_RELEASE=\"$release\""; then
        "$source_dir/scripts/setup/install_deps.py" --list "$preset"
      fi
    done
  } | awk '!seen[$0]++'
}
# Packages of the cached archives stay for later roots and runs of the
# release; apt removes outdated ones itself.
archives=$cache/debian-$release-archives

if [[ $(id -u) -ne 0 ]]; then
  exec sudo "$0" ${clean:+--clean} "${shown[@]}" "$release" "$@"
fi
{ command -v mmdebstrap && command -v cmake; } >/dev/null || "$source_dir/scripts/setup/install_deps.py" --debian-root

# The mirror: the URI of the host's entry for its own release.
# shellcheck source=/dev/null
host_codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirror=$(awk -v suite="$host_codename" '
  /^$/ { if (deb && uri && has) { print uri; exit } deb = uri = has = 0; next }
  /^Types:/ { deb = / deb( |$)/ }
  /^URIs:/ { uri = $2 }
  /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite) has = 1 }
  END { if (deb && uri && has) print uri }' /etc/apt/sources.list.d/debian.sources | head -n 1)
if [[ -z "$mirror" ]]; then
  echo "in-debian-root: /etc/apt/sources.list.d/debian.sources names no mirror of $host_codename" >&2
  exit 1
fi

# The release's bare root. Testing's Release file may have passed its
# Valid-Until date on a mirror that is a snapshot.
bootstrap=(mmdebstrap --variant=minbase --include=make --skip=cleanup/apt/lists)
case $release in
  testing | unstable | sid | experimental | forky)
    bootstrap+=(--aptopt='Acquire::Check-Valid-Until "false"') ;;
esac
# The release's package archive; the full root knows its sources too (the
# Windows build takes Qt's from there).
archive=("deb $mirror $release main")
[[ -n "$clean" ]] || archive+=("deb-src $mirror $release main")
recipe="${bootstrap[*]} $release"
if [[ -z "$clean" ]]; then
  root_packages=$(full_root_packages)
  recipe+=" with deb-src"$'\n'$root_packages
fi
key=$(sha256sum <<<"$recipe" | cut -c1-16)
kind=$([[ -n "$clean" ]] && echo clean || echo test)
root=$cache/debian-$release-$kind-$key
mkdir -p "$cache" "$archives"

# The steps that run in a process and mount namespace of their own (see
# in_namespace), as functions.

# Mounts what a command inside root $1 needs: its own /proc (of the process
# namespace), the host's /sys and devices, a /dev/shm of its own, the
# host's name servers, and the kept package archives $2.
# shellcheck disable=SC2317  # called through in_namespace
mount_system() {
  local r=$1
  mount -t proc proc "$r/proc"
  mount --rbind /sys "$r/sys"
  mount --rbind /dev "$r/dev"
  mount -t tmpfs -o mode=1777 tmpfs "$r/dev/shm"
  rm -f "$r/etc/resolv.conf"
  touch "$r/etc/resolv.conf"
  mount --bind /etc/resolv.conf "$r/etc/resolv.conf"
  # The certificates the host trusts, for npm (NODE_EXTRA_CA_CERTS): where
  # the host reaches the registry through a proxy with a certificate of its
  # own, the runs inside trust it as the host does. Read-only, beside the
  # root's own store, which its packages keep.
  touch "$r/etc/host-ca-certificates.crt"
  mount --bind /etc/ssl/certs/ca-certificates.crt "$r/etc/host-ca-certificates.crt"
  mount -o remount,bind,ro "$r/etc/host-ca-certificates.crt"
  mkdir -p "$r/var/cache/apt/archives"
  mount --bind "$2" "$r/var/cache/apt/archives"
}

# Installs the packages listed in file $3 into root $1, archives $2.
# shellcheck disable=SC2317  # called through in_namespace
install_inside() {
  mount_system "$1" "$2"
  # shellcheck disable=SC2046  # one package a line
  chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends $(cat "$3")
}

# Runs a command in clone $4 in the overlay of run folder $2 over root $1,
# archives $3, with the $5 paths that follow shown at their places:
# read-only when a path follows "ro", read-write when it follows "rw".
# shellcheck disable=SC2317  # called through in_namespace
run_inside() {
  local root=$1 run=$2 archives=$3 source_dir=$4 count=$5
  shift 5
  local merged=$run/merged
  mount -t overlay overlay \
    -o "lowerdir=$root,upperdir=$run/upper,workdir=$run/work" "$merged"
  mount_system "$merged" "$archives"
  for ((i = 0; i < count; i++)); do
    mount --bind "$2" "$merged$2"
    [[ $1 == rw ]] || mount -o remount,bind,ro "$merged$2"
    shift 2
  done
  # shellcheck disable=SC2016  # expanded by the shell inside
  exec chroot "$merged" /usr/bin/env -i \
    NODE_EXTRA_CA_CERTS=/etc/host-ca-certificates.crt \
    TRELVAND_KEPT_PATHS="${TRELVAND_KEPT_PATHS:-}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
    /bin/sh -c 'cd "$0" && exec "$@"' "$source_dir" "$@"
}

# Runs one of the functions above in a private mount namespace (the mounts
# end with it) and a process namespace of its own (whatever the command
# leaves running ends with it).
in_namespace() {
  unshare --mount --pid --fork --propagation private bash -c \
    "set -euo pipefail; $(declare -f mount_system install_inside run_inside); \"\$@\"" \
    in-debian-root "$@"
}

# Makes the root: the bare release, and unless --clean, every package of
# the list of scripts/setup/install_deps.py installed inside it.
make_root() {
  local work=$root.new
  rm -rf "$work"
  echo "in-debian-root: making $root from $mirror" >&2
  local started=$SECONDS
  "${bootstrap[@]}" "$release" "$work" "${archive[@]}" >&2
  if [[ -z "$clean" ]]; then
    echo "$root_packages" >"$work/tmp/packages"
    in_namespace install_inside "$work" "$archives" "$work/tmp/packages" >&2
    rm "$work/tmp/packages"
  fi
  echo "$recipe" >"$work/.trelvand-root"
  mv "$work" "$root"
  echo "in-debian-root: made $root in $((SECONDS - started)) s" >&2
}

# The root is made once under an exclusive lock; a run holds it shared, so
# that it is not removed while in use.
exec {lock}>"$root.lock"
if [[ ! -f "$root/.trelvand-root" ]]; then
  flock -x "$lock"
  [[ -f "$root/.trelvand-root" ]] || make_root
  # Roots of the same release and kind with another key, unless a run
  # holds one.
  for old in "$cache/debian-$release-$kind-"*.lock; do
    [[ "$old" == "$root.lock" ]] && continue
    old_root=${old%.lock}
    (
      flock -n -x 9 || exit 0
      echo "in-debian-root: removing $old_root, made from another recipe" >&2
      rm -rf "$old_root" "$old_root.new"
      rm -f "$old_root.lock"
    ) 9>"$old"
  done
fi
flock -s "$lock"

# The run's overlay, and the copy of the clone in it.
run=$(mktemp -d /var/tmp/trelvand-debian-root.XXXXXX)
# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() { rm -rf "$run"; }
trap cleanup EXIT
mkdir -p "$run/upper$source_dir" "$run/work" "$run/merged"
git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
  (cd "$source_dir" && tar -c --null -T - --ignore-failed-read 2>/dev/null) |
  tar -x -C "$run/upper$source_dir"
# The paths shown inside, as pairs of ro or rw and the absolute path, each
# with its place made in the copy.
mounts=()
kept=
for option in "${shown[@]}"; do
  path=${option#--*=}
  [[ $path == /* ]] || path=$source_dir/$path
  path=$(realpath -m "$path")
  if [[ $option == --keep=* ]]; then
    mkdir -p "$path"
    mounts+=(rw "$path")
    kept+=${kept:+:}$path
  else
    [[ -e "$path" ]] || { echo "in-debian-root: no $path" >&2; exit 2; }
    mounts+=(ro "$path")
  fi
  if [[ -d "$path" ]]; then
    mkdir -p "$run/upper$path"
  else
    mkdir -p "$(dirname "$run/upper$path")"
    touch "$run/upper$path"
  fi
done

status=0
TRELVAND_KEPT_PATHS=$kept in_namespace run_inside "$root" "$run" "$archives" "$source_dir" "$((${#mounts[@]} / 2))" \
  "${mounts[@]}" "$@" || status=$?
exit "$status"
