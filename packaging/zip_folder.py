#!/usr/bin/python3
"""Writes a folder as a zip whose bytes depend on the folder's names and
contents alone: every entry under one top folder, sorted by its path, with
the time of SOURCE_DATE_EPOCH (in UTC, as the zip's local time) and the
modes of a release's files (rw-r--r--, folders rwxr-xr-x), compressed at
one level, without the extra fields of owners and times.

    zip_folder.py FOLDER ZIP TOP
"""

import os
import sys
import time
import zipfile

FILE_MODE = 0o100644
FOLDER_MODE = 0o040755
MS_DOS_FOLDER = 0x10


def entries(folder):
    """The folder's files and folders, as paths relative to it with "/"."""
    found = []
    for root, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.relpath(os.path.join(root, name), folder)
            found.append(path.replace(os.sep, "/"))
    return sorted(found)


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    folder, output, top = sys.argv[1:]
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        print("zip_folder.py: SOURCE_DATE_EPOCH is not set", file=sys.stderr)
        return 2
    date_time = time.gmtime(int(epoch))[:6]
    work = output + ".part"
    with zipfile.ZipFile(work, "w") as archive:
        for path in [""] + entries(folder):
            source = os.path.join(folder, path)
            name = f"{top}/{path}" if path else f"{top}"
            if os.path.isdir(source):
                info = zipfile.ZipInfo(name + "/", date_time)
                info.external_attr = FOLDER_MODE << 16 | MS_DOS_FOLDER
                archive.writestr(info, b"")
            else:
                info = zipfile.ZipInfo(name, date_time)
                info.external_attr = FILE_MODE << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(source, "rb") as f:
                    archive.writestr(info, f.read(), compresslevel=9)
    os.replace(work, output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
