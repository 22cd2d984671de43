#!/usr/bin/python3
"""Installs into a Qt prefix Qt's own attribution files (qt_attribution.json)
of the third-party code that each of its DLLs and plugins holds, as
scripts/setup/build_windows_qt.py built them:

    qt_attributions.py SOURCE BUILD PREFIX

SOURCE is Qt's source, BUILD its build tree (ninja's), PREFIX the installed
Qt with Qt's own bill of materials (sbom/*.spdx, which a build makes with
QT_GENERATE_SBOM). It writes PREFIX/attributions/FILE/PATH/qt_attribution.json:
FILE a DLL as a program's folder holds it (Qt6Core.dll,
platforms/qwindows.dll), PATH the file's folder in Qt's source
(src/3rdparty/zlib), with those of the file's records that FILE holds; the
file as it is when FILE holds all of them.

A DLL holds a record when

  - Qt's build registered the record with the DLL's target or with a
    bundled library that the target links (Qt's bill names them for each
    target built, with the conditions of the configure line's features
    weighed), and
  - where the record covers C or C++ files (its Files; else those under its
    Path, or its folder), one of them went into an object of that target or
    library (ninja's record of every object's inputs). Qt registers some
    whatever the features: with OpenGL off, Gui still names OpenGL's
    headers and Vulkan's memory allocator, of which nothing is compiled.

A record that covers no C or C++ file (the data that a source was made
from: the CSS of Gui's web gradients, the D3D12 mipmap shader) goes by the
registration alone. A DLL that holds no record has no folder. Each record
registered but left out is named on standard error.
"""

import glob
import json
import os
import re
import shutil
import subprocess
import sys

C_FAMILY = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".inc")
# How Qt's bill names the third-party parts of a target: the bundled
# libraries it links (BundledZLIB, ...), and the records of the copies in
# its own sources or in a bundled library's.
BUNDLED = "-qt-bundled-3rdparty-module-"
SOURCES = "-qt-3rdparty-sources-"


def spdx_packages(path):
    """The packages of an SPDX tag-value document, by SPDXID: the target's
    name, the attribution file and entry it was read from, the DLLs it
    contains (as a program's folder holds them), and what it depends on."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    packages, file_names = {}, {}
    last_tag = package = file_id = None
    for match in re.finditer(r"^(\w+): (<text>(?:.|\n)*?</text>|[^\n]*)$", text, re.M):
        tag, value = match.group(1), match.group(2)
        if tag == "PackageName":
            package = {"name": value, "attribution": None, "dlls": [], "depends": []}
        elif tag == "FileName":
            file_id = value
        elif tag == "SPDXID" and last_tag == "PackageName":
            packages[value] = package
        elif tag == "SPDXID" and last_tag == "FileName":
            file_names[value] = file_id
        elif tag == "PackageComment":
            source = re.search(r"Information extracted from:\s*/src_dir/[^/]+/(\S+)"
                               r"\s*Entry index: (\d+)", value)
            if source:
                package["attribution"] = (source.group(1), int(source.group(2)))
        elif tag == "Relationship":
            subject, kind, target = value.split()[:3]
            if kind == "DEPENDS_ON" and subject in packages:
                packages[subject]["depends"].append(target)
            elif kind == "CONTAINS" and subject in packages and target in file_names:
                name = file_names[target]
                if name.endswith(".dll"):
                    # bin/X.dll beside the program, plugins/KIND/X.dll in KIND/.
                    packages[subject]["dlls"].append(
                        re.sub(r"^\./(bin|plugins)/", "", name))
        last_tag = tag
    return packages


def object_inputs(build):
    """The inputs of every object of the build, by the target whose object
    it is (CMakeFiles/TARGET.dir/...): the source and every file it
    included, as ninja recorded them."""
    listing = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True,
                             capture_output=True, text=True).stdout
    inputs = {}
    current = None
    for line in listing.split("\n"):
        if not line.strip():
            continue
        if not line[0].isspace():
            match = re.search(r"CMakeFiles/([^/]+)\.dir/", line)
            current = inputs.setdefault(match.group(1), set()) if match else None
        elif current is not None:
            current.add(os.path.realpath(os.path.join(build, line.strip())))
    return inputs


def covered_files(source, attribution_file, record):
    """The files of Qt's source that a record is about."""
    folder = os.path.dirname(os.path.join(source, attribution_file))
    files = record.get("Files")
    if files:
        names = files.split() if isinstance(files, str) else files
        return {os.path.realpath(os.path.join(folder, name)) for name in names}
    folder = os.path.join(folder, record.get("Path", ""))
    return {os.path.realpath(os.path.join(top, name))
            for top, _, names in os.walk(folder) for name in names}


def read_records(path):
    with open(path, encoding="utf-8") as f:
        data = json.loads(f.read(), strict=False)
    return data if isinstance(data, list) else [data]


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    source, build, prefix = (os.path.realpath(p) for p in sys.argv[1:])
    documents = glob.glob(os.path.join(prefix, "sbom", "*.spdx"))
    if len(documents) != 1:
        raise SystemExit(f"qt_attributions.py: {len(documents)} SPDX documents in "
                         f"{prefix}/sbom, not one (QT_GENERATE_SBOM)")
    packages = spdx_packages(documents[0])
    inputs = object_inputs(build)

    # (DLL, attribution file) -> the indices of the records the DLL holds.
    held = {}
    for package in packages.values():
        for dll in package["dlls"]:
            bundled = [packages[d] for d in package["depends"] if BUNDLED in d]
            registered = [p["attribution"] for p in bundled if p["attribution"]]
            registered += [packages[d]["attribution"] for p in [package] + bundled
                           for d in p["depends"] if SOURCES in d and packages[d]["attribution"]]
            compiled = set()
            for part in [package] + bundled:
                compiled |= inputs.get(part["name"], set())
            for attribution_file, index in registered:
                record = read_records(os.path.join(source, attribution_file))[index]
                code = {f for f in covered_files(source, attribution_file, record)
                        if f.endswith(C_FAMILY)}
                if code and not code & compiled:
                    print(f"qt_attributions.py: {record['Id']} ({attribution_file}) left out "
                          f"of {dll}: registered, but none of its code compiled",
                          file=sys.stderr)
                    continue
                held.setdefault((dll, attribution_file), set()).add(index)

    folder = os.path.join(prefix, "attributions")
    shutil.rmtree(folder, ignore_errors=True)
    for (dll, attribution_file), indices in sorted(held.items()):
        path = os.path.join(folder, dll, attribution_file)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        records = read_records(os.path.join(source, attribution_file))
        if len(indices) == len(records):
            shutil.copyfile(os.path.join(source, attribution_file), path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                json.dump([records[i] for i in sorted(indices)], f, indent=4,
                          ensure_ascii=False)
                f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
