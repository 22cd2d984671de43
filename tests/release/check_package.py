#!/usr/bin/env bash
# Checks a Trelvand Debian package as a user's system would see it:
# lintian (no error, no warning), the command trelvand as a link to the
# program file and that file's architecture, the desktop entry
# (desktop-file-validate), the AppStream metainfo (appstreamcli, pedantic,
# no network), that entry, metainfo, icon and version fit together; that
# every binary carries Debian's hardening (tests/release/check_hardening.py); then,
# with BUILD_DIR, its bill of materials (scripts/release/make_sbom.py, checked by
# tests/release/check_sbom.py) and the end-to-end window test of the program extracted from
# the package, started by its command, with the package's icons and desktop
# entry (through qemu-user for an arm64 or armhf package).
#   tests/release/check_package.py [--install] PACKAGE.deb [BUILD_DIR]
# --install, for a system made to be thrown away (a root of
# scripts/setup/in_debian_root.py): installs the package with apt first, from
# nothing but the release's own packages, then what the checks need
# (scripts/setup/install_deps.py --check-package); the end-to-end test then runs the
# installed program, with the installed icons and desktop entry.
set -euo pipefail
install=
if [[ "${1:-}" == --install ]]; then install=1; shift; fi
if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: tests/release/check_package.py [--install] PACKAGE.deb [BUILD_DIR]" >&2
  exit 2
fi
deb=$(realpath "$1")
build=${2:+$(realpath "$2")}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

root=$(mktemp -d /tmp/trelvand-package.XXXXXX)
# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() { rm -rf "$root" "$root.cdx.json"; }
trap cleanup EXIT

failures=0
step() { echo "== $*"; }
fail() {
  echo "FAIL  $*"
  failures=$((failures + 1))
}

arch=$(dpkg-deb -f "$deb" Architecture)
version=$(dpkg-deb -f "$deb" Version)
step "$(basename "$deb"): trelvand $version for $arch"

if [[ -n "$install" ]]; then
  # shellcheck source=/dev/null
  release=$(. /etc/os-release && echo "$PRETTY_NAME")
  step "installing it with apt on $release"
  export DEBIAN_FRONTEND=noninteractive
  # What apt installs beside it, the libraries the package depends on, shows
  # in its report.
  if ! apt-get install -y -q --no-install-recommends "$deb"; then
    echo "check-package: apt could not install $(basename "$deb") on $release" >&2
    exit 1
  fi
  # The installed files are the package's.
  dpkg --verify "$(dpkg-deb -f "$deb" Package)" || fail "dpkg --verify: installed files differ from the package's"
  "$source_dir/scripts/setup/install_deps.py" --check-package
fi

step lintian
# Info tags are shown too; errors and warnings fail the check. Lintian of
# Debian 13 and later runs appstreamcli validate-tree, which warns that the
# metainfo names no homepage, with no way to tell it why (see the metainfo
# check below, which runs appstreamcli itself): where lintian knows its tag
# for that run, the metainfo check alone answers for it. (A lintian
# override in the package would be an unknown tag to Debian 12's lintian.)
lintian_options=(--info --pedantic --fail-on "error,warning")
if lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1; then
  lintian_options+=(--suppress-tags appstream-metadata-validation-failed)
fi
if ! lintian "${lintian_options[@]}" "$deb" 2> >(grep -v 'running with root privileges' >&2); then
  fail "lintian reports errors or warnings"
fi

dpkg-deb -x "$deb" "$root"
# The command, a link to the program file in the program's own directory.
command=$root/usr/bin/trelvand
program=$(realpath "$command")

step "command and program file"
echo "usr/bin/trelvand -> $(readlink "$command" || echo "(no link)")"
[[ -L "$command" && -f "$program" ]] || fail "usr/bin/trelvand is no link to a program file"
# The program file is built for the package's architecture: the same ELF
# class, data encoding and machine as the build's own program, when the
# build is given.
elf_kind() { readelf -h "$1" | sed -n 's/^ *\(Class\|Data\|Machine\|Flags\): *//p' | paste -sd' '; }
if [[ -n "$build" ]]; then
  packaged=$(elf_kind "$program") built=$(elf_kind "$build/src/app/Trelvand")
  echo "${program#"$root"}: $packaged"
  [[ -n "$packaged" && "$packaged" == "$built" ]] ||
    fail "${program#"$root"} is not built as the $arch build's program ($built)"
fi
# A cross build's programs run through the build's emulator (qemu-user).
emulator=()
if [[ -n "$build" ]]; then
  IFS=';' read -ra emulator < <(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$build/CMakeCache.txt") || true
fi

# The hardening that the building system's dpkg-buildflags asks for (a
# system of a later release, which installs the package, asks for more: it
# is checked where the package is built).
if [[ -z "$install" ]]; then
  step "hardening of every program and library"
  "$source_dir/tests/release/check_hardening.py" --deb-arch "$arch" "$root" ||
    fail "a binary of the package lacks the hardening of Debian's packages"
fi

step "desktop entry and metainfo"
shopt -s nullglob
entries=("$root"/usr/share/applications/*.desktop)
metainfos=("$root"/usr/share/metainfo/*.metainfo.xml)
if [[ ${#entries[@]} -ne 1 || ${#metainfos[@]} -ne 1 ]]; then
  fail "expected one desktop entry and one metainfo file, found ${#entries[@]} and ${#metainfos[@]}"
else
  entry=${entries[0]}
  metainfo=${metainfos[0]}
  desktop-file-validate "$entry" || fail "desktop-file-validate reports problems"
  # Trelvand has no web page, and its metainfo names no made-up one:
  # appstream 1.0's warning url-homepage-missing counts as a note (0.16 has
  # no such tag, and refuses to override one it does not know). Every other
  # warning fails the check.
  appstream_version=$(appstreamcli --version | sed -n 's/^AppStream version: //p')
  appstream_options=(--pedantic --no-net --explain)
  if dpkg --compare-versions "$appstream_version" ge 1.0; then
    appstream_options+=(--override=url-homepage-missing=info)
  fi
  # The metainfo alone, and as part of the installed tree (with the
  # desktop entry it launches).
  for how in validate validate-tree; do
    target=$metainfo
    [[ $how == validate-tree ]] && target=$root
    report=$(appstreamcli "$how" "${appstream_options[@]}" "$target" 2>&1) || true
    echo "appstreamcli $how: $report"
    if grep -Eq '^[EW]: ' <<<"$report" || ! grep -q 'Validation was successful' <<<"$report"; then
      fail "appstreamcli $how reports errors or warnings"
    fi
  done
  # One id everywhere: the metainfo's id, its launchable, the entry's file
  # name and its icon; the metainfo's release is the package's version.
  id=$(basename "$metainfo" .metainfo.xml)
  [[ "$(basename "$entry")" == "$id.desktop" ]] || fail "desktop entry $(basename "$entry") is not named $id.desktop"
  grep -q "<id>$id</id>" "$metainfo" || fail "metainfo id is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "metainfo does not launch $id.desktop"
  grep -qx "Icon=$id" "$entry" || fail "desktop entry's icon is not $id"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"
  grep -qx "Exec=trelvand" "$entry" || fail "desktop entry does not start trelvand"

  step icons
  # Every size of the icon theme (assets/icon-sizes).
  read -ra theme_sizes < <(sed -n 's/^theme //p' "$source_dir/assets/icon-sizes") || true
  [[ ${#theme_sizes[@]} -gt 0 ]] || fail "no theme sizes in assets/icon-sizes"
  for size in "${theme_sizes[@]}"; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    if [[ ! -f "$icon" ]]; then
      fail "no ${size}x${size} icon"
      continue
    fi
    info=$(file -b "$icon")
    [[ "$info" == "PNG image data, $size x $size,"* ]] || fail "$icon: $info"
  done
fi

if [[ -n "$build" ]]; then
  # The bill of materials of the package built here (the host's check; a
  # system of another release that installs it has the same package).
  if [[ -z "$install" ]]; then
    step "bill of materials"
    # shellcheck disable=SC2015  # either failing is the step's failure
    "$source_dir/scripts/release/make_sbom.py" "$deb" "$build" "$root.cdx.json" &&
      "$source_dir/tests/release/check_sbom.py" "$deb" "$root.cdx.json" ||
      fail "the package's bill of materials is missing or wrong"
  fi

  # The installed program, or the one extracted from the package.
  tree=$root what=extracted
  [[ -z "$install" ]] || tree='' what=installed
  step "end-to-end window test of the $what program"
  # With the accessibility tree, as in the build's own end-to-end test.
  options=(--accessibility)
  for word in "${emulator[@]}"; do options+=("--emulator=$word"); done
  (cd "$root" && "$source_dir/scripts/runners/with_x_server.sh" /usr/bin/python3 \
      "$source_dir/tests/e2e/window_test.py" "${options[@]}" \
      "--icons=$tree/usr/share/icons/hicolor" \
      "--desktop-entry=${entry:+$tree${entry#"$root"}}" \
      "$tree/usr/bin/trelvand" "$build/tests/e2e/dump_background_picture") ||
    fail "the end-to-end window test failed on the $what program"
fi

if [[ $failures -ne 0 ]]; then
  echo "check-package: $failures check(s) failed for $(basename "$deb")" >&2
  exit 1
fi
echo "check-package: $(basename "$deb") passed"
