#!/usr/bin/python3
"""Checks a release's winget manifests as the community repository of
manifests would take them: one manifest of each type (version,
defaultLocale, locale, installer), each valid against winget's JSON schema
of its ManifestVersion (the schemas of ../shared/winget, or
TRELVAND_WINGET_SCHEMAS), all of one package and version, in the folder
that the repository's layout gives them
(manifests/<first letter>/<Publisher>/<Package>/<version>), the version
manifest's DefaultLocale the default locale's; and every installer's
InstallerSha256 that of the release file its InstallerUrl names.

    tests/release/check_winget.py MANIFEST_DIR DIST

Every check that fails is reported; the exit code is 1 if any did.
"""

import glob
import json
import os
import sys

import jsonschema
import yaml

from checks import Checks

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "scripts", "lib"))
import project  # noqa: E402

SCRIPT = "check_winget.py"
TYPES = ("version", "defaultLocale", "locale", "installer")


class WingetCheck(Checks):
    def __init__(self, folder, dist):
        super().__init__()
        self.folder, self.dist = folder, dist
        self.manifests = {}
        for path in sorted(glob.glob(os.path.join(folder, "*.yaml"))):
            with open(path, encoding="utf-8") as f:
                self.manifests[os.path.basename(path)] = yaml.safe_load(f)

    def schemas(self):
        self.step(f"winget's schemas ({project.winget_schema_dir()})")
        types = sorted(str(m.get("ManifestType")) for m in self.manifests.values())
        self.check_equal(types, sorted(TYPES), "one manifest of each type")
        for name, manifest in self.manifests.items():
            schema_path = project.winget_schema_dir() / (
                f"manifest.{manifest.get('ManifestType')}.{manifest.get('ManifestVersion')}.json")
            if not self.check(schema_path.is_file(), f"{name}: a schema {schema_path.name}"):
                continue
            with open(schema_path, encoding="utf-8") as f:
                validator = jsonschema.Draft7Validator(json.load(f))
            errors = [f"{'/'.join(map(str, e.absolute_path)) or '(top)'}: {e.message}"
                      for e in validator.iter_errors(manifest)]
            self.check(not errors, f"{name}: valid", "\n        ".join(errors))

    def package(self):
        self.step("one package, in its folder")
        names = {(m.get("PackageIdentifier"), str(m.get("PackageVersion")))
                 for m in self.manifests.values()}
        if not self.check(len(names) == 1, "one PackageIdentifier and PackageVersion", names):
            return
        ((identifier, version),) = names
        expected = os.path.join("manifests", identifier[0].lower(), *identifier.split("."), version)
        self.check(os.path.normpath(self.folder).endswith(expected),
                   f"the folder ends in {expected}", self.folder)
        by_type = {m.get("ManifestType"): m for m in self.manifests.values()}
        if "version" in by_type and "defaultLocale" in by_type:
            self.check_equal(by_type["version"].get("DefaultLocale"),
                             by_type["defaultLocale"].get("PackageLocale"),
                             "the version manifest's DefaultLocale is the default locale")

    def installers(self):
        self.step("the installers' files")
        installer = next((m for m in self.manifests.values()
                          if m.get("ManifestType") == "installer"), {})
        for entry in installer.get("Installers", []):
            name = str(entry.get("InstallerUrl", "")).rsplit("/", 1)[-1]
            path = os.path.join(self.dist, name)
            what = f"{entry.get('InstallerType')} {entry.get('Scope', '')}".strip()
            if self.check(os.path.isfile(path), f"{what}: {name} is a release file"):
                self.check_equal(str(entry.get("InstallerSha256", "")).upper(),
                                 project.sha256(path).upper(), f"{what}: InstallerSha256 of {name}")


def main(args):
    if len(args) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    folder, dist = args
    checks = WingetCheck(folder, dist)
    checks.schemas()
    checks.package()
    checks.installers()
    return checks.ended(SCRIPT, f"the manifests in {folder}")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
