#!/usr/bin/env bash
# Checks that a 32-bit release 青禾.exe is large-address-aware
# (IMAGE_FILE_LARGE_ADDRESS_AWARE, 0x0020, in the COFF header's
# Characteristics): without it the picture of a very large screen must fit
# below 2 GB of address space and the capture fails where it need not.
#
#   tests/imports/check_header.sh OBJDUMP EXE
#
# Exit 0: the flag is set; 1: it is not, EXE is not a PE32 image, or not built.
set -uo pipefail

objdump=$1 exe=$2
if [[ ! -f $exe ]]; then
  echo "check_header: $exe is not built" >&2
  exit 1
fi
if ! dump=$("$objdump" -p "$exe"); then
  echo "check_header: $objdump could not read $exe" >&2
  exit 1
fi
if ! grep -q '^Magic[[:space:]]*010b' <<<"$dump"; then
  echo "check_header: $exe is not a 32-bit (PE32) image" >&2
  exit 1
fi
characteristics=$(sed -n 's/^Characteristics[[:space:]]*\(0x[0-9a-fA-F]*\)$/\1/p' <<<"$dump" | head -n 1)
if [[ -z $characteristics ]]; then
  echo "check_header: no COFF Characteristics found in $exe" >&2
  exit 1
fi
if ((!(characteristics & 0x20))); then
  echo "check_header: $exe is not large-address-aware (Characteristics $characteristics):" \
    "link it with -Wl,--large-address-aware (MSVC: /LARGEADDRESSAWARE)" >&2
  exit 1
fi
echo "check_header: $(basename "$exe"): Characteristics $characteristics, large-address-aware"
