#!/bin/sh
# The project's setup and checks are Python scripts (#!/usr/bin/python3),
# and a bare Debian (a container image, debootstrap's minbase) has no
# Python: installs Debian's python3 with apt, the way
# scripts/setup/install_deps.py installs the rest, when it is missing, then
# runs the command given, if any.
#
#   scripts/setup/need_python3.sh [COMMAND [ARG...]]
#
# Without root and without sudo it says in one line what to do, and exits
# with 1. Plain POSIX sh: it runs before anything else is there.
set -eu

if [ ! -x /usr/bin/python3 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    sudo=
  elif command -v sudo >/dev/null 2>&1; then
    sudo=sudo
  else
    echo "need_python3.sh: the setup is written in Python: install Debian's python3 as root (apt-get install python3), or run this command as root" >&2
    exit 1
  fi
  echo "need_python3.sh: installing python3" >&2
  # Waits for another apt or dpkg run instead of failing at once; reads
  # the package lists first when they do not know python3 yet (a container
  # image comes without them).
  apt() {
    $sudo env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout=600 "$@"
  }
  if ! apt install -y -q --no-install-recommends python3 >&2; then
    apt update -q >&2
    apt install -y -q --no-install-recommends python3 >&2
  fi
fi
if [ $# -gt 0 ]; then
  exec "$@"
fi
