#!/usr/bin/python3
"""Writes the page's service worker, the template with the page's files:

    make_service_worker.py TEMPLATE SITE_DIR PATH...

PATH are the page's files, relative to SITE_DIR; the worker keeps them and
"./", the page's folder. The version is the first 16 hex digits of the
SHA-256 digest over the sorted paths and their contents, so that the same
files give the same bytes and other files another worker. Writes
SITE_DIR/service_worker.js.

Any other file in SITE_DIR is one an older build made, and is removed, so
that the folder holds the page and nothing else; but only in a folder that
an earlier build made (it holds the service worker) and never a hidden file
or one in a hidden folder (.git, .well-known). A folder the build did not
make that holds other files stops the build: it is someone else's.
"""

import hashlib
import json
import os
import sys

OUTPUT = "service_worker.js"


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    template_path, site, files = argv[1], argv[2], sorted(set(argv[3:]))
    made_before = os.path.isfile(os.path.join(site, OUTPUT))
    others = []
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
            if path != OUTPUT and path not in files:
                others.append(path)
    hidden = [p for p in others if any(part.startswith(".") for part in p.split("/"))]
    if others and not made_before:
        print(f"make_service_worker: {site} holds files the page does not make "
              f"({', '.join(others[:5])}); build the page into an empty folder",
              file=sys.stderr)
        return 1
    for path in others:
        if path in hidden:
            continue
        print(f"make_service_worker: removing {path}, no file of the page",
              file=sys.stderr)
        os.remove(os.path.join(site, path))
    digest = hashlib.sha256()
    try:
        for path in files:
            with open(os.path.join(site, path), "rb") as f:
                content = f.read()
            digest.update(f"{path}\0{len(content)}\0".encode())
            digest.update(content)
        with open(template_path, encoding="utf-8") as f:
            template = f.read()
    except OSError as e:
        print(f"make_service_worker: {e}", file=sys.stderr)
        return 1
    worker = (template.replace("@VERSION@", digest.hexdigest()[:16])
              .replace("@FILES@", json.dumps(["./"] + files)))
    with open(os.path.join(site, OUTPUT), "w", encoding="utf-8", newline="\n") as f:
        f.write(worker)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
