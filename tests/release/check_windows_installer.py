#!/usr/bin/env bash
# Checks the Windows installer as a Windows user would meet it, in a fresh
# Wine prefix, once in each of its two modes:
#   per machine  a silent install with /AllUsers /S into Program Files,
#                Start-menu entry for all users, uninstall entry in HKLM
#   per user     a silent install with /CurrentUser /S into
#                %LOCALAPPDATA%\Programs\Trelvand, Start-menu entry and
#                uninstall entry of that user (HKCU), nothing written where
#                only an administrator may write
# In each: the files installed (the program, Qt's DLLs and platform plugin,
# the run-time DLLs of packaging/mingw-runtime-dlls.txt, the licences) and
# that every DLL any of them imports is either installed beside it or part
# of Windows; the hardening of every program and DLL, the installer's own
# too (tests/release/check_hardening.py); the program's subsystem, icon and version
# resources; the Start-menu entry; the entry in "Apps & features" with
# version and publisher; the end-to-end window test against the installed
# program, with nothing of the build on its path; then a silent uninstall
# (/S, the mode found by the uninstaller itself), after which no file,
# folder, entry or key is left that was not there before the install. The
# portable zip must hold the same files as the installed folder; the bills
# of materials of both packages (scripts/release/make_sbom.py) must pass
# tests/release/check_sbom.py.
#   tests/release/check_windows_installer.py INSTALLER.exe PORTABLE.zip BUILD_DIR
set -euo pipefail
if [[ $# -ne 3 ]]; then
  echo "usage: tests/release/check_windows_installer.py INSTALLER.exe PORTABLE.zip BUILD_DIR" >&2
  exit 2
fi
installer=$(realpath "$1")
portable=$(realpath "$2")
build=$(realpath "$3")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
# The MinGW-w64 run-time DLLs that the program's folder holds beside Qt's.
mapfile -t runtime_dlls < <(grep '^[^#]' "$source_dir/packaging/mingw-runtime-dlls.txt")

work=$(mktemp -d /tmp/trelvand-installer.XXXXXX)
export WINEPREFIX=$work/prefix
# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
step() { echo "== $*"; }
fail() {
  echo "FAIL  $*"
  failures=$((failures + 1))
}
wine() { "$source_dir/scripts/runners/with_wine.sh" --installed "$@"; }
# A registry value as `reg query` prints it, or nothing.
registry_value() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}

# A Windows path as the Unix path of the prefix's drive.
unix_path() { wine winepath -u "$1" 2>/dev/null | tr -d '\r'; }
# What an install could leave behind: every file and folder of drive C:
# (less Wine's own logs and caches), and every registry key and value that
# names the program.
traces() {
  /usr/lib/wine/wineserver -w
  (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print |
     LC_ALL=C sort)
  grep -i -h trelvand "$WINEPREFIX"/*.reg | LC_ALL=C sort || true
}

step "Wine prefix"
wine wineboot --init >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -w
"$source_dir/tests/release/check_hardening.py" "$installer" ||
  fail "the installer lacks the hardening of the programs it installs"
# The installer asks for administrator rights only where there are some
# ("highest"), so that a user without them can install for himself.
manifest=$(strings -n 8 "$installer" | grep -o '<requestedExecutionLevel[^>]*>' | head -1)
echo "installer manifest: $manifest"
[[ "$manifest" == *'level="highestAvailable"'* ]] ||
  fail "the installer does not run without administrator rights ($manifest)"
# The picture as the build's program paints it, for the window test's
# comparison (made before the traces are taken: its run leaves its Qt
# variables in the prefix).
(cd "$work" && "$source_dir/scripts/runners/with_wine.sh" \
    "$build/tests/e2e/dump_background_picture.exe" "$work/picture.ppm") ||
  fail "the picture dump failed"
traces >"$work/traces-before"

step "portable zip"
unzip -q "$portable" -d "$work/zip"
(cd "$work/zip"/*/ && find . -type f | LC_ALL=C sort) >"$work/zipped"

step "bills of materials"
for package in "$installer" "$portable"; do
  # shellcheck disable=SC2015  # either failing is the step's failure
  "$source_dir/scripts/release/make_sbom.py" "$package" "$build" "$work/$(basename "$package").cdx.json" &&
    "$source_dir/tests/release/check_sbom.py" "$package" "$work/$(basename "$package").cdx.json" ||
    fail "the bill of materials of $(basename "$package") is missing or wrong"
done

system32=$WINEPREFIX/drive_c/windows/system32
program_files=$(unix_path 'C:\Program Files')
local_app_data=$(unix_path "$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')")
machine_menu=$(unix_path "$(wine cmd /c echo %PROGRAMDATA% 2>/dev/null | tr -d '\r')")/Microsoft/Windows/Start\ Menu/Programs/Trelvand
user_menu=$(unix_path "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')")/Microsoft/Windows/Start\ Menu/Programs/Trelvand
echo "per machine: $program_files/Trelvand; per user: $local_app_data/Programs/Trelvand"

check_mode() {
  local mode=$1 folder menu key other_folder other_key
  if [[ $mode == AllUsers ]]; then
    folder=$program_files/Trelvand menu=$machine_menu
    key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Trelvand'
    other_folder=$local_app_data/Programs/Trelvand
    other_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Trelvand'
  else
    folder=$local_app_data/Programs/Trelvand menu=$user_menu
    key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Trelvand'
    other_folder=$program_files/Trelvand
    other_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Trelvand'
  fi

  step "$mode: silent install of $(basename "$installer") (/$mode /S)"
  wine "$installer" "/$mode" /S || fail "$mode: the installer ended with $?"
  /usr/lib/wine/wineserver -w
  [[ -f "$folder/Trelvand.exe" ]] || fail "$mode: no Trelvand.exe in $folder"
  [[ ! -e "$other_folder" ]] || fail "$mode: files installed into $other_folder as well"
  [[ -z "$(registry_value "$other_key" DisplayVersion)" ]] ||
    fail "$mode: an uninstall entry in $other_key as well"

  step "$mode: installed files"
  (cd "$folder" && find . -type f | LC_ALL=C sort) | tee "$work/installed-$mode"
  for f in Trelvand.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
      "${runtime_dlls[@]}" \
      Uninstall.exe licenses/Trelvand-LICENSE.txt licenses/Qt/LGPL-3.0-only.txt \
      licenses/Qt/BUILD-OPTIONS.txt licenses/DejaVu-fonts-LICENSE.txt; do
    grep -qx "./$f" "$work/installed-$mode" || fail "$mode: $f is not installed"
  done
  grep -vx './Uninstall.exe' "$work/installed-$mode" | diff -u - "$work/zipped" ||
    fail "$mode: the zip does not hold the installed files"

  step "$mode: the program file"
  program=$folder/Trelvand.exe
  headers=$(x86_64-w64-mingw32-objdump -p "$program")
  grep -q '^Subsystem.*(Windows GUI)' <<<"$headers" ||
    fail "Trelvand.exe is no program of the GUI subsystem"
  # The resources' names and texts are UTF-16: the icon MAINICON, and the
  # version resource naming the project's version.
  resource_texts=$(strings -n 3 -e l "$program")
  grep -qx MAINICON <<<"$resource_texts" || fail "Trelvand.exe has no MAINICON resource"
  [[ "$(grep -A1 -x ProductVersion <<<"$resource_texts" | tail -1)" == "$version" ]] ||
    fail "Trelvand.exe's version resource does not name version $version"

  step "$mode: hardening of every program and DLL"
  "$source_dir/tests/release/check_hardening.py" "$folder" ||
    fail "$mode: an installed program or DLL lacks ASLR, DEP or the DLL search order"

  step "$mode: every imported DLL is installed or part of Windows"
  # Windows' own: the DLLs of its system folder, and the API sets that its
  # loader maps to them (api-ms-win-*, ext-ms-*).
  while IFS= read -r -d '' pe; do
    while read -r dll; do
      [[ ${dll,,} == api-ms-win-* || ${dll,,} == ext-ms-* ]] && continue
      if [[ ! -e "$(dirname "$pe")/$dll" && ! -e "$folder/$dll" &&
            -z "$(find "$system32" -maxdepth 1 -iname "$dll" -print -quit)" ]]; then
        fail "${pe#"$folder"/} imports $dll, which is neither installed nor part of Windows"
      fi
    done < <(x86_64-w64-mingw32-objdump -p "$pe" | sed -n 's/^\s*DLL Name: //p')
  done < <(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)

  step "$mode: Start-menu entry and Apps & features"
  [[ -f "$menu/Trelvand.lnk" ]] || fail "$mode: no Start-menu entry $menu/Trelvand.lnk"
  shown_version=$(registry_value "$key" DisplayVersion)
  publisher=$(registry_value "$key" Publisher)
  echo "$key: DisplayVersion: $shown_version; Publisher: $publisher"
  [[ "$shown_version" == "$version" ]] || fail "$mode: Apps & features shows version '$shown_version', not $version"
  [[ "$publisher" == "The Trelvand developers" ]] || fail "$mode: Apps & features shows publisher '$publisher'"

  step "$mode: end-to-end window test of the installed program"
  (cd "$work" && "$source_dir/scripts/runners/with_x_server.sh" /usr/bin/python3 \
      "$source_dir/tests/e2e/window_test.py" --wine \
      "--emulator=$source_dir/scripts/runners/with_wine.sh" --emulator=--installed \
      "$program" "$work/picture.ppm") ||
    fail "$mode: the end-to-end window test failed on the installed program"

  step "$mode: silent uninstall (/S)"
  wine "$folder/Uninstall.exe" /S || fail "$mode: the uninstaller ended with $?"
  /usr/lib/wine/wineserver -w
  [[ ! -e "$folder" ]] || fail "$mode: files left behind: $(cd "$folder" && find . | tr '\n' ' ')"
  [[ ! -e "$menu" ]] || fail "$mode: the Start-menu entry is left behind"
  [[ -z "$(registry_value "$key" DisplayVersion)" ]] ||
    fail "$mode: the Apps & features entry is left behind"
  traces >"$work/traces-after-$mode"
  diff -u "$work/traces-before" "$work/traces-after-$mode" ||
    fail "$mode: the uninstall leaves behind what the install made (above, +)"
}

check_mode AllUsers
check_mode CurrentUser

if [[ $failures -ne 0 ]]; then
  echo "check-windows-installer: $failures check(s) failed" >&2
  exit 1
fi
echo "check-windows-installer: $(basename "$installer") passed"
