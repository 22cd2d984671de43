#!/usr/bin/python3
"""Writes the software bill of materials of a release file, in CycloneDX 1.5
JSON: the package itself (its SHA-256), the program and every component it
ships or needs, each with its version, its licence and where its source is.

    make_sbom.py [--check] PACKAGE BUILD_DIR OUTPUT

With --check, the bill is then checked against the file by
tests/release/check_sbom.py, whose status it exits with.

  a Debian package (.deb)  the program, and the Debian packages it depends
                           on (its Depends) in the versions it was built
                           against, each with its source package
  a Windows installer      the program; the Qt modules it ships, from the
  or zip (.exe, .msi,      Qt build that BUILD_DIR used; the third-party
  .zip)                    copies built into them, as the qt_attribution.json
                           files that scripts/setup/build_windows_qt.py put into that
                           Qt's prefix (attributions/) record them; the
                           MinGW-w64 run-time DLLs (those of
                           packaging/mingw-runtime-dlls.txt) and the DejaVu
                           fonts built into the program, as the Debian
                           packages that brought them
  the web page's zip       the program (its WebAssembly module); the parts
  (-web.zip)               of emscripten's libraries that the module's link
                           map (BUILD_DIR/link-maps) names (musl, libc++,
                           libc++abi, compiler-rt, dlmalloc, ...), each in
                           the version emscripten's source records, and
                           its run-time, the module's script; the DejaVu
                           fonts the page carries (subset, as WOFF2), by
                           the font files they were made from

Versions and sources come from dpkg (the packages installed for the
build) and from the Qt prefix, the time from the changelog's newest entry
(SOURCE_DATE_EPOCH), so that two runs for one release write the same bill.
"""

import glob
import hashlib
import io
import json
import os
import re
import subprocess
import sys
import urllib.parse
import zipfile
from datetime import datetime, timezone

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "lib"))
import project  # noqa: E402

SOURCE_DIR = str(project.SOURCE_DIR)

# Qt's modules in the Windows package, by file (as the program's folder and
# the prefix's attributions/ name them).
QT_MODULES = project.qt_dlls()
QT_LICENCE = "LGPL-3.0-only OR GPL-2.0-only OR GPL-3.0-only"
# Emscripten's libraries, by the archives of its system library cache
# (several builds of each: libc++-except.a, libc-debug.a, ...): the
# library, its folder in emscripten's source, and where that records the
# upstream version (the folder's readme.txt, musl's VERSION, the header of
# dlmalloc.c). The archive of any other is emscripten's own code.
EMSCRIPTEN_LIBRARIES = [
    (r"libc\+\+abi(-.+)?\.a", "libc++abi", "system/lib/libcxxabi", "readme"),
    (r"libc\+\+(-.+)?\.a", "libc++", "system/lib/libcxx", "readme"),
    (r"libcompiler_rt(-.+)?\.a", "compiler-rt", "system/lib/compiler-rt", "readme"),
    (r"libunwind(-.+)?\.a", "libunwind", "system/lib/libunwind", "readme"),
    (r"libc(-.+)?\.a", "musl", "system/lib/libc/musl", "VERSION"),
    (r"libdlmalloc(-.+)?\.a", "dlmalloc", "system/lib/dlmalloc.c", "header"),
]
# The licence of a MinGW-w64 run-time DLL, by the Debian source package
# that brings it: GCC's run-time (libgcc, libstdc++) as the copyright file
# of Debian's GCC packages states it; of MinGW-w64's own, the one run-time
# DLL is winpthreads', whose folder's stanza in the package's copyright file
# names expat, the MIT licence.
RUNTIME_LICENCES = {
    "gcc-mingw-w64": {"licence": "GPL-3.0-or-later WITH GCC-exception-3.1"},
    "mingw-w64": {"copyright": "mingw-w64-libraries/winpthreads/*", "names": {"expat": "MIT"}},
}


def run(*args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, text=True,
                          **kwargs).stdout.strip()


def licence(text):
    """A licence entry: an SPDX expression where the text is one, else the
    text as the licence's name. A licence of SPDX's list is given by its id;
    one of the supplier's own (LicenseRef-...) only as an expression."""
    token = r"[A-Za-z0-9][A-Za-z0-9.+-]*"
    if re.fullmatch(rf"\(?{token}\)?( (AND|OR|WITH) \(?{token}\)?)*", text.strip()):
        if re.search(r" (AND|OR|WITH) ", text) or text.strip().startswith("LicenseRef-"):
            return {"expression": text.strip()}
        return {"license": {"id": text.strip()}}
    return {"license": {"name": text.strip()}}


def licences(text):
    return [licence(text)]


def named_licences(text):
    """A licence as Debian's copyright files name it (their short names are
    not SPDX identifiers: expat, GPL-2+, bitstream-vera)."""
    return [{"license": {"name": text.strip()}}]


def debian_release():
    return f"debian-{project.host_release().get('VERSION_ID', '')}"


class DebianPackage:
    """A Debian package as dpkg has it installed."""

    def __init__(self, name, arch=None):
        query = f"{name}:{arch}" if arch else name
        fields = run("dpkg-query", "-W", "-f",
                     "${Package}\t${Version}\t${Architecture}\t${source:Package}\t"
                     "${source:Version}\t${Homepage}", query).split("\n")[0].split("\t")
        (self.name, self.version, self.arch, self.source, self.source_version,
         self.homepage) = fields

    def copyright_licence(self, files="*"):
        """The licence of a Files stanza of the package's machine-readable
        copyright file, or None when the file is not machine-readable."""
        path = f"/usr/share/doc/{self.name}/copyright"
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            return None
        if not text.startswith("Format:"):
            return None
        for stanza in re.split(r"\n\s*\n", text):
            # Files may go on over the lines that follow (indented); of
            # License, its first line is the licence's short name.
            values = {}
            field = None
            for line in stanza.split("\n"):
                match = re.match(r"^([A-Za-z-]+):[ \t]*(.*)$", line)
                if match:
                    field, values[match.group(1)] = match.group(1), match.group(2)
                elif field == "Files" and line[:1] in (" ", "\t"):
                    values[field] += " " + line.strip()
            if values.get("Files", "").split()[:1] == [files]:
                return values.get("License")
        return None

    def source_url(self):
        return f"https://sources.debian.org/src/{self.source}/{self.source_version}/"

    def copyright_url(self):
        return (f"https://metadata.ftp-master.debian.org/changelogs/main/"
                f"{self.source[:4] if self.source.startswith('lib') else self.source[0]}/"
                f"{self.source}/{self.source}_{self.source_version.split(':')[-1]}_copyright")

    def purl(self):
        version = urllib.parse.quote(self.version, safe="")
        return f"pkg:deb/debian/{self.name}@{version}?arch={self.arch}&distro={debian_release()}"

    def component(self, files="*", licence_text=None, extra=None):
        text = self.copyright_licence(files)
        entry = {
            "type": "library",
            "bom-ref": self.purl(),
            "name": self.name,
            "version": self.version,
            "purl": self.purl(),
            "licenses": named_licences(text) if text else [
                {"license": {"name": "see the package's copyright file",
                             "url": self.copyright_url()}}],
            "externalReferences": [
                {"type": "distribution", "url": self.source_url(),
                 "comment": f"Debian source package {self.source} {self.source_version}"}],
        }
        if self.homepage:
            entry["externalReferences"].append({"type": "website", "url": self.homepage})
        if licence_text:
            entry["licenses"] = licences(licence_text)
        entry.update(extra or {})
        return entry


def program_component(version):
    entry = {
        "type": "application",
        "bom-ref": f"trelvand@{version}",
        "name": "Trelvand",
        "version": version,
        "description": "Reactance calculator for capacitors and inductors",
        "supplier": {"name": "The Trelvand developers"},
        "licenses": licences("MIT"),
        "properties": [{"name": "trelvand:source",
                        "value": f"the Trelvand repository, commit {source_commit()}"}],
    }
    return entry


def source_commit():
    try:
        return run("git", "-C", SOURCE_DIR, "rev-parse", "HEAD")
    except (subprocess.CalledProcessError, FileNotFoundError):
        return "unknown"


def debian_components(deb):
    """The Debian packages that the .deb depends on, as installed for its
    architecture at the build."""
    arch = run("dpkg-deb", "-f", deb, "Architecture")
    depends = run("dpkg-deb", "-f", deb, "Depends")
    components = []
    for clause in depends.split(","):
        # The first of alternatives, as apt takes it.
        name, _, constraint = clause.split("|")[0].strip().partition(" ")
        try:
            package = DebianPackage(name, arch)
        except subprocess.CalledProcessError:
            package = DebianPackage(name)  # an architecture-independent one
        components.append(package.component(extra={
            "properties": [{"name": "trelvand:depends", "value": clause.strip()}]}))
    return components


def qt_attributions(qt_root, file_name):
    """Qt's attribution records of the third-party code in one of its DLLs,
    as the prefix holds them (attributions/FILE/PATH/qt_attribution.json,
    PATH the file's folder in Qt's source), each with that PATH."""
    folder = os.path.join(qt_root, "attributions", file_name)
    records = []
    for path in sorted(glob.glob(os.path.join(folder, "**", "qt_attribution.json"),
                                 recursive=True)):
        with open(path, encoding="utf-8") as f:
            data = json.loads(f.read(), strict=False)
        for record in data if isinstance(data, list) else [data]:
            record["_path"] = os.path.relpath(os.path.dirname(path), folder)
            records.append(record)
    return records


def windows_components(package, build):
    cache = project.cmake_cache(build)
    qt_root = os.path.realpath(os.path.join(cache["Qt6_DIR"], "..", "..", ".."))
    with open(os.path.join(qt_root, "licenses", "BUILD-OPTIONS.txt"), encoding="utf-8") as f:
        qt_version = re.match(r"Qt (\S+),", f.readline()).group(1)
    qt_upstream = qt_version.split("+")[0]
    qt_source = f"https://sources.debian.org/src/qt6-base/{qt_version}/"
    files = package_files(package)

    components = []
    for file_name, name in QT_MODULES.items():
        if file_name not in files:
            raise SystemExit(f"make_sbom.py: {package} has no {file_name}")
        components.append({
            "type": "library", "bom-ref": f"qt:{file_name}", "name": name,
            "version": qt_upstream, "supplier": {"name": "The Qt Company"},
            "licenses": licences(QT_LICENCE),
            "hashes": [{"alg": "SHA-256", "content": files[file_name]}],
            "externalReferences": [
                {"type": "distribution", "url": qt_source,
                 "comment": f"qtbase {qt_version}, Debian's source package qt6-base, built "
                            "for Windows by scripts/setup/build_windows_qt.py"},
                {"type": "website", "url": "https://www.qt.io/"}],
            "properties": [{"name": "trelvand:file", "value": file_name}],
        })
    if not os.path.isdir(os.path.join(qt_root, "attributions")):
        raise SystemExit(f"make_sbom.py: the Qt of {build} ({qt_root}) has no attributions/")
    # One component for each copy, however many of the DLLs hold it.
    seen = set()
    for record in (r for file_name in QT_MODULES for r in qt_attributions(qt_root, file_name)):
        ident = record["Id"]
        if ident in seen:
            continue
        seen.add(ident)
        entry = {
            "type": "library", "bom-ref": f"qt-3rdparty:{ident}",
            "name": record.get("Name", ident),
            # Qt's LicenseId is an SPDX expression; without one, its
            # License names the licence.
            "licenses": (licences(record["LicenseId"]) if record.get("LicenseId")
                         else named_licences(record.get("License") or "unknown")),
            "description": record.get("QtUsage", "").strip(),
            "externalReferences": [
                {"type": "distribution", "url": qt_source + record["_path"] + "/",
                 "comment": "the copy in Qt's source"}],
            "properties": [{"name": "trelvand:qt-attribution-id", "value": ident}],
        }
        if record.get("Version"):
            entry["version"] = record["Version"]
        for key, kind in (("DownloadLocation", "distribution"), ("Homepage", "website")):
            if record.get(key):
                entry["externalReferences"].append({"type": kind, "url": record[key]})
        components.append(entry)

    # The MinGW-w64 run-time DLLs, as the packages of the cross compiler
    # that the build took them from.
    compiler = cxx_compiler(build)
    for dll in project.runtime_dlls():
        if dll not in files:
            raise SystemExit(f"make_sbom.py: {package} has no {dll}")
        path = os.path.realpath(run(compiler, f"-print-file-name={dll}"))
        owner = DebianPackage(run("dpkg-query", "-S", path).split(":")[0])
        if owner.source not in RUNTIME_LICENCES:
            raise SystemExit(f"make_sbom.py: no licence known for {dll} of {owner.source}")
        known = RUNTIME_LICENCES[owner.source]
        text = known.get("licence") or owner.copyright_licence(known["copyright"])
        text = known.get("names", {}).get(text, text)
        components.append(owner.component(licence_text=text, extra={
            "bom-ref": f"runtime:{dll}", "name": dll,
            "hashes": [{"alg": "SHA-256", "content": files[dll]}],
            "properties": [{"name": "trelvand:debian-package",
                            "value": f"{owner.name} {owner.version}"}]}))

    # The fonts built into the program (src/ui/CMakeLists.txt).
    for font in ("DejaVuSans.ttf", "DejaVuSansMono.ttf"):
        components.append(font_component(build, font))
    return components


def font_component(build, font, shipped=None):
    """A DejaVu font as the Debian package that brought it, from the folder
    that the build took it from (TRELVAND_FONT_DIR): the font file itself by
    its SHA-256, or the file made from it that the package ships (shipped:
    its path and SHA-256)."""
    path = f"{project.cmake_cache(build)['TRELVAND_FONT_DIR']}/{font}"
    owner = DebianPackage(run("dpkg-query", "-S", path).split(":")[0])
    properties = [{"name": "trelvand:debian-package", "value": f"{owner.name} {owner.version}"}]
    digest = project.sha256(path)
    if shipped:
        properties += [
            {"name": "trelvand:file", "value": shipped[0]},
            {"name": "trelvand:made-from",
             "value": f"{path} (SHA-256 {digest}), subset to the page's characters, as WOFF2"}]
        digest = shipped[1]
    return owner.component(extra={
        "type": "file", "bom-ref": f"font:{font}", "name": font,
        "version": owner.version.split("-")[0],
        "hashes": [{"alg": "SHA-256", "content": digest}],
        "properties": properties})


def emscripten_version_of(root, folder, record):
    """The upstream version of a library in emscripten's source, as the
    source records it."""
    path = os.path.join(root, folder)
    if record == "readme":
        with open(os.path.join(path, "readme.txt"), encoding="utf-8") as f:
            match = re.search(r"based on release (\d+(?:\.\d+)+)", f.read())
    elif record == "VERSION":
        with open(os.path.join(path, "VERSION"), encoding="utf-8") as f:
            match = re.match(r"(\S+)", f.read())
    else:  # the version line of a single file's header
        with open(path, encoding="utf-8", errors="replace") as f:
            match = re.search(r"Version (\d+(?:\.\d+)+)", f.read(8192))
    if not match:
        raise SystemExit(f"make_sbom.py: no version of {folder} in emscripten's source")
    return match.group(1)


def linked_archives(link_map, root):
    """The archives of emscripten's (under root) that a wasm-ld link map
    names as the source of some part of the module."""
    archives = set()
    with open(link_map, encoding="utf-8", errors="replace") as f:
        for match in re.finditer(r"(/\S+?\.a)\(", f.read()):
            path = os.path.realpath(match.group(1))
            if path.startswith(root + os.sep):
                archives.add(os.path.basename(path))
    return archives


def web_module(package, files):
    """The one WebAssembly module of the web page's zip, the program."""
    modules = sorted(name for name in files if name.endswith(".wasm"))
    if len(modules) != 1:
        raise SystemExit(f"make_sbom.py: {package} holds {len(modules)} WebAssembly modules, "
                         "not one")
    return modules[0]


def web_components(package, build):
    files = package_files(package)
    module = web_module(package, files)
    root = os.path.dirname(os.path.realpath(cxx_compiler(build)))
    emscripten = DebianPackage(run("dpkg-query", "-S", os.path.join(root, "emcc.py"))
                               .split(":")[0])
    with open(os.path.join(root, "emscripten-version.txt"), encoding="utf-8") as f:
        emscripten_version = f.read().strip().strip('"')
    link_map = os.path.join(build, "link-maps", os.path.basename(module) + ".linkmap")
    if not os.path.exists(link_map):
        raise SystemExit(f"make_sbom.py: no link map {link_map} of {module}")
    archives = linked_archives(link_map, root)

    def component(ref, name, version, stanza, folder, archive_names, extra=None):
        entry = emscripten.component(files=stanza, extra={
            "bom-ref": ref, "name": name, "version": version,
            "properties": [{"name": "trelvand:debian-package",
                            "value": f"{emscripten.name} {emscripten.version}"}] +
                          [{"name": "trelvand:archive", "value": a}
                           for a in sorted(archive_names)]})
        entry["externalReferences"][0] = {
            "type": "distribution", "url": emscripten.source_url() + folder,
            "comment": f"the copy in emscripten {emscripten_version}, Debian's source "
                       f"package {emscripten.source} {emscripten.source_version}"}
        entry.update(extra or {})
        return entry

    components = []
    rest = set(archives)
    for pattern, name, folder, record in EMSCRIPTEN_LIBRARIES:
        matched = {a for a in rest if re.fullmatch(pattern, a)}
        if not matched:
            continue
        rest -= matched
        stanza = folder + "/*" if record != "header" else folder
        components.append(component(
            f"emscripten:{name}", name, emscripten_version_of(root, folder, record),
            stanza, folder + ("/" if record != "header" else ""), matched))
    # Emscripten's own code: its run-time in the module's script, and the
    # system libraries of its own that the module holds parts of.
    script = module[:-len(".wasm")] + ".js"
    runtime = {"description": "emscripten's run-time: the module's loader "
                              f"({script}) and its own system libraries"}
    if script in files:
        runtime["hashes"] = [{"alg": "SHA-256", "content": files[script]}]
    components.append(component("emscripten:runtime", "emscripten", emscripten_version,
                                "*", "", rest, runtime))

    # The fonts the page carries, each made from the DejaVu font whose
    # PostScript name it keeps.
    from fontTools.ttLib import TTFont
    with zipfile.ZipFile(package) as archive:
        for info in sorted(archive.infolist(), key=lambda i: i.filename):
            if not info.filename.endswith(".woff2"):
                continue
            name = info.filename.split("/", 1)[1]
            with archive.open(info) as f:
                font = TTFont(io.BytesIO(f.read()))
            source = font["name"].getDebugName(6) + ".ttf"
            components.append(font_component(build, source, (name, files[name])))
    return components


def package_files(package):
    """The files of a Windows package or of the web page's zip, by their
    path in the program's (or the site's) folder, with their SHA-256: the
    zip's entries, or the installer's as the zip beside it holds them."""
    files = {}
    if package.endswith(".zip"):
        with zipfile.ZipFile(package) as archive:
            for info in archive.infolist():
                if not info.is_dir():
                    name = info.filename.split("/", 1)[1]
                    files[name] = hashlib.sha256(archive.read(info)).hexdigest()
        return files
    # An installer (.exe, .msi) installs what the zip beside it holds.
    portable = os.path.splitext(package)[0] + ".zip"
    if not os.path.exists(portable):
        raise SystemExit(f"make_sbom.py: no {os.path.basename(portable)} beside {package}")
    return package_files(portable)


def cxx_compiler(build):
    """The C++ compiler that CMake found for the build (a toolchain file's
    is not in the cache)."""
    for path in glob.glob(os.path.join(build, "CMakeFiles", "*", "CMakeCXXCompiler.cmake")):
        with open(path, encoding="utf-8") as f:
            match = re.search(r'^set\(CMAKE_CXX_COMPILER "([^"]+)"\)', f.read(), re.M)
        if match:
            return match.group(1)
    raise SystemExit(f"make_sbom.py: no C++ compiler recorded in {build}")


def main():
    args = sys.argv[1:]
    check = args[:1] == ["--check"]
    if check:
        args = args[1:]
    if len(args) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    package, build, output = args
    version = project.cmake_cache(build)["CMAKE_PROJECT_VERSION"]
    epoch = project.release_epoch()
    if project.cmake_cache(build).get("TRELVAND_TARGET", "").endswith("-emscripten"):
        program = program_component(version)
        files = package_files(package)
        program["hashes"] = [{"alg": "SHA-256", "content": files[web_module(package, files)]}]
        components = web_components(package, build)
    elif package.endswith(".deb"):
        program = program_component(version)
        components = debian_components(package)
    elif package.endswith((".exe", ".msi", ".zip")):
        program = program_component(version)
        program["hashes"] = [{"alg": "SHA-256",
                              "content": package_files(package)["Trelvand.exe"]}]
        components = windows_components(package, build)
    else:
        print(f"make_sbom.py: {package} is no release file", file=sys.stderr)
        return 2
    name = os.path.basename(package)
    bom = {
        "$schema": "http://cyclonedx.org/schema/bom-1.5.schema.json",
        "bomFormat": "CycloneDX",
        "specVersion": "1.5",
        "serialNumber": "urn:uuid:" + str(uuid_of(name, project.sha256(package))),
        "version": 1,
        "metadata": {
            "timestamp": datetime.fromtimestamp(epoch, timezone.utc).strftime(
                "%Y-%m-%dT%H:%M:%SZ"),
            "tools": {"components": [{"type": "application", "name": "make_sbom.py",
                                      "version": version,
                                      "description": "scripts/release/make_sbom.py of Trelvand"}]},
            "component": {
                "type": "file", "bom-ref": f"package:{name}", "name": name,
                "version": version,
                "hashes": [{"alg": "SHA-256", "content": project.sha256(package)}],
                "components": [program],
            },
            "supplier": {"name": "The Trelvand developers"},
        },
        "components": components,
        "dependencies": [
            {"ref": f"package:{name}", "dependsOn": [program["bom-ref"]]},
            {"ref": program["bom-ref"], "dependsOn": [c["bom-ref"] for c in components]},
        ] + [{"ref": c["bom-ref"], "dependsOn": []} for c in components],
    }
    with open(output, "w", encoding="utf-8") as f:
        json.dump(bom, f, indent=2, ensure_ascii=False)
        f.write("\n")
    if check:
        return subprocess.run([os.path.join(SOURCE_DIR, "tests/release/check_sbom.py"),
                               package, output]).returncode
    return 0


def uuid_of(name, digest):
    """A UUID that names this one package file: version 5, from its name and
    SHA-256."""
    import uuid
    return uuid.uuid5(uuid.NAMESPACE_URL, f"trelvand:{name}:{digest}")


if __name__ == "__main__":
    sys.exit(main())
