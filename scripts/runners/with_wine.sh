#!/usr/bin/env bash
# Runs a program of the Windows cross build under wine64, and exits with its
# exit code: the Qt DLLs and plugins of build/qt-x86_64-w64-mingw32 and the
# MinGW-w64 run-time DLLs they need (packaging/mingw-runtime-dlls.txt) are on
# its path. Each run has a Wine prefix of its own, a copy of build/wine
# (made on first use) that goes when the run ends: a prefix's Wine server
# and desktop process serve one X display, and ctest runs several programs
# at once, each in its own X server. With WINEPREFIX set, the run uses that
# prefix as it is. With --installed nothing is added to the path: an
# installed program has to find all it needs in its own folder. With
# TRELVAND_WINE_APPS=dark the prefix's user has chosen dark apps, as
# Windows' colour setting records it.
#   scripts/runners/with_wine.sh [--installed] PROGRAM.exe ARGS...
# ctest runs every test program of the Windows build through it. Making
# build/wine takes Wine's first start in a new prefix (wineboot, 18 s on
# two loaded cores); the Windows build makes it before any test runs, so
# that no test's time runs meanwhile:
#   scripts/runners/with_wine.sh --make-prefix
# A test whose programs share one prefix makes it a copy of build/wine
# too (DIR on the file system of build/, then WINEPREFIX=DIR for each run):
#   scripts/runners/with_wine.sh --copy-prefix DIR
set -euo pipefail
installed=0
mode="run"
case "${1:-}" in
  --installed) installed=1; shift ;;
  --make-prefix) mode="make"; shift ;;
  --copy-prefix) mode="copy"; shift ;;
esac
if [[ $# -lt 1 && $mode == run ]] || [[ $# -ne 0 && $mode == make ]] ||
    [[ $# -ne 1 && $mode == copy ]]; then
  echo "usage: scripts/runners/with_wine.sh [--installed] PROGRAM.exe ARGS..." >&2
  echo "       scripts/runners/with_wine.sh --make-prefix | --copy-prefix DIR" >&2
  exit 2
fi
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
wine=/usr/lib/wine/wine64
export WINEDEBUG=${WINEDEBUG:--all}
# No offer to install Wine's Mono or Gecko into the prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# A prefix is made by one run at a time, and made again by another
# version of Wine (a prefix holds its DLLs).
wine_version=$("$wine" --version)
made() { [[ "$(cat "$1/.made" 2>/dev/null)" == "$wine_version" ]]; }
make_prefix() {
  made "$1" && return 0
  mkdir -p "$(dirname "$1")"
  exec 9>"$1.lock"
  flock 9
  if ! made "$1"; then
    local start=$SECONDS
    rm -rf "$1"
    WINEPREFIX=$1 "$wine" wineboot --init >/dev/null 2>&1
    WINEPREFIX=$1 /usr/lib/wine/wineserver -w
    echo "$wine_version" >"$1/.made"
    echo "with_wine.sh: made the Wine prefix $1 in $((SECONDS - start)) s" >&2
  fi
  flock -u 9
  exec 9>&-
}

template=$source_dir/build/wine
# A copy links the template's files (so it lies beside it, on the same
# file system); the registry, which Wine rewrites, is copied.
copy_template() {
  mkdir -p "$1"
  cp -al "$template/." "$1/"
  for reg in "$template"/*.reg; do
    rm -f "$1/$(basename "$reg")"
    cp "$reg" "$1/"
  done
}
case $mode in
  make) make_prefix "$template"; exit 0 ;;
  copy) make_prefix "$template"; copy_template "$1"; exit 0 ;;
esac

# A Unix path as Wine's drive Z: names it.
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

if [[ $installed -eq 0 ]]; then
  qt=$(realpath "$source_dir/build/qt-x86_64-w64-mingw32")
  WINEPATH=$(windows_path "$qt/bin")
  # The folders of the MinGW-w64 run-time DLLs, each once.
  while read -r dll; do
    folder=$(windows_path "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")")")
    [[ ";$WINEPATH;" == *";$folder;"* ]] || WINEPATH+=";$folder"
  done < <("$source_dir/scripts/lib/project.py" runtime-dlls)
  export WINEPATH
  export QT_PLUGIN_PATH=${QT_PLUGIN_PATH:-$(windows_path "$qt/plugins")}
else
  unset WINEPATH QT_PLUGIN_PATH
fi

# Qt's test logger writes to the debugger instead of standard output
# unless told otherwise.
export QT_FORCE_STDERR_LOGGING=1

# Wine passes no variable named QT_* on from the Unix environment; the
# run's go into the prefix's user environment (HKCU\Environment) instead,
# which every process of the prefix starts with. The prefix's Wine server
# must not be running (it would write its own registry back).
pass_qt_variables() {
  local name value lines=""
  for name in $(compgen -e | grep '^QT_'); do
    value=${!name}
    value=${value//\\/\\\\}
    value=${value//\"/\\\"}
    lines+="\"$name\"=\"$value\""$'\n'
  done
  ADD=$lines awk '{ print } /^\[Environment\] / { printf "%s", ENVIRON["ADD"] }' \
    "$1/user.reg" >"$1/user.reg.new"
  mv "$1/user.reg.new" "$1/user.reg"
}

# The user's choice of dark apps (HKCU\...\Themes\Personalize,
# AppsUseLightTheme 0), where the run asks for it.
choose_apps_theme() {
  [[ "${TRELVAND_WINE_APPS:-}" == dark ]] || return 0
  printf '\n%s\n%s\n' \
    '[Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize]' \
    '"AppsUseLightTheme"=dword:00000000' >>"$1/user.reg"
}

if [[ -n "${WINEPREFIX:-}" ]]; then
  make_prefix "$WINEPREFIX"
  /usr/lib/wine/wineserver -w 2>/dev/null || true
  pass_qt_variables "$WINEPREFIX"
  choose_apps_theme "$WINEPREFIX"
  exec "$wine" "$@"
fi
make_prefix "$template"
WINEPREFIX=$(mktemp -d "$template-run.XXXXXX")
export WINEPREFIX
copy_template "$WINEPREFIX"
pass_qt_variables "$WINEPREFIX"
choose_apps_theme "$WINEPREFIX"
# The program keeps this process's id (a window test finds its windows by
# it); a watcher removes the prefix once the process has ended.
(
  while kill -0 $$ 2>/dev/null; do sleep 0.2; done
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
) </dev/null >/dev/null 2>&1 &
exec "$wine" "$@"
