#!/usr/bin/env python3
"""The Windows packages' files, the same bytes from every build of one source.

  pack.py zip OUT.zip FOLDER   packs FOLDER (its name the zip's one top folder) into OUT.zip:
                               every file in name order, each with the time below, no owner
                               or Unix permissions, compressed at the highest level
  pack.py touch FOLDER         gives every file in FOLDER the time below (the installer keeps
                               its files' times)

The time is SOURCE_DATE_EPOCH (the commit's time: the Makefile sets it), or else the time in
the file named by HOOFSTORM_SOURCE_DATE_FILE, which the build writes.
"""
import os
import sys
import time
import zipfile


def source_date():
    value = os.environ.get("SOURCE_DATE_EPOCH")
    if not value and os.environ.get("HOOFSTORM_SOURCE_DATE_FILE"):
        with open(os.environ["HOOFSTORM_SOURCE_DATE_FILE"]) as kept:
            value = kept.read().strip()
    if not value or not value.isdigit():
        sys.exit("pack.py: no SOURCE_DATE_EPOCH to give the files")
    # A zip's times start in 1980.
    return max(int(value), 315532800)


def files_in(folder):
    found = []
    for root, folders, files in os.walk(folder):
        folders.sort()
        for name in files:
            found.append(os.path.relpath(os.path.join(root, name), folder))
    return sorted(found, key=lambda path: path.replace(os.sep, "/"))


def pack(out, folder, when):
    top = os.path.basename(os.path.normpath(folder))
    stamp = time.gmtime(when)[:6]
    part = out + ".part"
    with zipfile.ZipFile(part, "w") as archive:
        entry = zipfile.ZipInfo(top + "/", stamp)
        entry.create_system = 0  # MS-DOS: attributes only, no owner
        entry.external_attr = 0x10  # a folder
        archive.writestr(entry, b"")
        for path in files_in(folder):
            entry = zipfile.ZipInfo(top + "/" + path.replace(os.sep, "/"), stamp)
            entry.create_system = 0
            entry.external_attr = 0x20  # an ordinary file
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, path), "rb") as source:
                archive.writestr(entry, source.read(), compresslevel=9)
    os.replace(part, out)


def touch(folder, when):
    for path in files_in(folder):
        os.utime(os.path.join(folder, path), (when, when))


def main(arguments):
    if len(arguments) == 3 and arguments[0] == "zip":
        pack(arguments[1], arguments[2], source_date())
    elif len(arguments) == 2 and arguments[0] == "touch":
        touch(arguments[1], source_date())
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
