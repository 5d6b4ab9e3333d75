#!/usr/bin/env bash
# Builds the release 青禾.exe (32-bit) in a fresh folder and writes
# dist/青禾-<version>.zip: the exe, 说明.txt (the read-me, for Notepad: UTF-8
# with BOM, CRLF), page-shape.exe (a tool of its own that prints the shape of
# today's QQ's page for a report: docs/page-reading.md) and SHA256SUMS. The
# same commit and settings always give the same bytes, the zip's included.
#
#   tools/release.sh [-o OUT_DIR] [-DQINGHE_GROUP_NUMBER=... -DQINGHE_GROUP_KEY=...]
#
# A distributor passes their own group; the defaults are the original one's.
# Every -D option goes to CMake. Nothing of an earlier build is reused.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

out=$root/dist
cmake_args=()
while (($#)); do
  case $1 in
    -o) out=${2:?release.sh: -o needs a folder}; shift 2 ;;
    -D*) cmake_args+=("$1"); shift ;;
    *) echo "usage: tools/release.sh [-o OUT_DIR] [-DNAME=VALUE...]" >&2; exit 2 ;;
  esac
done
for tool in cmake ninja i686-w64-mingw32-g++-win32 python3; do
  command -v "$tool" >/dev/null || { echo "release.sh: $tool missing; run tools/setup.sh as root" >&2; exit 1; }
done

mkdir -p "$root/build" "$out"
build=$(mktemp -d "$root/build/release.XXXXXX")
stage=$build/stage
trap 'rm -rf "$build"' EXIT

# The mingw-i686 preset's settings, in a folder of its own: no cache of an
# earlier configure (an old group, say) can leak into a release.
cmake -S "$root" -B "$build/tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  "${cmake_args[@]}" >/dev/null
cmake --build "$build/tree" >/dev/null

version=$(sed -n 's/^#define QINGHE_VERSION_TEXT "\(.*\)"$/\1/p' "$build/tree/generated/qinghe_version.h")
group=$(sed -n 's/^QINGHE_GROUP_NUMBER:STRING=//p' "$build/tree/CMakeCache.txt")
[[ -n $version && -n $group ]] || { echo "release.sh: no version or group in $build/tree" >&2; exit 1; }

mkdir -p "$stage"
cp "$build/tree/青禾.exe" "$stage/青禾.exe"
cp "$build/tree/page-shape.exe" "$stage/page-shape.exe"
{
  printf '\xef\xbb\xbf'
  sed -e 's/\r$//' -e "s/@VERSION@/$version/g" -e "s/@GROUP_NUMBER@/$group/g" -e 's/$/\r/' \
    "$root/resources/readme-dist.txt"
} >"$stage/说明.txt"
# sha256sum's own format; CRLF so that any Notepad shows it, which sha256sum -c accepts.
(cd "$stage" && sha256sum 青禾.exe 说明.txt page-shape.exe | sed 's/$/\r/' >SHA256SUMS)

zip=$out/青禾-$version.zip
rm -f "$zip"
python3 "$root/tools/dist_zip.py" "$zip" \
  "青禾.exe=$stage/青禾.exe" "说明.txt=$stage/说明.txt" "page-shape.exe=$stage/page-shape.exe" \
  "SHA256SUMS=$stage/SHA256SUMS"

echo "release.sh: $zip"
echo "  group $group"
sed 's/\r$//; s/^/  /' "$stage/SHA256SUMS"
