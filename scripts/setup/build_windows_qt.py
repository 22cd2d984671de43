#!/usr/bin/env bash
# Builds the Qt for 64-bit Windows that the Windows program and its tests
# link against, from Debian's own source of the release's Qt (Debian 13's
# Qt 6.8, the Windows build being made on that release alone: see
# scripts/setup/on_build_release.py), with its MinGW-w64 cross compiler and its
# moc, uic and rcc. Only
# what the program and its tests use is built: Core, Gui, Widgets, Test,
# the windows and offscreen platform plugins (the Fusion style is part of
# Widgets), and of those only the parts the program's widgets need.
#
# The result is kept in a cache outside the clone, one directory for each
# source version, configure line and layout of the prefix
# (qt-VERSION-mingw64-KEY, KEY a hash of the three: see install_prefix), so
# a second run does nothing but link build/qt-x86_64-w64-mingw32 to it,
# where the cross toolchain looks.
# A finished directory packs into one file, qt-FULLVERSION-mingw64-KEY.tar.xz
# (FULLVERSION the source package's, e.g. 6.8.2+dfsg-9+deb13u2), which another
# machine unpacks instead of building.
#   scripts/setup/build_windows_qt.py              when missing, unpack the packed file
#                                         of this key from the packed folder,
#                                         or else build; link, print the path
#   scripts/setup/build_windows_qt.py --pack DIR|FILE
#                                         the same, then pack the directory
#                                         into DIR/qt-...-KEY.tar.xz (or into
#                                         FILE); prints the file's path
#   scripts/setup/build_windows_qt.py --unpack FILE
#                                         unpack FILE into the cache (refused
#                                         unless it holds this key), link,
#                                         print the path
# TRELVAND_CACHE (default /var/cache/trelvand) chooses the cache,
# TRELVAND_PACKED_QT_DIR (default ../shared/cache beside the clone) the
# packed folder, JOBS (default all processors) the build's jobs.
# The packed file is a tar archive compressed by xz (multithreaded both
# ways), which dpkg-dev, and so scripts/setup/install_deps.py, brings to every
# machine. scripts/setup/install_deps.py windows has installed the compilers and
# given apt Debian's sources.
set -euo pipefail
usage() {
  echo "usage: $0 [--pack DIR|FILE | --unpack FILE]" >&2
  exit 2
}
mode=build
target=
case "${1:-}" in
  "") [[ $# -eq 0 ]] || usage ;;
  --pack | --unpack) [[ $# -eq 2 && -n "$2" ]] || usage; mode=${1#--}; target=$2 ;;
  *) usage ;;
esac
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
cache=${TRELVAND_CACHE:-/var/cache/trelvand}
packed_dir=${TRELVAND_PACKED_QT_DIR:-$source_dir/../shared/cache}
jobs=${JOBS:-$(nproc)}
# Inside a throw-away root of scripts/setup/in_debian_root.py, a packed file is kept
# only in one of the folders it keeps.
if [[ $mode == pack && -v TRELVAND_KEPT_PATHS ]]; then
  packed_target=$(realpath -m "$target")
  kept_target=
  IFS=: read -r -a kept_paths <<<"$TRELVAND_KEPT_PATHS"
  for kept_path in "${kept_paths[@]}"; do
    [[ $packed_target == "$kept_path" || $packed_target == "$kept_path"/* ]] && kept_target=1
  done
  if [[ -z $kept_target ]]; then
    echo "build-windows-qt: $target would be lost with this run's root;" \
      "pack into a folder it keeps: ${TRELVAND_KEPT_PATHS//:/, }" >&2
    exit 2
  fi
fi

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
# The one configure line: everything the program and its tests do not need
# is off. Kept: the widgets of the window and its boxes (label, line edit,
# editable combo box with its list view, push button, group box, dialog,
# message box with its button box and check box), the Fusion style, the
# clipboard, key sequences and wheel events, accessibility, high-DPI
# scaling, PNG (the standard icons of the message box are PNG resources),
# BMP and XPM images, FreeType (the offscreen plugin's font database on
# Windows), the command-line parser, settings (the windows plugin reads the
# registry through them) and plugin loading.
# OpenGL goes with dynamicgl (the windows plugin uses its static context
# under that feature alone); Debian's source has no wintab.h, so no tablet
# events. DirectWrite 3 and Direct2D stay: since Qt 6.8 the windows
# plugin's font database is DirectWrite's, and it does not compile without
# them; Direct2D 1.1 goes, and with it the Direct2D platform plugin, which
# nothing loads. Neither Windows style plugin is built (the program uses
# Fusion). The third-party libraries are Qt's bundled ones. The release
# build is optimized for size. Qt's own bill of materials (sbom/, SPDX)
# names the third-party code registered with each target it built, which
# scripts/setup/qt_attributions.py reads.
configure=(
  -DCMAKE_BUILD_TYPE=Release -DFEATURE_optimize_size=ON
  -DBUILD_SHARED_LIBS=ON -DQT_GENERATE_SBOM=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d1_1=OFF
  -DFEATURE_style_windowsvista=OFF -DFEATURE_style_windows11=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_png=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_sql_sqlite=OFF
  # Core: no MIME types, time zones, other calendars, processes, file
  # watching, shared memory, XML streams, translations, animations,
  # gestures, futures, proxy models but the completer's. Regular
  # expressions stay: Qt's configure requires PCRE2 even with them off.
  -DFEATURE_mimetype=OFF -DFEATURE_timezone=OFF -DFEATURE_datetimeparser=OFF
  -DFEATURE_hijricalendar=OFF -DFEATURE_islamiccivilcalendar=OFF
  -DFEATURE_jalalicalendar=OFF
  -DFEATURE_process=OFF -DFEATURE_filesystemwatcher=OFF
  -DFEATURE_sharedmemory=OFF -DFEATURE_systemsemaphore=OFF
  -DFEATURE_xmlstream=OFF -DFEATURE_translation=OFF
  -DFEATURE_animation=OFF -DFEATURE_gestures=OFF -DFEATURE_future=OFF
  -DFEATURE_sortfilterproxymodel=OFF
  -DFEATURE_identityproxymodel=OFF -DFEATURE_transposeproxymodel=OFF
  -DFEATURE_concatenatetablesproxymodel=OFF -DFEATURE_stringlistmodel=OFF
  -DFEATURE_itemmodeltester=OFF
  # Gui: no text shaping by HarfBuzz (the font engines' own), no Markdown
  # or ODF, image plugins, movies, pictures, PDF, other image formats,
  # tray icon, session management, desktop services, undo, 64-bit and
  # floating-point raster formats, colour names (the window's style sheet
  # writes its colours in hex). Drag and drop stays: Qt's QApplication
  # and item views do not compile without it.
  -DFEATURE_harfbuzz=OFF
  -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
  -DFEATURE_textodfwriter=OFF
  -DFEATURE_filesystemmodel=OFF
  -DFEATURE_imageformatplugin=OFF -DFEATURE_movie=OFF -DFEATURE_picture=OFF
  -DFEATURE_pdf=OFF -DFEATURE_imageformat_ppm=OFF -DFEATURE_imageformat_xbm=OFF
  -DFEATURE_image_heuristic_mask=OFF
  -DFEATURE_systemtrayicon=OFF -DFEATURE_sessionmanager=OFF
  -DFEATURE_desktopservices=OFF -DFEATURE_whatsthis=OFF -DFEATURE_colornames=OFF
  -DFEATURE_undocommand=OFF -DFEATURE_undostack=OFF -DFEATURE_undogroup=OFF
  -DFEATURE_raster_64bit=OFF -DFEATURE_raster_fp=OFF
  # Widgets: none but the window's and its boxes' (the window's style sheet
  # and the combo box's completer among them). The menu, menu bar,
  # tool bar, main window, tool button and resize handler stay: Widgets'
  # compatibility part includes their headers whatever the features.
  -DFEATURE_effects=OFF
  -DFEATURE_treewidget=OFF -DFEATURE_listwidget=OFF -DFEATURE_tablewidget=OFF
  -DFEATURE_treeview=OFF -DFEATURE_tableview=OFF -DFEATURE_columnview=OFF
  -DFEATURE_datawidgetmapper=OFF -DFEATURE_undoview=OFF
  -DFEATURE_fscompleter=OFF -DFEATURE_fontcombobox=OFF
  -DFEATURE_commandlinkbutton=OFF -DFEATURE_radiobutton=OFF
  -DFEATURE_datetimeedit=OFF -DFEATURE_calendarwidget=OFF -DFEATURE_spinbox=OFF
  -DFEATURE_keysequenceedit=OFF -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF
  -DFEATURE_progressbar=OFF -DFEATURE_textedit=OFF -DFEATURE_textbrowser=OFF
  -DFEATURE_syntaxhighlighter=OFF
  -DFEATURE_contextmenu=OFF -DFEATURE_dockwidget=OFF
  -DFEATURE_statusbar=OFF -DFEATURE_mdiarea=OFF -DFEATURE_splitter=OFF
  -DFEATURE_stackedwidget=OFF -DFEATURE_tabbar=OFF -DFEATURE_tabwidget=OFF
  -DFEATURE_toolbox=OFF -DFEATURE_splashscreen=OFF -DFEATURE_formlayout=OFF
  -DFEATURE_sizegrip=OFF -DFEATURE_rubberband=OFF
  -DFEATURE_scroller=OFF -DFEATURE_tooltip=OFF -DFEATURE_statustip=OFF
  -DFEATURE_graphicsview=OFF -DFEATURE_graphicseffect=OFF
  -DFEATURE_colordialog=OFF -DFEATURE_filedialog=OFF -DFEATURE_fontdialog=OFF
  -DFEATURE_progressdialog=OFF -DFEATURE_inputdialog=OFF
  -DFEATURE_errormessage=OFF -DFEATURE_wizard=OFF
)

# Installs the built Qt into the prefix, with what the prefix holds besides
# Qt's own files; the function's text and scripts/setup/qt_attributions.py are part
# of the key, so that a prefix laid out otherwise is another directory.
# Stripped: the DLLs lose their symbol tables (a release build has no
# debugging information to lose), half their size. The packages ship them
# as they are here, so the tests run the very DLLs that ship.
# licenses/ (which the packages ship): Qt's own licences, the copyright file
# of the source package (which names every bundled library's licence too),
# and where the source comes from and how it was built.
# attributions/: Qt's attribution files of the third-party code that each
# DLL holds (scripts/setup/qt_attributions.py), which the bill of materials reads.
install_prefix() {
  rm -rf "$prefix"
  cmake --install "$work/build" --strip >"$work/install.log" 2>&1 || {
    tail -20 "$work/install.log" >&2
    exit 1
  }
  mkdir -p "$prefix/licenses"
  cp "$work/src/LICENSES/LGPL-3.0-only.txt" "$work/src/LICENSES/GPL-3.0-only.txt" \
    "$prefix/licenses/"
  cp "$work/src/debian/copyright" "$prefix/licenses/qtbase-copyright.txt"
  {
    echo "Qt $version, the qtbase module, built for 64-bit Windows with MinGW-w64"
    echo "from the Debian source package qt6-base $version"
    echo "(apt-get source qt6-base=$version, or https://sources.debian.org/src/qt6-base/$version/)."
    echo "Built with CMake and these configure options:"
    printf '  %s\n' "${configure[@]}"
  } >"$prefix/licenses/BUILD-OPTIONS.txt"
  "$source_dir/scripts/setup/qt_attributions.py" "$work/src" "$work/build" "$prefix"
}
key=$({
  printf '%s\n' "$version" "${configure[@]}"
  declare -f install_prefix
  cat "$source_dir/scripts/setup/qt_attributions.py"
} | sha256sum | cut -c1-12)
name=qt-${version%%+*}-mingw64-$key
prefix=$cache/$name
packed_name=qt-$version-mingw64-$key.tar.xz
link=$source_dir/build/qt-x86_64-w64-mingw32

# Unpacks a packed file into the cache, first beside it and then moved into
# place, so that an interrupted run leaves no half prefix. A file that holds
# another key (another source version, configure line or layout) is refused.
unpack() {
  local file=$1 tmp held start
  [[ -f "$file" ]] || { echo "build-windows-qt: no file $file" >&2; exit 1; }
  held=$(xz -dc -T0 "$file" 2>/dev/null | tar -tf - 2>/dev/null | head -1 || true)
  held=${held%%/*}
  if [[ "$held" != "$name" ]]; then
    echo "build-windows-qt: $file holds ${held:-nothing known}, not $name" >&2
    exit 1
  fi
  echo "build-windows-qt: unpacking $file into $cache" >&2
  start=$(date +%s)
  mkdir -p "$cache"
  tmp=$(mktemp -d "$cache/unpack-$key.XXXXXX")
  xz -dc -T0 "$file" | tar -C "$tmp" --no-same-owner -xf -
  if [[ ! -f "$tmp/$name/.complete" ]]; then
    rm -rf "$tmp"
    echo "build-windows-qt: $file holds no finished Qt" >&2
    exit 1
  fi
  rm -rf "$prefix"
  mv "$tmp/$name" "$prefix"
  rm -rf "$tmp"
  echo "build-windows-qt: unpacked in $(( $(date +%s) - start )) s" >&2
}

build() {
  echo "build-windows-qt: building Qt $version for x86_64-w64-mingw32 into $prefix" >&2
  local start work
  start=$(date +%s)
  # The source and build tree stay until the build succeeds, so that a run
  # after a failure or an interruption goes on where it stopped.
  work=$cache/build-$key
  mkdir -p "$work"
  if [[ ! -f "$work/src/.unpacked" ]]; then
    rm -rf "$work/src"
    (cd "$work" && apt-get -q -o APT::Sandbox::User="$(id -un)" source --download-only \
      "qt6-base=$version" >/dev/null)
    (cd "$work" && dpkg-source --no-check -x ./*.dsc src >/dev/null 2>&1)
    touch "$work/src/.unpacked"
  fi
  cmake -S "$work/src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/cross.cmake" \
    -DTRELVAND_TARGET=x86_64-w64-mingw32 -DTRELVAND_BUILDING_QT=ON \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${configure[@]}" >"$work/configure.log" 2>&1 || {
      tail -50 "$work/configure.log" >&2
      exit 1
    }
  cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || {
    grep -E -m10 'FAILED|error' "$work/build.log" | cut -c1-400 >&2 || true
    echo "build-windows-qt: the whole log is $work/build.log" >&2
    exit 1
  }
  install_prefix
  touch "$prefix/.complete"
  rm -rf "$work"
  echo "build-windows-qt: built in $(( $(date +%s) - start )) s" >&2
}

# Packs the finished prefix: written beside the file's place, then renamed.
pack() {
  local file=$1 start
  [[ -d "$file" ]] && file=$file/$packed_name
  echo "build-windows-qt: packing $prefix into $file" >&2
  start=$(date +%s)
  tar -C "$cache" --sort=name --owner=0 --group=0 --numeric-owner -cf - "$name" |
    xz -q -T0 -9 >"$file.tmp"
  mv "$file.tmp" "$file"
  echo "build-windows-qt: packed in $(( $(date +%s) - start )) s" >&2
  echo "$file"
}

mkdir -p "$cache"
# One run at a time makes a given prefix; a second one waits for it.
exec 9>"$cache/$name.lock"
flock 9
if [[ $mode == unpack ]]; then
  unpack "$target"
elif [[ ! -f "$prefix/.complete" ]]; then
  if [[ -f "$packed_dir/$packed_name" ]]; then
    unpack "$packed_dir/$packed_name"
  else
    build
  fi
fi
flock -u 9
mkdir -p "$(dirname "$link")"
ln -sfn "$prefix" "$link"
if [[ $mode == pack ]]; then
  pack "$target"
else
  echo "$prefix"
fi
