#!/usr/bin/env bash
# Checks every script of the tree, without changing one: shellcheck over
# the shell scripts (.sh, and .ci/run, whose name CI fixes) and pyflakes
# over the Python files (.py). Any other file that git knows with a first
# line #! and no extension fails the check, so that every script is one
# that the project's tools find. Status 1 if anything is found.
#   scripts/source/lint.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
for tool in shellcheck pyflakes3; do
  if ! command -v "$tool" >/dev/null; then
    echo "lint.sh: $tool not found; scripts/setup/install_deps.py --lint installs it" >&2
    exit 2
  fi
done
status=0
mapfile -d '' shell < <(git ls-files -z -- '*.sh' .ci/run)
mapfile -d '' python < <(git ls-files -z -- '*.py')
while IFS= read -r -d '' file; do
  if [[ -f $file && ! -L $file && $(basename "$file") != *.* && $file != .ci/run ]] &&
      [[ $(head -c 2 "$file") == '#!' ]]; then
    echo "lint.sh: $file is a script without an extension (.sh, .py)" >&2
    status=1
  fi
done < <(git ls-files -z)
shellcheck "${shell[@]}" || status=1
pyflakes3 "${python[@]}" || status=1
[[ $status -ne 0 ]] || echo "lint.sh: ${#shell[@]} shell scripts and ${#python[@]} Python files clean" >&2
exit "$status"
