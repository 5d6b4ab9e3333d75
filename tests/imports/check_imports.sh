#!/usr/bin/env bash
# Checks the DLLs a release 青禾.exe imports. A downloaded program runs from a
# folder anyone may write to, and a DLL of an import's name planted beside it
# is loaded before wWinMain can say otherwise. Only these are safe there: the
# system's KnownDLLs, which always come from the system folder, and
# comctl32, which the manifest's Common Controls dependency takes from WinSxS.
#
#   tests/imports/check_imports.sh OBJDUMP EXE
#
# Exit 0: every import allowed; 1: one is not, the manifest lost Common
# Controls, or EXE is not built (a check with nothing to check fails).
set -uo pipefail

objdump=$1 exe=$2
known_dlls=(kernel32.dll user32.dll gdi32.dll advapi32.dll msvcrt.dll)
if [[ ! -f $exe ]]; then
  echo "check_imports: $exe is not built" >&2
  exit 1
fi

if ! dump=$("$objdump" -p "$exe"); then
  echo "check_imports: $objdump could not read $exe" >&2
  exit 1
fi
mapfile -t imports < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | tr '[:upper:]' '[:lower:]' | sort -u)
if ((${#imports[@]} == 0)); then
  echo "check_imports: no import table found in $exe" >&2
  exit 1
fi

failed=0
for dll in "${imports[@]}"; do
  if [[ $dll == comctl32.dll ]]; then
    if ! grep -qa 'name="Microsoft.Windows.Common-Controls"' "$exe"; then
      echo "check_imports: $exe imports comctl32.dll without the manifest's Common Controls," \
        "so a copy beside it would be loaded" >&2
      failed=1
    fi
    continue
  fi
  allowed=0
  for known in "${known_dlls[@]}"; do [[ $dll == "$known" ]] && allowed=1; done
  if ((!allowed)); then
    echo "check_imports: $exe imports $dll, which is not on the list above: load it at run" \
      "time from the system folder, or list it if it is one of the system's KnownDLLs" >&2
    failed=1
  fi
done
((failed)) || echo "check_imports: $(basename "$exe"): ${imports[*]}"
exit $failed
