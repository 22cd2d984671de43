#!/usr/bin/python3
"""Checks the bill of materials of a release file: valid CycloneDX (1.5 or
later) by CycloneDX's own validator (validate_sbom.mjs, the npm packages of
this folder's package.json, installed by scripts/setup/install_deps.py), and what it
says about the file:

  - it names the file by its SHA-256;
  - every component has a name, a licence and a place for its source (a
    distribution reference, or the repository's commit for the program),
    and a version (a third-party copy in Qt only where Qt records one);
  - a Debian package's bill names each package of its Depends;
  - a Windows package's bill names every program and DLL of the package by
    its SHA-256, Qt's bundled zlib, PCRE2, libpng, FreeType and
    double-conversion, and the DejaVu fonts;
  - the web page's bill names its WebAssembly module and every font it
    carries by their SHA-256, each font as the DejaVu font it was made
    from, and the parts of emscripten that every C++ module holds: musl,
    libc++ and libc++abi, and emscripten's own run-time.

    check_sbom.py PACKAGE BOM.json

Every check that fails is reported; the exit code is 1 if any did.
"""

import hashlib
import json
import os
import subprocess
import sys
import zipfile

# The reporting that the end-to-end tests use too: checks.py of this folder
# is a link to tests/e2e/checks.py, one module that each folder's scripts
# import as their own.
from checks import Checks

HERE = os.path.dirname(os.path.abspath(__file__))


def sha256(data):
    return hashlib.sha256(data).hexdigest()


class BomCheck(Checks):
    def __init__(self, package, bom_path):
        super().__init__()
        self.package = os.path.abspath(package)
        self.bom_path = os.path.abspath(bom_path)
        with open(bom_path, encoding="utf-8") as f:
            self.bom = json.load(f)
        self.components = self.bom.get("components", [])

    def valid(self):
        result = subprocess.run(["node", os.path.join(HERE, "validate_sbom.mjs"), self.bom_path],
                                capture_output=True, text=True, cwd=HERE)
        self.check(result.returncode == 0, "valid CycloneDX (CycloneDX's validator)",
                   (result.stdout + result.stderr).strip()[:4000])

    def names_the_package(self):
        with open(self.package, "rb") as f:
            digest = sha256(f.read())
        hashes = [h["content"] for h in self.bom["metadata"]["component"].get("hashes", [])]
        self.check(digest in hashes, "the bill names the package by its SHA-256",
                   f"package {digest}, bill {hashes}")

    def every_component_described(self):
        program = self.bom["metadata"]["component"].get("components", [])
        for component in program + self.components:
            name = component.get("name", "?")
            references = [r for r in component.get("externalReferences", [])
                          if r.get("type") == "distribution"]
            commit = [p for p in component.get("properties", [])
                      if p["name"] == "trelvand:source"]
            third_party = any(p["name"] == "trelvand:qt-attribution-id"
                              for p in component.get("properties", []))
            self.check(bool(component.get("licenses")), f"{name}: a licence")
            self.check(bool(references or commit), f"{name}: where its source is")
            self.check(bool(component.get("version")) or third_party, f"{name}: a version")

    def deb(self):
        depends = subprocess.run(["dpkg-deb", "-f", self.package, "Depends"],
                                 capture_output=True, text=True, check=True).stdout
        names = {c["name"] for c in self.components}
        for clause in depends.split(","):
            name = clause.split("|")[0].split()[0]
            self.check(name in names, f"Depends {clause.strip()}: a component")

    def windows(self):
        # An installer (.exe, .msi) installs what the zip beside it holds.
        portable = os.path.splitext(self.package)[0] + ".zip"
        hashes = {h["content"] for c in self.components + self.bom["metadata"]["component"]
                  .get("components", []) for h in c.get("hashes", [])}
        with zipfile.ZipFile(portable) as archive:
            for info in archive.infolist():
                if info.filename.lower().endswith((".exe", ".dll")):
                    self.check(sha256(archive.read(info)) in hashes,
                               f"{info.filename.split('/', 1)[1]}: a component by its SHA-256")
        ids = {p["value"] for c in self.components for p in c.get("properties", [])
               if p["name"] == "trelvand:qt-attribution-id"}
        for ident in ("zlib", "pcre2", "libpng", "freetype", "doubleconversion"):
            self.check(ident in ids, f"Qt's bundled {ident}: a component")
        names = {c["name"] for c in self.components}
        for font in ("DejaVuSans.ttf", "DejaVuSansMono.ttf"):
            self.check(font in names, f"the font {font}: a component")

    def web(self):
        hashes = {h["content"] for c in self.components + self.bom["metadata"]["component"]
                  .get("components", []) for h in c.get("hashes", [])}
        fonts = {c["name"] for c in self.components
                 if any(p["name"] == "trelvand:file" and p["value"].endswith(".woff2")
                        for p in c.get("properties", []))}
        with zipfile.ZipFile(self.package) as archive:
            shipped = [i for i in archive.infolist() if i.filename.endswith((".wasm", ".woff2"))]
            for info in shipped:
                self.check(sha256(archive.read(info)) in hashes,
                           f"{info.filename.split('/', 1)[1]}: a component by its SHA-256")
            self.check(any(i.filename.endswith(".wasm") for i in shipped),
                       "the zip holds a WebAssembly module")
        self.check(bool(fonts) and all(f.startswith("DejaVu") for f in fonts),
                   "the page's fonts: DejaVu fonts", f"fonts {sorted(fonts)}")
        names = {c["name"] for c in self.components}
        for library in ("musl", "libc++", "libc++abi", "emscripten"):
            self.check(library in names, f"emscripten's {library}: a component")

    def run(self):
        self.step(f"bill of materials {os.path.basename(self.bom_path)}")
        self.valid()
        self.check(self.bom.get("specVersion") in ("1.5", "1.6"), "CycloneDX 1.5 or later")
        self.names_the_package()
        self.every_component_described()
        if self.package.endswith(".deb"):
            self.deb()
        elif self.package.endswith("-web.zip"):
            self.web()
        else:
            self.windows()
        return self.exit_code()


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    return BomCheck(sys.argv[1], sys.argv[2]).run()


if __name__ == "__main__":
    sys.exit(main())
