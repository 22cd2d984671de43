#!/usr/bin/env bash
# Builds the release files twice and compares them byte for byte: each
# build from a clean clone of the committed sources in a folder of its own,
# one after the other, the second with another umask (077 against 022),
# time zone (UTC+14 against UTC) and locale (German against C.UTF-8), and
# without the compiler cache, so that every object is compiled twice. Names
# every release file that differs and, for a Debian package or a zip, every
# file in it whose bytes, mode or time differ (diffoscope A B shows why).
#   scripts/release/check_reproducible.py [PRESET...]
# PRESET is the build of the packages: release (the amd64 Debian package,
# the default), aarch64 (arm64), armhf, windows (the installer and the
# zip), web (the web page's zip). Each is set up as its make verb sets it
# up (scripts/setup/install_deps.py PRESET); a preset built on another Debian
# release alone (windows, web) is checked there, by this script run in a
# root of that release (scripts/setup/on_build_release.py). JOBS (default 4) builds
# in parallel; KEEP=1 keeps the folders of both builds.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${JOBS:-4}
presets=("$@")
[[ ${#presets[@]} -gt 0 ]] || presets=(release)
for preset in "${presets[@]}"; do
  case $preset in
    release | aarch64 | armhf | windows | web) ;;
    *) echo "check-reproducible: unknown preset '$preset' (release, aarch64, armhf, windows, web)" >&2
       exit 2 ;;
  esac
done

# The presets built on another release, each checked there.
here=()
elsewhere_failures=0
for preset in "${presets[@]}"; do
  if "$source_dir/scripts/setup/on_build_release.py" --here "$preset"; then
    here+=("$preset")
  else
    "$source_dir/scripts/setup/on_build_release.py" "$preset" "$source_dir/scripts/release/check_reproducible.py" \
      "$preset" || elsewhere_failures=$((elsewhere_failures + 1))
  fi
done
[[ ${#here[@]} -gt 0 ]] || exit $((elsewhere_failures > 0))
presets=("${here[@]}")

if [[ -n "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ]]; then
  echo "check-reproducible: note: the builds are of the last commit; changes not committed are left out" >&2
fi

work=$(mktemp -d /tmp/trelvand-reproducible.XXXXXX)
# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() { [[ -n "${KEEP:-}" ]] || rm -rf "$work"; }
trap cleanup EXIT
start=$(date +%s)

# The set-up of the cross builds, in the source tree; the clones link to
# the target's Qt files that it keeps in build/.
for preset in "${presets[@]}"; do
  "$source_dir/scripts/setup/install_deps.py" "$preset"
done

# A German locale for the second build, made in a folder of its own.
locales=$work/locales
mkdir -p "$locales"
localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8"

# build NAME FOLDER: clones into FOLDER and builds every preset's packages
# into $work/NAME.
build() {
  local name=$1 clone=$2 preset qt log
  mkdir -p "$(dirname "$clone")" "$work/$name"
  git clone --quiet --no-hardlinks "$source_dir" "$clone"
  for qt in "$source_dir"/build/qt-*; do
    [[ -e "$qt" ]] || continue
    mkdir -p "$clone/build"
    ln -sfn "$(realpath "$qt")" "$clone/build/$(basename "$qt")"
  done
  for preset in "${presets[@]}"; do
    log=$work/$name-$preset.log
    echo "check-reproducible: build $name of $preset in $clone" >&2
    # The tests and benchmarks are no part of a package.
    if ! (cd "$clone" &&
          cmake --preset "$preset" -DTRELVAND_BUILD_TESTS=OFF -DTRELVAND_BUILD_BENCH=OFF &&
          cmake --build --preset "$preset" -j "$jobs" &&
          # The usual umask for the files that cpack writes itself, as make
          # package runs it.
          (umask 022 && cpack --preset "$preset") &&
          cat "$(scripts/lib/project.py build-dir "$preset")"/packages-*.txt |
            xargs cp -t "$work/$name") >"$log" 2>&1; then
      tail -30 "$log" >&2
      echo "check-reproducible: build $name of $preset failed (log: $log)" >&2
      return 1
    fi
  done
}

# (Debian's build flags name the build folder, which therefore holds no
# blank.) Each build's environment is its subshell's alone.
# shellcheck disable=SC2030,SC2031
(
  umask 022
  export TZ=UTC LC_ALL=C.UTF-8 CCACHE_DISABLE=1
  build one "$work/first/trelvand"
) || { KEEP=1; exit 1; }
# shellcheck disable=SC2031
(
  umask 077
  export LOCPATH=$locales
  export TZ=Pacific/Kiritimati LC_ALL=de_DE.UTF-8 LANGUAGE=de CCACHE_DISABLE=1
  build two "$work/second-build/somewhere-else/t"
) || { KEEP=1; exit 1; }

failures=0
# The files of a package, one a line: name, mode, time, size and SHA-256.
listing() {
  local root=$1
  # (dpkg-deb makes the folder DEBIAN of the control files itself.)
  (cd "$root" && find . -mindepth 1 ! -path ./DEBIAN -printf '%p %M %TY-%Tm-%Td %TT %s ' \
       -exec sh -c '[ -f "$1" ] && ! [ -L "$1" ] && sha256sum < "$1" | cut -c1-64 || echo -' _ {} \; |
     LC_ALL=C sort)
}
unpack() {
  local package=$1 into=$2
  mkdir -p "$into"
  case $package in
    *.deb) dpkg-deb -R "$package" "$into" ;;
    *.zip) (cd "$into" && TZ=UTC unzip -q "$package") ;;
    *) return 1 ;;
  esac
}
mapfile -t packages < <(cd "$work/one" && ls)
for package in "${packages[@]}"; do
  if [[ ! -f "$work/two/$package" ]]; then
    echo "DIFFERS  $package: made by the first build only"
    failures=$((failures + 1))
  elif cmp -s "$work/one/$package" "$work/two/$package"; then
    echo "same     $package  $(sha256sum <"$work/one/$package" | cut -c1-64)"
  else
    echo "DIFFERS  $package"
    failures=$((failures + 1))
    if unpack "$work/one/$package" "$work/unpacked/one/$package" &&
        unpack "$work/two/$package" "$work/unpacked/two/$package"; then
      diff <(listing "$work/unpacked/one/$package") <(listing "$work/unpacked/two/$package") |
        sed -n 's/^< /         first:  /p; s/^> /         second: /p' || true
    fi
    KEEP=1
  fi
done
for package in $(cd "$work/two" && ls); do
  if [[ ! -f "$work/one/$package" ]]; then
    echo "DIFFERS  $package: made by the second build only"
    failures=$((failures + 1))
  fi
done

echo "check-reproducible: two builds of ${presets[*]} in $(( $(date +%s) - start )) s"
if [[ $failures -ne 0 ]]; then
  echo "check-reproducible: $failures release file(s) differ; both builds are kept in $work" \
    "(diffoscope $work/one/FILE $work/two/FILE shows how)" >&2
  exit 1
fi
echo "check-reproducible: all ${#packages[@]} release file(s) are the same"
[[ $elsewhere_failures -eq 0 ]] || exit 1
