#!/usr/bin/env python3
"""Writes a zip whose bytes depend only on the files put in it.

    dist_zip.py OUT.zip NAME=PATH...

Entries sorted by name, each dated 1980-01-01 00:00 with fixed attributes,
so two runs over the same files give the same zip.
"""
import sys
import zipfile

FIXED_TIME = (1980, 1, 1, 0, 0, 0)


def main(argv):
    if len(argv) < 3 or any("=" not in a for a in argv[2:]):
        sys.exit("usage: dist_zip.py OUT.zip NAME=PATH...")
    entries = sorted(a.split("=", 1) for a in argv[2:])
    with zipfile.ZipFile(argv[1], "w") as zf:
        for name, path in entries:
            info = zipfile.ZipInfo(name, FIXED_TIME)
            # Unix-made with fixed modes: unzip on Linux then reads the names
            # as UTF-8 (for a DOS-made zip it takes them as a DOS code page).
            info.create_system = 3
            info.external_attr = (0o100644 << 16) | 0x20  # rw-r--r--, FILE_ATTRIBUTE_ARCHIVE
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                zf.writestr(info, f.read(), compresslevel=9)


if __name__ == "__main__":
    main(sys.argv)
