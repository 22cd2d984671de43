#!/usr/bin/env bash
# Makes the release into build/dist: every release file (the Debian
# packages for amd64, arm64 and armhf, the Windows installer, MSI and zip,
# the web page's zip), a bill of materials for each (FILE.cdx.json,
# CycloneDX 1.5: scripts/release/make_sbom.py), each bill checked as it is
# made, with CycloneDX's validator and against its package
# (make_sbom.py --check: tests/release/check_sbom.py), and SHA256SUMS over
# all of them, in the form `sha256sum -c` reads; then checks the folder as
# a user would: sha256sum -c. With RELEASE_URL (the address the files are put at,
# https://HOST/PATH/), also winget's manifests of the Windows files, in
# build/dist/winget (scripts/release/winget_manifests.py), checked against
# winget's schemas.
#   scripts/release/make_release.sh [PRESET...]
# PRESET is a build of packages: release (amd64), aarch64, armhf, windows,
# web (all five by default: project.py's RELEASE_PRESETS); each is set up
# and built by its make verb (make package, make package-aarch64, ...) in
# its build folder
# (scripts/lib/project.py build-dir: build/PRESET, build/wasm for web), and each
# bill made and checked where its preset is built
# (scripts/setup/on_build_release.py: the Windows and web ones on Debian 13,
# whose packages those builds took).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
cd "$source_dir"
mapfile -t release_presets < <(scripts/lib/project.py release-presets)
presets=("$@")
[[ ${#presets[@]} -gt 0 ]] || presets=("${release_presets[@]}")
dist=$source_dir/build/dist

rm -rf "$dist"
mkdir -p "$dist"
declare -A built_by=() build_dir=()
for preset in "${presets[@]}"; do
  if [[ " ${release_presets[*]} " != *" $preset "* ]]; then
    echo "make_release.sh: unknown preset '$preset' (${release_presets[*]})" >&2
    exit 2
  fi
  # Each preset's packages by its make verb: package for the host's own
  # (release), package-PRESET for the others.
  verb=package-$preset
  [[ $preset != release ]] || verb=package
  build_dir[$preset]=$(scripts/lib/project.py build-dir "$preset")
  echo "make_release.sh: building $preset" >&2
  make "$verb" >"build/release-$preset.log" 2>&1 || {
    tail -30 "build/release-$preset.log" >&2
    exit 1
  }
  while read -r package; do
    cp "$package" "$dist/"
    built_by[$(basename "$package")]=$preset
  done < <(cat "${build_dir[$preset]}"/packages-*.txt)
done

cd "$dist"
mapfile -t packages < <(printf '%s\n' "${!built_by[@]}" | LC_ALL=C sort)
failures=0
for package in "${packages[@]}"; do
  "$source_dir/scripts/setup/on_build_release.py" "${built_by[$package]}" \
    "$source_dir/scripts/release/make_sbom.py" --check \
    "$dist/$package" "${build_dir[${built_by[$package]}]}" "$dist/$package.cdx.json" ||
    failures=$((failures + 1))
done
# winget's manifests of the Windows files, for the address that RELEASE_URL
# names (made and checked where the Windows files are built).
if [[ -n ${build_dir[windows]:-} ]]; then
  if [[ -n ${RELEASE_URL:-} ]]; then
    "$source_dir/scripts/setup/on_build_release.py" windows \
      "$source_dir/scripts/release/winget_manifests.py" --check \
      "$RELEASE_URL" "$dist" "${build_dir[windows]}" || failures=$((failures + 1))
  else
    echo "make_release.sh: no RELEASE_URL given, so no winget manifests written" \
      "(make release RELEASE_URL=https://HOST/PATH/)"
  fi
fi
# shellcheck disable=SC2046  # the file names hold no blanks
sha256sum $(printf '%s\n' "${packages[@]}" "${packages[@]/%/.cdx.json}" | LC_ALL=C sort) >SHA256SUMS

echo "== sha256sum -c SHA256SUMS"
sha256sum -c SHA256SUMS
if [[ $failures -ne 0 ]]; then
  echo "make_release.sh: $failures bill(s) of materials or manifests failed their checks" >&2
  exit 1
fi
echo "make_release.sh: ${#packages[@]} release file(s), their bills of materials and SHA256SUMS in build/dist"
