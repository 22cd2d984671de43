#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Trelvand
# with a configure preset of CMakePresets.json needs. Idempotent and
# non-interactive; does nothing but a quick check when everything is
# already there. Uses sudo when not run as root.
#   scripts/setup/install_deps.py            the host's build, tests and tools (the
#                                   presets release, asan and fuzz)
#   scripts/setup/install_deps.py run        only what building and running the
#                                   program needs (make run)
#   scripts/setup/install_deps.py PRESET     and, for a cross preset, what its target
#                                   needs: the target's GNU triple is the
#                                   preset's TRELVAND_TARGET, its Debian
#                                   architecture what dpkg-architecture says
#                                   of the triple, and its packages come from
#                                   the table of its kind below (a Linux
#                                   target with the window, one with the
#                                   numeric core alone, Windows, the web
#                                   page)
#   scripts/setup/install_deps.py --check-package
#                                   only what checking a package built
#                                   elsewhere needs: its checks and the
#                                   end-to-end runs, no compiler and no Qt
#                                   development files
#   scripts/setup/install_deps.py --format-check
#                                   only Debian 12's clang-format, the
#                                   reference of the sources' layout
#   scripts/setup/install_deps.py --lint     only the checkers of the scripts
#                                   (shellcheck, pyflakes)
#   scripts/setup/install_deps.py --debian-root
#                                   only mmdebstrap, which makes the other
#                                   Debian releases' roots of
#                                   scripts/setup/in_debian_root.py, and CMake, which
#                                   reads the presets for their package list
#   scripts/setup/install_deps.py --list [OPTION | PRESET]
#                                   prints the host packages of that list
#                                   and those of the preset's target, one a
#                                   line, and installs nothing (the key of
#                                   a root made with them)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
usage() {
  echo "usage: $0 [--list] [PRESET | --check-package | --format-check | --lint | --debian-root]" >&2
  exit 2
}
list_only=
if [[ "${1:-}" == --list ]]; then list_only=1; shift; fi
[[ $# -le 1 ]] || usage
preset=release
only=
case "${1:-}" in
  "") ;;
  --check-package | --format-check | --lint | --debian-root) only=${1#--} ;;
  -*) usage ;;
  *) preset=$1 ;;
esac

run_packages=(
  # building the program: the icon set is made by a Python script, which
  # reads and writes the images with Pillow
  cmake ninja-build g++ make pkg-config python3 python3-pil
  # the window: Qt (with its X11 platform plugin), and the fonts that its
  # layout is measured in
  qt6-base-dev libxkbcommon-dev libgl-dev fonts-dejavu-core
  # the release's version and date, read from the changelog
  dpkg-dev
)
check_packages=(
  # end-to-end runs in a real X server, which compare the window with
  # pictures read by Pillow
  python3 python3-pil xvfb xauth xdotool xclip x11-utils x11-apps wmctrl
  openbox imagemagick
  # the window under other desktops: a dark Qt scheme, Wayland, a screen
  # reader's view through the accessibility bus
  qt6ct qt6-wayland weston at-spi2-core dbus-x11 python3-pyatspi
  # the Debian package's checks (readelf of binutils reads the program's
  # ELF kind, hardening-check of devscripts each binary's hardening marks)
  file binutils lintian desktop-file-utils appstream devscripts
)
packages=(
  "${run_packages[@]}"
  # the numeric core's tests, benchmarks and fuzzer; the fuzzer's run-time
  # library of the release's default clang (the name of every release)
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev
  "${check_packages[@]}"
  # the Debian package
  fakeroot
  # the reproducibility check: it builds clones of the repository, the
  # second with a German locale made from the locales' sources
  git locales
  # the validator of the bills of materials runs on Node.js (its npm
  # packages below)
  nodejs
  # faster rebuilds (used when present)
  ccache
)
# The layout of the C++ sources (make format-check): Debian 12's
# clang-format is the reference, since its output differs between releases.
format_packages=(clang-format-14)
# The checkers of the shell scripts and the Python files (make lint).
lint_packages=(shellcheck python3-pyflakes git)

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Waits for another apt or dpkg run instead of failing at once.
apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600)

# The packages of the list given that are not installed: a name without an
# architecture means the host's (or an architecture-independent package),
# even when the same package is installed for another architecture too.
missing_of() {
  local p native
  local -A installed=()
  native=$(dpkg --print-architecture)
  while read -r p; do installed[$p]=1; done < <(
    dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture}\n' |
      sed -n 's/^ii  *//p')
  for p in "$@"; do
    case "$p" in
      *:*) [[ -n "${installed[$p]:-}" ]] || echo "$p" ;;
      *) [[ -n "${installed[$p:$native]:-}${installed[$p:all]:-}" ]] || echo "$p" ;;
    esac
  done
}

# Installs the packages given; reads the package lists first when they do
# not know them yet.
install() {
  [[ $# -eq 0 ]] && return 0
  echo "install-deps: installing $*" >&2
  if ! "${apt[@]}" install -y -q --no-install-recommends "$@"; then
    "${apt[@]}" update -q
    "${apt[@]}" install -y -q --no-install-recommends "$@"
  fi
}

case $only in
  check-package) packages=("${check_packages[@]}") ;;
  format-check) packages=("${format_packages[@]}") ;;
  lint) packages=("${lint_packages[@]}") ;;
  debian-root) packages=(mmdebstrap cmake) ;;
  *) [[ $preset != run ]] || packages=("${run_packages[@]}") ;;
esac

# The host's packages first: CMake reads the preset, dpkg-architecture its
# target.
if [[ -z "$list_only" ]]; then
  mapfile -t missing < <(missing_of "${packages[@]}")
  install "${missing[@]}"
fi

# What the preset builds, as CMake reads it (its view mode prints the
# preset's variables, then stops at the build tree it has not made).
preset_variable() {
  # shellcheck disable=SC2015  # the view mode's own failure is expected
  (cd "$source_dir" && cmake --preset "$preset" -N 2>/dev/null || true) |
    sed -n "s/^  $1\(:[A-Z]*\)\?=\"\(.*\)\"\$/\2/p"
}
triple=
if [[ -z "$only" && -n "${1:-}" ]]; then
  if ! command -v cmake >/dev/null; then
    echo "install-deps: cmake reads the presets, and it is not installed" >&2
    exit 1
  fi
  if ! (cd "$source_dir" && cmake --list-presets 2>/dev/null) | grep -q "^  \"$preset\""; then
    echo "install-deps: no configure preset '$preset' in CMakePresets.json" >&2
    exit 2
  fi
  triple=$(preset_variable TRELVAND_TARGET)
  # A preset built on one Debian release alone is set up there.
  if [[ -z "$list_only" ]] && ! "$source_dir/scripts/setup/on_build_release.py" --here "$preset"; then
    echo "install-deps: the preset $preset is built on Debian" \
      "$(preset_variable TRELVAND_BUILD_RELEASE) alone; scripts/setup/on_build_release.py" \
      "$preset COMMAND runs a command there" >&2
    exit 2
  fi
fi
target_packages=()
if [[ $triple == *-mingw32 ]]; then
  kind=windows
elif [[ $triple == *-emscripten ]]; then
  kind=web
elif [[ -n $triple && $(preset_variable TRELVAND_BUILD_UI) == OFF ]]; then
  kind=linux-core
elif [[ -n $triple ]]; then
  kind=linux
  arch=$(dpkg-architecture -t "$triple" -q DEB_HOST_ARCH 2>/dev/null)
fi

# The packages of each kind of target.
case ${kind:-} in
  windows)
    # MinGW-w64 (posix threads), Wine, NSIS and unzip for the installer and
    # zip; GoogleTest's sources, dpkg-source and the fonts that ship with
    # the program come with the host's packages above.
    target_packages=("g++-mingw-w64-${triple%%-*}-posix" wine64 nsis unzip)
    target_packages=("${target_packages[@]//_/-}") ;;
  web)
    # emscripten, and node for its tests; the page's end-to-end test drives
    # Debian's Chromium and Firefox ESR through puppeteer-core (npm); its
    # fonts are subset and packed as WOFF2 by fontTools with Brotli.
    target_packages=(emscripten nodejs npm chromium firefox-esr
      python3-fonttools python3-brotli) ;;
  linux-core)
    # The numeric core alone, linked statically; qemu-user for hosts that
    # do not run the target's programs (GoogleTest from the host's sources).
    target_packages=("g++-$triple" qemu-user) ;;
  linux)
    target_packages=(
      "g++-$triple" qemu-user
      "libc6:$arch" "libstdc++6:$arch"
      "libqt6core6:$arch" "libqt6gui6:$arch" "libqt6widgets6:$arch" "libqt6test6:$arch"
      "qt6-qpa-plugins:$arch" "libxkbcommon-dev:$arch" "libgl-dev:$arch"
      "libgtest-dev:$arch" "libgmock-dev:$arch" "libbenchmark-dev:$arch"
    ) ;;
esac
if [[ -n "$list_only" ]]; then
  printf '%s\n' "${packages[@]}" "${target_packages[@]}" | awk '!seen[$0]++'
  exit 0
fi

# The validator of the bills of materials (make release, the package
# checks): CycloneDX's JavaScript library with the JSON Schema validator it
# takes, from the npm registry as tests/release/package-lock.json pins
# them, into tests/release/node_modules. npm, needed only to install them,
# comes with the machine's Node.js, or as Debian's package where that has
# none (Debian 13).
npm_dir="$source_dir/tests/release"
if [[ -z "$only" && $preset != run && -f "$npm_dir/package-lock.json" ]] &&
   [[ ! -f "$npm_dir/node_modules/.package-lock.json" ||
      "$npm_dir/package-lock.json" -nt "$npm_dir/node_modules/.package-lock.json" ]]; then
  command -v npm >/dev/null || install npm
  echo "install-deps: installing the npm packages of tests/release" >&2
  (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error >&2)
fi
# The host's own presets (release, asan, fuzz) need nothing more.
[[ -n $triple ]] || exit 0

if [[ $kind == linux ]] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
  echo "install-deps: adding the $arch architecture" >&2
  "${sudo[@]}" dpkg --add-architecture "$arch"
  "${apt[@]}" update -q
elif [[ $kind == linux ]] && ! compgen -G "/var/lib/apt/lists/*_binary-${arch}_Packages*" >/dev/null; then
  "${apt[@]}" update -q
fi
mapfile -t missing < <(missing_of "${target_packages[@]}")
install "${missing[@]}"

if [[ $kind == windows ]]; then
  # Qt for Windows is built from Debian's source of the release's Qt, and
  # its bill of materials reads that source: unless apt knows the sources
  # already, a deb-src entry for each deb entry of the system's, in the
  # system's format.
  # shellcheck disable=SC2016  # apt's own placeholder, not the shell's
  if ! apt-get indextargets --format '$(IDENTIFIER)' | grep -qx Sources; then
    echo "install-deps: adding a deb-src entry for Debian's sources" >&2
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
      sed -n '/^Types: deb$/,/^$/{s/^Types: deb$/Types: deb-src/;p}' \
        /etc/apt/sources.list.d/debian.sources |
        "${sudo[@]}" tee /etc/apt/sources.list.d/trelvand-source.sources >/dev/null
    else
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
        "${sudo[@]}" tee /etc/apt/sources.list.d/trelvand-source.list >/dev/null
    fi
    "${apt[@]}" update -q
  fi
  "$source_dir/scripts/setup/build_windows_qt.py" >/dev/null
fi
[[ $kind == linux ]] || exit 0

# Qt's development package of the target's architecture does not install
# beside the host's, so its headers and CMake files are unpacked into
# build/qt-TRIPLE instead, with links to the installed Qt libraries of that
# architecture where its CMake files expect them.
qt_root="$source_dir/build/qt-$triple"
qt_version=$(dpkg-query -W -f='${Version}' "libqt6core6:$arch")
# What the directory holds, as its .version file records it.
contents="qt6-base-dev qmake6 qt6ct $qt_version"
if [[ "$(cat "$qt_root/.version" 2>/dev/null || true)" != "$contents" ]]; then
  echo "install-deps: unpacking the $arch Qt $qt_version package files" \
    "into $qt_root" >&2
  mkdir -p "$(dirname "$qt_root")"
  work=$(mktemp -d "$qt_root.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  # qmake6 brings the mkspecs that Qt's CMake files name as include paths;
  # qt6ct the theme plugin for the end-to-end run under a dark scheme (its
  # program cannot be installed beside the host's either).
  (cd "$work" && apt-get -q -o APT::Sandbox::User="$(id -un)" download \
    "qt6-base-dev:$arch=$qt_version" "qmake6:$arch=$qt_version" \
    "qt6ct:$arch" >/dev/null)
  for deb in "$work"/*.deb; do
    dpkg-deb -x "$deb" "$work/root"
  done
  for lib in /usr/lib/"$triple"/libQt6*.so.6*; do
    ln -sf "$lib" "$work/root/usr/lib/$triple/"
  done
  echo "$contents" >"$work/root/.version"
  rm -rf "$qt_root"
  mv "$work/root" "$qt_root"
fi
