#!/usr/bin/env bash
# Checks that every C++ source of the tree is laid out as .clang-format
# says, without changing a file: clang-format in dry-run mode, each
# difference reported as a warning and made an error. The reference is
# Debian 12's clang-format, release 14 (package clang-format-14): the
# layout clang-format gives differs between its releases, so another
# release would find differences in a tree that this one passes.
#   scripts/source/format_check.sh          report the differences; status 1 if any
#   scripts/source/format_check.sh --fix    lay the files out instead
set -euo pipefail
cd "$(dirname "$0")/../.."
clang_format=clang-format-14
mode=(--dry-run -Werror)
case "${1:-}" in
  "") ;;
  --fix) mode=(-i) ;;
  *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac
if ! command -v "$clang_format" >/dev/null; then
  echo "format_check.sh: $clang_format not found; scripts/setup/install_deps.py installs it" \
    "(Debian 12's clang-format-14)" >&2
  exit 2
fi
# The sources git knows; the generated reference tables (.inc) are data.
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
"$clang_format" "${mode[@]}" "${files[@]}"
echo "format_check.sh: ${#files[@]} files laid out as .clang-format says" >&2
