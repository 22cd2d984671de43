#!/usr/bin/env bash
# The part of scripts/setup/in_debian_root.py that runs in a private mount
# namespace (the mounts end with it) and a process namespace of its own
# (whatever the command leaves running ends with it): that script starts
# it under `unshare --mount --pid --fork --propagation private`.
#   in_debian_root_mounts.sh install ROOT ARCHIVES PACKAGES_FILE
#     installs the packages of PACKAGES_FILE (one a line) into ROOT with apt,
#     the kept package archives ARCHIVES as its cache
#   in_debian_root_mounts.sh run ROOT RUN ARCHIVES SOURCE_DIR [ro|rw PATH]... -- COMMAND [ARG...]
#     runs COMMAND as root in the copy of the clone at SOURCE_DIR, in the
#     overlay of run folder RUN (its upper, work and merged folders) over
#     ROOT, with a clean environment (TERM and TRELVAND_KEPT_PATHS passed
#     on) and each PATH shown at its place: read-only after "ro",
#     read-write after "rw"; exits with the command's exit code
set -euo pipefail
usage() {
  echo "usage: scripts/setup/in_debian_root_mounts.sh install ROOT ARCHIVES PACKAGES_FILE" >&2
  echo "       scripts/setup/in_debian_root_mounts.sh run ROOT RUN ARCHIVES SOURCE_DIR [ro|rw PATH]... -- COMMAND [ARG...]" >&2
  exit 2
}
# Its mounts would stay on the host outside the namespaces.
if [[ $$ -ne 1 ]]; then
  echo "in_debian_root_mounts.sh: runs only as the first process of the namespaces that scripts/setup/in_debian_root.py starts" >&2
  exit 2
fi

# Mounts what a command inside root $1 needs: its own /proc (of the process
# namespace), the host's /sys and devices, a /dev/shm of its own, the
# host's name servers, and the package archives $2 as apt's cache.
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

case ${1:-} in
  install)
    [[ $# -eq 4 ]] || usage
    mount_system "$2" "$3"
    # shellcheck disable=SC2046  # one package a line
    chroot "$2" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
      DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -q --no-install-recommends $(cat "$4")
    ;;
  run)
    [[ $# -ge 5 ]] || usage
    root=$2 run=$3 archives=$4 source_dir=$5
    shift 5
    merged=$run/merged
    mount -t overlay overlay \
      -o "lowerdir=$root,upperdir=$run/upper,workdir=$run/work" "$merged"
    # The kept archives are read through an overlay of the run's own: apt
    # locks its cache for as long as it installs, and runs side by side
    # (a root being made beside a run that installs packages) would fail
    # at once on one shared lock. What a run downloads goes with it.
    mkdir "$run/archives" "$run/archives-upper" "$run/archives-work"
    mount -t overlay overlay \
      -o "lowerdir=$archives,upperdir=$run/archives-upper,workdir=$run/archives-work" \
      "$run/archives"
    mount_system "$merged" "$run/archives"
    while [[ ${1:-} != -- ]]; do
      [[ $# -ge 2 && ( $1 == ro || $1 == rw ) ]] || usage
      mount --bind "$2" "$merged$2"
      [[ $1 == rw ]] || mount -o remount,bind,ro "$merged$2"
      shift 2
    done
    shift
    [[ $# -ge 1 ]] || usage
    # The shell inside is the namespace's first process, and stays so
    # rather than giving its place to the command: the first process
    # inherits every orphan (a Wine server that a check starts, say), and a
    # shell reaps them as it waits, where a command that is no init leaves
    # them as zombies that whoever waits for them waits on. What the
    # command leaves running ends with the namespace.
    # shellcheck disable=SC2016  # expanded by the shell inside
    exec chroot "$merged" /usr/bin/env -i \
      NODE_EXTRA_CA_CERTS=/etc/host-ca-certificates.crt \
      TRELVAND_KEPT_PATHS="${TRELVAND_KEPT_PATHS:-}" \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
      /bin/sh -c 'cd "$0" && "$@"; exit "$?"' "$source_dir" "$@"
    ;;
  *) usage ;;
esac
