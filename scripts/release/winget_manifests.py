#!/usr/bin/python3
"""Writes the winget manifests of a release's Windows files, in the layout
of the community repository of manifests
(manifests/t/Trelvand/Trelvand/VERSION/ under DIST/winget): the version
manifest, the German default locale, the English locale, and the installer
manifest with every Windows file of the release:

  the NSIS installer  twice, Scope user with /CurrentUser and Scope
                      machine with /AllUsers (winget adds /S itself)
  the MSI             InstallerType wix, Scope machine, with its
                      ProductCode and UpgradeCode
  the zip             InstallerType zip, NestedInstallerType portable,
                      the program under the command alias trelvand

each with its InstallerSha256 and its address, RELEASE_URL followed by
the file's name; ReleaseDate is the release's day (packaging/changelog).
The texts of the locales come from the program's AppStream metainfo
(assets/), the publisher (as "Apps & features" shows it) and the names
from the build's CPack configuration,
the ProductCodes from project.uninstall_entries, which the installers'
check under Wine reads too.

    winget_manifests.py [--check] RELEASE_URL DIST BUILD_DIR

DIST holds the release's Windows files, BUILD_DIR is the Windows build.
With --check, the manifests are then checked by tests/release/check_winget.py,
whose status it exits with.
"""

import datetime
import glob
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import yaml

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "lib"))
import project  # noqa: E402

SCRIPT = "winget_manifests.py"
MANIFEST_VERSION = "1.10.0"
# Windows 10 1809, the oldest that Qt 6.8 supports.
MINIMUM_OS_VERSION = "10.0.17763.0"
LOCALES = {"de": "de-DE", "en": "en-US"}
DEFAULT_LOCALE = "de-DE"
COMMAND = "trelvand"
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def texts(element, tag, lang):
    """The texts of the element's children of one tag in one language (None:
    those without xml:lang, in English)."""
    return [" ".join("".join(child.itertext()).split())
            for child in element.findall(tag) if child.get(XML_LANG) == lang]


def locale_fields(metainfo, lang):
    """What a locale manifest says of the program, in one language."""
    key = None if lang == "en" else lang
    release = metainfo.find("releases/release/description")
    notes = texts(release, "p", key) + [f"- {item}" for item in texts(release.find("ul"), "li", key)]
    return {
        "PackageName": texts(metainfo, "name", key)[0],
        "License": metainfo.findtext("project_license"),
        "ShortDescription": texts(metainfo, "summary", key)[0],
        "Description": "\n".join(texts(metainfo.find("description"), "p", key)),
        "Tags": [tag.lower() for tag in texts(metainfo.find("keywords"), "keyword", key)],
        "ReleaseNotes": "\n".join(notes),
    }


def write(path, manifest_type, fields):
    """One manifest, as the community repository's are written: the schema
    named in a first comment line, then the fields in their order."""
    fields = dict(fields, ManifestType=manifest_type, ManifestVersion=MANIFEST_VERSION)
    with open(path, "w", encoding="utf-8") as f:
        f.write("# yaml-language-server: $schema=https://aka.ms/winget-manifest."
                f"{manifest_type}.{MANIFEST_VERSION}.schema.json\n\n")
        yaml.safe_dump(fields, f, sort_keys=False, allow_unicode=True, width=100)


def main(args):
    check = args[:1] == ["--check"]
    if check:
        args = args[1:]
    if len(args) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    url, dist, build = args
    if not url.startswith("https://") or len(url) <= len("https://"):
        project.fail(SCRIPT, f"RELEASE_URL '{url}' is no https:// address", 2)
    url = url.rstrip("/") + "/"

    name = project.cpack_variable(build, "CPACK_PACKAGE_NAME")
    # The publisher as "Apps & features" shows it, by which winget knows
    # an installed copy as this package's.
    publisher = project.cpack_variable(build, "CPACK_PACKAGE_VENDOR")
    version = project.cpack_variable(build, "CPACK_PACKAGE_VERSION")
    stem = project.cpack_variable(build, "CPACK_PACKAGE_FILE_NAME")
    files = {kind: os.path.join(dist, f"{stem}.{kind}") for kind in ("exe", "msi", "zip")}
    for path in files.values():
        if not os.path.isfile(path):
            project.fail(SCRIPT, f"no {path}", 2)
    identifier = f"{name}.{name}"
    package = {"PackageIdentifier": identifier, "PackageVersion": version}
    entries = project.uninstall_entries(build, files["msi"])
    release_date = datetime.datetime.fromtimestamp(project.release_epoch(), datetime.timezone.utc)

    def installer(kind, fields):
        return {"Architecture": "x64", **fields, "InstallerUrl": url + os.path.basename(files[kind]),
                "InstallerSha256": project.sha256(files[kind]).upper()}

    installers = [
        installer("exe", {"InstallerType": "nullsoft", "Scope": scope,
                          "InstallerSwitches": {"Custom": switch},
                          "ProductCode": entries["nullsoft"]})
        for scope, switch in (("user", "/CurrentUser"), ("machine", "/AllUsers"))
    ] + [
        installer("msi", {"InstallerType": "wix", "Scope": "machine",
                          "ProductCode": entries["wix"],
                          "AppsAndFeaturesEntries": [{
                              "UpgradeCode": project.msi_property(files["msi"], "UpgradeCode")}]}),
        installer("zip", {"InstallerType": "zip", "NestedInstallerType": "portable",
                          "NestedInstallerFiles": [{
                              "RelativeFilePath": f"{stem}\\{name}.exe",
                              "PortableCommandAlias": COMMAND}]}),
    ]

    (metainfo_path,) = glob.glob(os.path.join(project.SOURCE_DIR, "assets", "*.metainfo.xml.in"))
    metainfo = ElementTree.parse(metainfo_path).getroot()
    folder = os.path.join(dist, "winget", "manifests", identifier[0].lower(),
                          *identifier.split("."), version)
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, f"{identifier}.yaml"), "version",
          {**package, "DefaultLocale": DEFAULT_LOCALE})
    for lang, locale in LOCALES.items():
        write(os.path.join(folder, f"{identifier}.locale.{locale}.yaml"),
              "defaultLocale" if locale == DEFAULT_LOCALE else "locale",
              {**package, "PackageLocale": locale, "Publisher": publisher, "PackageUrl": url,
               **locale_fields(metainfo, lang),
               **({"Moniker": COMMAND} if locale == DEFAULT_LOCALE else {})})
    write(os.path.join(folder, f"{identifier}.installer.yaml"), "installer",
          {**package, "MinimumOSVersion": MINIMUM_OS_VERSION,
           "ReleaseDate": release_date.date().isoformat(), "Installers": installers})
    print(f"{SCRIPT}: the winget manifests of {identifier} {version} in {folder}")
    if check:
        return subprocess.run([os.path.join(project.SOURCE_DIR, "tests", "release", "check_winget.py"),
                               folder, dist]).returncode
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
