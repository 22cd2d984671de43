#!/usr/bin/env bash
# Checks that every program and library given, or found in a folder given,
# carries the hardening that its platform's packages carry, and fails
# naming each file that lacks any of it.
#   Linux (ELF), read by hardening-check (devscripts): each feature that
#     dpkg-buildflags turns on with hardening=+all for the package's
#     architecture and that a binary shows: PIE, the stack protector,
#     fortified libc calls, RELRO and BIND_NOW (and, where dpkg turns on
#     branch protection for amd64, the CET marks).
#   Windows (PE), read by objdump: ASLR with 64-bit addresses
#     (DYNAMIC_BASE, HIGH_ENTROPY_VA) and DEP (NX_COMPAT); and the program
#     Trelvand.exe restricts where DLLs are loaded from
#     (SetDefaultDllDirectories among its imports).
#   tests/release/check_hardening.py [--deb-arch ARCH] FILE_OR_FOLDER...
# ARCH (amd64, arm64, armhf) is the Debian architecture of the ELF files;
# the host's by default.
set -euo pipefail
deb_arch=$(dpkg --print-architecture)
if [[ "${1:-}" == "--deb-arch" ]]; then
  deb_arch=$2
  shift 2
fi
if [[ $# -eq 0 ]]; then
  echo "usage: tests/release/check_hardening.py [--deb-arch ARCH] FILE_OR_FOLDER..." >&2
  exit 2
fi

failures=0
fail() {
  echo "FAIL  $*"
  failures=$((failures + 1))
}

# hardening-check's options for the features that dpkg-buildflags leaves
# off for this architecture.
elf_options=()
features=$(DEB_HOST_ARCH=$deb_arch DEB_BUILD_MAINT_OPTIONS=hardening=+all \
  dpkg-buildflags --query-features hardening)
enabled() {
  awk -v f="$1" '/^Feature: /{name=$2} /^Enabled: /{if (name == f) print $2}' <<<"$features" |
    grep -qx yes
}
for feature in pie stackprotector fortify relro bindnow; do
  enabled "$feature" || elf_options+=("--no$feature")
done
if ! { enabled branch && [[ $deb_arch == amd64 ]]; }; then
  elf_options+=(--nocfprotection)
fi

check_elf() {
  local report
  if report=$(hardening-check "${elf_options[@]}" "$1" 2>&1); then
    echo "ok    $1 (ELF, hardening-check ${elf_options[*]})"
  else
    fail "$1 lacks hardening:"
    grep -E ': no' <<<"$report" | grep -v '(ignored)' | sed 's/^ */        /'
  fi
}

check_pe() {
  local headers missing=() flag
  headers=$(x86_64-w64-mingw32-objdump -p "$1")
  for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    # objdump lists the DllCharacteristics' flags by name, one a line.
    grep -qE "^\s+$flag\s*$" <<<"$headers" || missing+=("$flag")
  done
  if [[ "$(basename "$1")" == Trelvand.exe ]] &&
      ! grep -qE '\sSetDefaultDllDirectories$' <<<"$headers"; then
    missing+=("SetDefaultDllDirectories")
  fi
  if [[ ${#missing[@]} -eq 0 ]]; then
    echo "ok    $1 (PE: DYNAMIC_BASE, HIGH_ENTROPY_VA, NX_COMPAT)"
  else
    fail "$1 lacks ${missing[*]}"
  fi
}

checked=0
while IFS= read -r -d '' file; do
  case "$(file -b "$file")" in
    ELF*) check_elf "$file" ;;
    PE32*) check_pe "$file" ;;
    *) continue ;;
  esac
  checked=$((checked + 1))
done < <(find "$@" -type f -print0 | sort -z)

if [[ $checked -eq 0 ]]; then
  fail "no program or library found in $*"
fi
if [[ $failures -ne 0 ]]; then
  echo "check-hardening: $failures of $checked file(s) lack hardening" >&2
  exit 1
fi
echo "check-hardening: all $checked file(s) hardened"
