#!/usr/bin/python3
"""Writes the Windows program's folder as a Windows Installer package, with
Debian's wixl: a 64-bit package that installs for every user of the
machine, into Program Files\\Trelvand (the property INSTALLDIR chooses
another folder), with a Start-menu entry under the program's icon and an
entry in "Apps & features" with name, version, publisher and icon.

    make_msi.py BUILD_DIR FOLDER OUTPUT.msi [VERSION]

FOLDER is the program's installed folder (what the zip holds). The
product's name, publisher, summary, version, folder (in Program Files and
in the Start menu) and icon are those of the build's CPack configuration
(BUILD_DIR/CPackConfig.cmake); VERSION, if given, is another one. A version is major.minor[.patch], at most
255.255.65535, as Windows Installer compares them.

Its codes: the UpgradeCode is the product's for good, and a newer version
replaces an older one as a major upgrade (one entry in "Apps & features");
an older one refuses to install over a newer one. The ProductCode, the
package code and each component's code are never random: they are
name-based UUIDs (version 5) of the version and the files' contents (a
component's of its path alone, as Windows Installer's rules for components
ask), so that two builds of one source are the same file. The times that
the package records are the release's, SOURCE_DATE_EPOCH (which must be
set): wixl's own and the files' (their modification times, which the
cabinet keeps).
"""

import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import uuid
from xml.sax.saxutils import quoteattr

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "scripts", "lib"))
import project  # noqa: E402

SCRIPT = "make_msi.py"
# The product's for good: Windows Installer knows the installs of one
# product, of any version, by it.
UPGRADE_CODE = "{6F0A4C2B-93B1-4E57-8D2A-2C9E1B7D5A30}"
NAMESPACE = uuid.UUID(UPGRADE_CODE.strip("{}"))
# German, the program's language.
LANGUAGE = "1031"
DOWNGRADE_MESSAGE = ("Eine neuere Version von Trelvand ist bereits installiert. "
                     "(A newer version of Trelvand is already installed.)")


def code(*parts):
    """A GUID in Windows Installer's spelling, named by its parts."""
    return "{" + str(uuid.uuid5(NAMESPACE, "\0".join(parts))).upper() + "}"


def ident(kind, path):
    """A table key for a file or folder: letters, digits and "_", unique by
    the path."""
    return f"{kind}_{hashlib.sha256(path.encode()).hexdigest()[:24]}"


def contents(folder):
    """The folder's files, as paths relative to it with "/", sorted, each
    with its SHA-256."""
    found = []
    for root, folders, files in os.walk(folder):
        folders.sort()
        for name in files:
            path = os.path.join(root, name)
            found.append((os.path.relpath(path, folder).replace(os.sep, "/"),
                          project.sha256(path)))
    return sorted(found)


def product_code(version, files):
    """The ProductCode: the version and the files' contents."""
    listing = "".join(f"{path}\0{digest}\n" for path, digest in files)
    return code("product", version, listing)


def source(product, folder, files, work):
    """The package's WiX source, in the folder work (wixl finds the files
    by paths relative to it); product holds the CPack configuration's
    names, the version and the icon."""
    name, version = product["name"], product["version"]
    program = f"{name}.exe"
    key = f"Software\\{product['folder']}"
    lines = []

    def tree(prefix, depth):
        """The Directory and Component elements of one folder and those
        beneath it."""
        indent = "  " * depth
        below = sorted({p[len(prefix):].split("/")[0] for p, _ in files
                        if p.startswith(prefix) and "/" in p[len(prefix):]})
        for folder_name in below:
            lines.append(f'{indent}<Directory Id="{ident("d", prefix + folder_name)}" '
                         f'Name={quoteattr(folder_name)}>')
            tree(prefix + folder_name + "/", depth + 1)
            lines.append(f"{indent}</Directory>")
        for path, _ in files:
            if not path.startswith(prefix) or "/" in path[len(prefix):]:
                continue
            lines.append(f'{indent}<Component Id="{ident("c", path)}" Guid="{code("component", path)}" '
                         f'Win64="yes">')
            lines.append(f'{indent}  <File Id="{ident("f", path)}" Name={quoteattr(path[len(prefix):])} '
                         f'Source={quoteattr(os.path.relpath(os.path.join(folder, path), work))} '
                         'KeyPath="yes"/>')
            lines.append(f"{indent}</Component>")

    tree("", 4)
    components = "\n".join(f'      <ComponentRef Id="{ident("c", path)}"/>' for path, _ in files)
    components += '\n      <ComponentRef Id="StartMenu"/>'
    return f"""<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="{product_code(version, files)}" UpgradeCode="{UPGRADE_CODE}"
           Name={quoteattr(name)} Version="{version}"
           Manufacturer={quoteattr(product["vendor"])} Language="{LANGUAGE}">
    <Package InstallerVersion="500" Compressed="yes"
             InstallScope="perMachine" Languages="{LANGUAGE}"
             Manufacturer={quoteattr(product["vendor"])}
             Description={quoteattr(f"{name} {version}")} Comments={quoteattr(product["summary"])}/>
    <MajorUpgrade DowngradeErrorMessage={quoteattr(DOWNGRADE_MESSAGE)}/>
    <Media Id="1" Cabinet="trelvand.cab" EmbedCab="yes"/>
    <Icon Id="program.ico" SourceFile={quoteattr(os.path.relpath(product["icon"], work))}/>
    <Property Id="ARPPRODUCTICON" Value="program.ico"/>
    <!-- The folder that an install chose (INSTALLDIR), kept in the registry:
         an upgrade installs into it again, and the uninstall finds it. -->
    <Property Id="INSTALLDIR">
      <RegistrySearch Id="InstalledFolder" Root="HKLM" Key={quoteattr(key)}
                      Name="InstallDir" Type="raw" Win64="yes"/>
    </Property>
    <Property Id="ARPNOMODIFY" Value="1"/>
    <Property Id="ARPNOREPAIR" Value="1"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name={quoteattr(product["folder"])}>
{chr(10).join(lines)}
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <Directory Id="ProgramMenuDir" Name={quoteattr(product["folder"])}>
          <!-- The Start-menu entry and its folder, which go with the
               uninstall, and the kept folder. -->
          <Component Id="StartMenu" Guid="{code("component", "start menu")}" Win64="yes">
            <Shortcut Id="StartMenuShortcut" Name={quoteattr(name)} Target="[INSTALLDIR]{program}"
                      WorkingDirectory="INSTALLDIR" Icon="program.ico"/>
            <RemoveFolder Id="ProgramMenuDir" On="uninstall"/>
            <RegistryValue Root="HKLM" Key={quoteattr(key)} Name="InstallDir" Type="string"
                           Value="[INSTALLDIR]" KeyPath="yes"/>
          </Component>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="Complete" Level="1">
{components}
    </Feature>
  </Product>
</Wix>
"""


def revision_number(package):
    """The package code that a package's summary information gives."""
    listing = subprocess.run(["msiinfo", "suminfo", package], stdout=subprocess.PIPE,
                             text=True, check=True).stdout
    match = re.search(r"^Revision number \(UUID\): (\S+)$", listing, re.M)
    return match.group(1) if match else ""


def main(args):
    if len(args) not in (3, 4):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build, folder, output = args[:3]
    product = {key: project.cpack_variable(build, f"CPACK_{name}") for key, name in (
        ("name", "PACKAGE_NAME"), ("vendor", "PACKAGE_VENDOR"), ("version", "PACKAGE_VERSION"),
        ("summary", "PACKAGE_DESCRIPTION_SUMMARY"), ("folder", "PACKAGE_INSTALL_DIRECTORY"),
        ("icon", "TRELVAND_ICON"))}
    if len(args) == 4:
        product["version"] = args[3]
    version = product["version"]
    if not re.fullmatch(r"\d+\.\d+(\.\d+)?", version) or not all(
            int(part) <= limit for part, limit in zip(version.split("."), (255, 255, 65535))):
        print(f"{SCRIPT}: '{version}' is no version of Windows Installer "
              "(major.minor[.patch], at most 255.255.65535)", file=sys.stderr)
        return 2
    missing = [key for key, value in product.items() if not value]
    if missing:
        print(f"{SCRIPT}: {build}/CPackConfig.cmake gives no {', '.join(missing)}", file=sys.stderr)
        return 2
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not epoch.isdigit():
        print(f"{SCRIPT}: SOURCE_DATE_EPOCH is not set", file=sys.stderr)
        return 2
    files = contents(folder)
    if f"{product['name']}.exe" not in dict(files):
        print(f"{SCRIPT}: {folder} holds no {product['name']}.exe", file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="trelvand-msi.") as work:
        wxs, part = os.path.join(work, "trelvand.wxs"), os.path.join(work, "trelvand.msi")
        with open(wxs, "w", encoding="utf-8") as f:
            f.write(source(product, folder, files, work))
        # wixl records the time it runs at: the clock stands at the
        # release's time for it (libfaketime, in UTC).
        release_time = time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(int(epoch)))
        done = subprocess.run(["faketime", "-f", release_time,
                               "wixl", "--arch", "x64", "--output", part, wxs],
                              env=dict(os.environ, TZ="UTC"))
        if done.returncode:
            print(f"{SCRIPT}: wixl ended with {done.returncode}", file=sys.stderr)
            return 1
        # wixl also gives the package a random code of its own (the summary
        # information's revision number): it becomes the package code, once in
        # the file, a text of the same length.
        with open(part, "rb") as f:
            data = f.read()
        random_code = revision_number(part).encode()
        if data.count(random_code) != 1:
            print(f"{SCRIPT}: wixl's package code is not once in {part}", file=sys.stderr)
            return 1
        package_code = code("package", product_code(version, files))
        with open(part, "wb") as f:
            f.write(data.replace(random_code, package_code.encode()))
        if revision_number(part) != package_code:
            print(f"{SCRIPT}: the package code of {part} could not be set", file=sys.stderr)
            return 1
        shutil.move(part, output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
