#!/usr/bin/python3
"""Builds the Qt for 64-bit Windows that the Windows program and its tests
link against, from Debian's own source of the release's Qt (Debian 13's
Qt 6.8, the Windows build being made on that release alone: see
scripts/setup/on_build_release.py), with its MinGW-w64 cross compiler and
its moc, uic and rcc. Only what the program and its tests use is built:
Core, Gui, Widgets, Test, the windows and offscreen platform plugins (the
Fusion style is part of Widgets), and of those only the parts the
program's widgets need.

The result is kept in a cache outside the clone, one directory for each
source version, configure line and layout of the prefix
(qt-VERSION-mingw64-KEY, KEY a hash of the three: see install_prefix), so
a second run does nothing but link build/qt-x86_64-w64-mingw32 to it,
where the cross toolchain looks.
A finished directory packs into one file, qt-FULLVERSION-mingw64-KEY.tar.xz
(FULLVERSION the source package's, e.g. 6.8.2+dfsg-9+deb13u2), which
another machine unpacks instead of building.

    scripts/setup/build_windows_qt.py              when missing, unpack the
                                                   packed file of this key
                                                   from the packed folder, or
                                                   else build; link, print
                                                   the path
    scripts/setup/build_windows_qt.py --pack DIR|FILE
                                                   the same, then pack the
                                                   directory into
                                                   DIR/qt-...-KEY.tar.xz (or
                                                   into FILE); prints the
                                                   file's path
    scripts/setup/build_windows_qt.py --unpack FILE
                                                   unpack FILE into the cache
                                                   (refused unless it holds
                                                   this key), link, print the
                                                   path

TRELVAND_CACHE (default /var/cache/trelvand) chooses the cache,
TRELVAND_PACKED_QT_DIR (default ../shared/cache beside the clone) the
packed folder, JOBS (default all processors) the build's jobs.
The packed file is a tar archive compressed by xz (multithreaded both
ways), which dpkg-dev, and so scripts/setup/install_deps.py, brings to
every machine. scripts/setup/install_deps.py windows has installed the
compilers and given apt Debian's sources.
"""

import fcntl
import glob
import hashlib
import inspect
import lzma
import os
import pwd
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "lib"))
import project  # noqa: E402

SCRIPT = "build_windows_qt.py"
ATTRIBUTIONS = project.SCRIPTS_DIR / "setup" / "qt_attributions.py"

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
CONFIGURE = [
    "-DCMAKE_BUILD_TYPE=Release", "-DFEATURE_optimize_size=ON",
    "-DBUILD_SHARED_LIBS=ON", "-DQT_GENERATE_SBOM=ON",
    "-DQT_BUILD_EXAMPLES=OFF", "-DQT_BUILD_TESTS=OFF", "-DQT_BUILD_BENCHMARKS=OFF",
    "-DFEATURE_sql=OFF", "-DFEATURE_network=OFF", "-DFEATURE_dbus=OFF",
    "-DFEATURE_printsupport=OFF", "-DFEATURE_concurrent=OFF", "-DFEATURE_xml=OFF",
    "-DFEATURE_opengl=OFF", "-DFEATURE_dynamicgl=OFF", "-DFEATURE_vulkan=OFF",
    "-DFEATURE_tabletevent=OFF", "-DFEATURE_direct2d1_1=OFF",
    "-DFEATURE_style_windowsvista=OFF", "-DFEATURE_style_windows11=OFF",
    "-DFEATURE_jpeg=OFF", "-DFEATURE_gif=OFF", "-DFEATURE_ico=OFF",
    "-DFEATURE_system_zlib=OFF", "-DFEATURE_system_pcre2=OFF",
    "-DFEATURE_system_png=OFF", "-DFEATURE_system_harfbuzz=OFF",
    "-DFEATURE_system_freetype=OFF", "-DFEATURE_system_doubleconversion=OFF",
    "-DFEATURE_sql_sqlite=OFF",
    # Core: no MIME types, time zones, other calendars, processes, file
    # watching, shared memory, XML streams, translations, animations,
    # gestures, futures, proxy models but the completer's. Regular
    # expressions stay: Qt's configure requires PCRE2 even with them off.
    "-DFEATURE_mimetype=OFF", "-DFEATURE_timezone=OFF", "-DFEATURE_datetimeparser=OFF",
    "-DFEATURE_hijricalendar=OFF", "-DFEATURE_islamiccivilcalendar=OFF",
    "-DFEATURE_jalalicalendar=OFF",
    "-DFEATURE_process=OFF", "-DFEATURE_filesystemwatcher=OFF",
    "-DFEATURE_sharedmemory=OFF", "-DFEATURE_systemsemaphore=OFF",
    "-DFEATURE_xmlstream=OFF", "-DFEATURE_translation=OFF",
    "-DFEATURE_animation=OFF", "-DFEATURE_gestures=OFF", "-DFEATURE_future=OFF",
    "-DFEATURE_sortfilterproxymodel=OFF",
    "-DFEATURE_identityproxymodel=OFF", "-DFEATURE_transposeproxymodel=OFF",
    "-DFEATURE_concatenatetablesproxymodel=OFF", "-DFEATURE_stringlistmodel=OFF",
    "-DFEATURE_itemmodeltester=OFF",
    # Gui: no text shaping by HarfBuzz (the font engines' own), no Markdown
    # or ODF, image plugins, movies, pictures, PDF, other image formats,
    # tray icon, session management, desktop services, undo, 64-bit and
    # floating-point raster formats, colour names (the window's style sheet
    # writes its colours in hex). Drag and drop stays: Qt's QApplication
    # and item views do not compile without it.
    "-DFEATURE_harfbuzz=OFF",
    "-DFEATURE_textmarkdownreader=OFF", "-DFEATURE_textmarkdownwriter=OFF",
    "-DFEATURE_textodfwriter=OFF",
    "-DFEATURE_filesystemmodel=OFF",
    "-DFEATURE_imageformatplugin=OFF", "-DFEATURE_movie=OFF", "-DFEATURE_picture=OFF",
    "-DFEATURE_pdf=OFF", "-DFEATURE_imageformat_ppm=OFF", "-DFEATURE_imageformat_xbm=OFF",
    "-DFEATURE_image_heuristic_mask=OFF",
    "-DFEATURE_systemtrayicon=OFF", "-DFEATURE_sessionmanager=OFF",
    "-DFEATURE_desktopservices=OFF", "-DFEATURE_whatsthis=OFF", "-DFEATURE_colornames=OFF",
    "-DFEATURE_undocommand=OFF", "-DFEATURE_undostack=OFF", "-DFEATURE_undogroup=OFF",
    "-DFEATURE_raster_64bit=OFF", "-DFEATURE_raster_fp=OFF",
    # Widgets: none but the window's and its boxes' (the window's style sheet
    # and the combo box's completer among them). The menu, menu bar,
    # tool bar, main window, tool button and resize handler stay: Widgets'
    # compatibility part includes their headers whatever the features.
    "-DFEATURE_effects=OFF",
    "-DFEATURE_treewidget=OFF", "-DFEATURE_listwidget=OFF", "-DFEATURE_tablewidget=OFF",
    "-DFEATURE_treeview=OFF", "-DFEATURE_tableview=OFF", "-DFEATURE_columnview=OFF",
    "-DFEATURE_datawidgetmapper=OFF", "-DFEATURE_undoview=OFF",
    "-DFEATURE_fscompleter=OFF", "-DFEATURE_fontcombobox=OFF",
    "-DFEATURE_commandlinkbutton=OFF", "-DFEATURE_radiobutton=OFF",
    "-DFEATURE_datetimeedit=OFF", "-DFEATURE_calendarwidget=OFF", "-DFEATURE_spinbox=OFF",
    "-DFEATURE_keysequenceedit=OFF", "-DFEATURE_lcdnumber=OFF", "-DFEATURE_dial=OFF",
    "-DFEATURE_progressbar=OFF", "-DFEATURE_textedit=OFF", "-DFEATURE_textbrowser=OFF",
    "-DFEATURE_syntaxhighlighter=OFF",
    "-DFEATURE_contextmenu=OFF", "-DFEATURE_dockwidget=OFF",
    "-DFEATURE_statusbar=OFF", "-DFEATURE_mdiarea=OFF", "-DFEATURE_splitter=OFF",
    "-DFEATURE_stackedwidget=OFF", "-DFEATURE_tabbar=OFF", "-DFEATURE_tabwidget=OFF",
    "-DFEATURE_toolbox=OFF", "-DFEATURE_splashscreen=OFF", "-DFEATURE_formlayout=OFF",
    "-DFEATURE_sizegrip=OFF", "-DFEATURE_rubberband=OFF",
    "-DFEATURE_scroller=OFF", "-DFEATURE_tooltip=OFF", "-DFEATURE_statustip=OFF",
    "-DFEATURE_graphicsview=OFF", "-DFEATURE_graphicseffect=OFF",
    "-DFEATURE_colordialog=OFF", "-DFEATURE_filedialog=OFF", "-DFEATURE_fontdialog=OFF",
    "-DFEATURE_progressdialog=OFF", "-DFEATURE_inputdialog=OFF",
    "-DFEATURE_errormessage=OFF", "-DFEATURE_wizard=OFF",
]


def say(message):
    print(f"{SCRIPT}: {message}", file=sys.stderr)


def run_logged(args, log):
    """Runs a command with its output into LOG; whether it succeeded."""
    with open(log, "wb") as out:
        return subprocess.run(args, stdout=out, stderr=subprocess.STDOUT).returncode == 0


def pipe(first, second, **options):
    """Runs FIRST | SECOND (OPTIONS for SECOND); the failure of either ends
    this script with its status."""
    feeding = subprocess.Popen(first, stdout=subprocess.PIPE)
    taking = subprocess.Popen(second, stdin=feeding.stdout, **options)
    feeding.stdout.close()
    fed, took = feeding.wait(), taking.wait()
    status = took or fed
    if status:
        raise SystemExit(project.exit_status(status))


def show_tail(log, count):
    """Shows a log's last COUNT lines on standard error."""
    with open(log, encoding="utf-8", errors="replace") as f:
        sys.stderr.write("".join(f.readlines()[-count:]))


def seconds_since(start):
    return int(time.time()) - start


# Installs the built Qt into the prefix, with what the prefix holds besides
# Qt's own files; the function's text (without these comments) and
# scripts/setup/qt_attributions.py are part of the key, so that a prefix
# laid out otherwise is another directory.
# Stripped: the DLLs lose their symbol tables (a release build has no
# debugging information to lose), half their size. The packages ship them
# as they are here, so the tests run the very DLLs that ship.
# licenses/ (which the packages ship): Qt's own licences, the copyright file
# of the source package (which names every bundled library's licence too),
# and where the source comes from and how it was built.
# attributions/: Qt's attribution files of the third-party code that each
# DLL holds (scripts/setup/qt_attributions.py), which the bill of materials
# reads.
def install_prefix(work, prefix, version):
    shutil.rmtree(prefix, ignore_errors=True)
    if not run_logged(["cmake", "--install", f"{work}/build", "--strip"], f"{work}/install.log"):
        show_tail(f"{work}/install.log", 20)
        raise SystemExit(1)
    os.makedirs(f"{prefix}/licenses", exist_ok=True)
    for licence in ("LGPL-3.0-only.txt", "GPL-3.0-only.txt"):
        shutil.copy(f"{work}/src/LICENSES/{licence}", f"{prefix}/licenses/")
    shutil.copy(f"{work}/src/debian/copyright", f"{prefix}/licenses/qtbase-copyright.txt")
    with open(f"{prefix}/licenses/BUILD-OPTIONS.txt", "w", encoding="utf-8") as f:
        f.write(f"Qt {version}, the qtbase module, built for 64-bit Windows with MinGW-w64\n"
                f"from the Debian source package qt6-base {version}\n"
                f"(apt-get source qt6-base={version}, or"
                f" https://sources.debian.org/src/qt6-base/{version}/).\n"
                "Built with CMake and these configure options:\n")
        f.writelines(f"  {option}\n" for option in CONFIGURE)
    project.run([ATTRIBUTIONS, f"{work}/src", f"{work}/build", prefix])


def prefix_key(version):
    """The key of a prefix: a hash of the source version, the configure
    line and the prefix's layout (install_prefix's text and
    qt_attributions.py's)."""
    with open(ATTRIBUTIONS, encoding="utf-8") as f:
        attributions = f.read()
    text = "".join(f"{line}\n" for line in [version, *CONFIGURE])
    text += inspect.getsource(install_prefix) + attributions
    return hashlib.sha256(text.encode("utf-8")).hexdigest()[:12]


class Prefix:
    """The cache's directory of one source version and key, and its packed
    file's name."""

    def __init__(self, version):
        self.version = version
        self.key = prefix_key(version)
        self.cache = project.cache_dir()
        self.name = f"qt-{version.split('+')[0]}-mingw64-{self.key}"
        self.path = self.cache / self.name
        self.packed_name = f"qt-{version}-mingw64-{self.key}.tar.xz"

    def unpack(self, file):
        """Unpacks a packed file into the cache, first beside it and then
        moved into place, so that an interrupted run leaves no half prefix.
        A file that holds another key (another source version, configure
        line or layout) is refused."""
        if not os.path.isfile(file):
            project.fail(SCRIPT, f"no file {file}")
        # The archive's first entry names the directory it holds.
        try:
            with tarfile.open(file, "r|xz") as archive:
                first = archive.next()
            held = first.name.split("/")[0] if first else ""
        except (tarfile.TarError, lzma.LZMAError, EOFError, OSError):
            held = ""
        if held != self.name:
            project.fail(SCRIPT, f"{file} holds {held or 'nothing known'}, not {self.name}")
        say(f"unpacking {file} into {self.cache}")
        start = int(time.time())
        os.makedirs(self.cache, exist_ok=True)
        tmp = tempfile.mkdtemp(prefix=f"unpack-{self.key}.", dir=self.cache)
        pipe(["xz", "-dc", "-T0", file], ["tar", "-C", tmp, "--no-same-owner", "-xf", "-"])
        if not os.path.isfile(f"{tmp}/{self.name}/.complete"):
            shutil.rmtree(tmp)
            project.fail(SCRIPT, f"{file} holds no finished Qt")
        shutil.rmtree(self.path, ignore_errors=True)
        os.rename(f"{tmp}/{self.name}", self.path)
        shutil.rmtree(tmp)
        say(f"unpacked in {seconds_since(start)} s")

    def build(self):
        say(f"building Qt {self.version} for x86_64-w64-mingw32 into {self.path}")
        start = int(time.time())
        jobs = os.environ.get("JOBS") or subprocess.run(
            ["nproc"], capture_output=True, text=True, check=True).stdout.strip()
        # The source and build tree stay until the build succeeds, so that a
        # run after a failure or an interruption goes on where it stopped.
        work = self.cache / f"build-{self.key}"
        os.makedirs(work, exist_ok=True)
        if not os.path.isfile(work / "src" / ".unpacked"):
            shutil.rmtree(work / "src", ignore_errors=True)
            user = pwd.getpwuid(os.getuid()).pw_name
            project.run(["apt-get", "-q", "-o", f"APT::Sandbox::User={user}", "source",
                 "--download-only", f"qt6-base={self.version}"],
                cwd=work, stdout=subprocess.DEVNULL)
            project.run(["dpkg-source", "--no-check", "-x",
                 *(sorted(glob.glob(f"{work}/*.dsc")) or ["./*.dsc"]), "src"],
                cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            open(work / "src" / ".unpacked", "w").close()
        if not run_logged(["cmake", "-S", f"{work}/src", "-B", f"{work}/build", "-G", "Ninja",
                           f"-DCMAKE_TOOLCHAIN_FILE={project.SOURCE_DIR}/cmake/cross.cmake",
                           "-DTRELVAND_TARGET=x86_64-w64-mingw32", "-DTRELVAND_BUILDING_QT=ON",
                           "-DQT_HOST_PATH=/usr",
                           "-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake",
                           f"-DCMAKE_INSTALL_PREFIX={self.path}", *CONFIGURE],
                          work / "configure.log"):
            show_tail(work / "configure.log", 50)
            raise SystemExit(1)
        if not run_logged(["cmake", "--build", f"{work}/build", "-j", jobs], work / "build.log"):
            with open(work / "build.log", encoding="utf-8", errors="replace") as f:
                errors = [line.rstrip("\n")[:400] for line in f if re.search("FAILED|error", line)]
            sys.stderr.write("".join(f"{line}\n" for line in errors[:10]))
            say(f"the whole log is {work}/build.log")
            raise SystemExit(1)
        install_prefix(work, self.path, self.version)
        open(self.path / ".complete", "w").close()
        shutil.rmtree(work)
        say(f"built in {seconds_since(start)} s")

    def pack(self, file):
        """Packs the finished prefix: written beside the file's place, then
        renamed."""
        if os.path.isdir(file):
            file = os.path.join(file, self.packed_name)
        say(f"packing {self.path} into {file}")
        start = int(time.time())
        with open(f"{file}.tmp", "wb") as out:
            pipe(["tar", "-C", self.cache, "--sort=name", "--owner=0", "--group=0",
                  "--numeric-owner", "-cf", "-", self.name],
                 ["xz", "-q", "-T0", "-9"], stdout=out)
        os.rename(f"{file}.tmp", file)
        say(f"packed in {seconds_since(start)} s")
        print(file)


def refuse_lost_target(target):
    """Inside a throw-away root of scripts/setup/in_debian_root.py, a packed
    file is kept only in one of the folders it keeps."""
    kept = os.environ.get("TRELVAND_KEPT_PATHS")
    if kept is None:
        return
    # Split as the shell's read does: a trailing colon ends the list.
    kept_paths = kept.split(":")
    if kept_paths[-1] == "":
        kept_paths.pop()
    packed_target = os.path.realpath(target)
    if not any(packed_target == path or packed_target.startswith(path + "/")
               for path in kept_paths):
        project.fail(SCRIPT, f"{target} would be lost with this run's root; "
                     f"pack into a folder it keeps: {kept.replace(':', ', ')}", 2)


def main(args):
    if not args:
        mode, target = "build", None
    elif args[0] in ("--pack", "--unpack") and len(args) == 2 and args[1]:
        mode, target = args[0][2:], args[1]
    else:
        print(f"usage: {sys.argv[0]} [--pack DIR|FILE | --unpack FILE]", file=sys.stderr)
        return 2
    if mode == "pack":
        refuse_lost_target(target)

    version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "qt6-base-dev"],
                             stdout=subprocess.PIPE, text=True)
    if version.returncode:
        return version.returncode
    prefix = Prefix(version.stdout)

    os.makedirs(prefix.cache, exist_ok=True)
    # One run at a time makes a given prefix; a second one waits for it.
    with open(prefix.cache / f"{prefix.name}.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if mode == "unpack":
            prefix.unpack(target)
        elif not os.path.isfile(prefix.path / ".complete"):
            packed = project.packed_qt_dir() / prefix.packed_name
            if os.path.isfile(packed):
                prefix.unpack(packed)
            else:
                prefix.build()
    link = project.WINDOWS_QT_LINK
    os.makedirs(link.parent, exist_ok=True)
    # Replaced in one step, so that a build reading the link meanwhile
    # finds the old prefix or the new one.
    new_link = link.with_name(f"{link.name}.{os.getpid()}")
    os.symlink(prefix.path, new_link)
    os.replace(new_link, link)
    if mode == "pack":
        prefix.pack(target)
    else:
        print(prefix.path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
