#!/usr/bin/env bash
# The release is reproducible: tools/release.sh run twice, at different times,
# from two source folders into two build folders, gives the same zip byte for
# byte, and the exe holds no path of either; the 64-bit exe builds the same
# twice too.
#
#   tests/release/reproducible_test.sh [WORK_DIR]   (default: build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=${1:-$root/build}
mkdir -p "$work"
scratch=$(mktemp -d "$(realpath "$work")/repro.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# A second copy of the sources under another name, as another person's clone.
copy=$scratch/another-checkout
mkdir -p "$copy"
tar -C "$root" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$copy" -xf -

fail=0
"$root/tools/release.sh" -o "$scratch/first" >/dev/null
sleep 1  # another second for any time stamp to differ
"$copy/tools/release.sh" -o "$scratch/second" >/dev/null

zip1=$(echo "$scratch"/first/*.zip)
zip2=$(echo "$scratch"/second/*.zip)
if cmp -s "$zip1" "$zip2"; then
  echo "release zip: identical, $(sha256sum <"$zip1" | cut -c1-64)"
else
  echo "FAIL: the two release zips differ" >&2
  for d in first second; do (cd "$scratch/$d" && python3 -m zipfile -e ./*.zip x); done
  cmp -l "$scratch/first/x/青禾.exe" "$scratch/second/x/青禾.exe" | head -20 >&2 || true
  fail=1
fi

# Paths would show as ASCII or UTF-16 strings.
python3 -m zipfile -e "$zip1" "$scratch/unzipped"
exe=$scratch/unzipped/青禾.exe
for needle in "$root" "$scratch" "$(basename "$scratch")" another-checkout; do
  if { strings -a "$exe"; strings -a -el "$exe"; } | grep -qF "$needle"; then
    echo "FAIL: the exe holds the build path '$needle'" >&2
    fail=1
  fi
done

x64() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$1/cmake/mingw-x64.cmake" >/dev/null
  cmake --build "$2" >/dev/null
}
x64 "$root" "$scratch/x64-a"
sleep 1
x64 "$copy" "$scratch/x64-b"
if cmp -s "$scratch/x64-a/青禾.exe" "$scratch/x64-b/青禾.exe"; then
  echo "64-bit exe: identical, $(sha256sum <"$scratch/x64-a/青禾.exe" | cut -c1-64)"
else
  echo "FAIL: the two 64-bit builds differ" >&2
  cmp -l "$scratch/x64-a/青禾.exe" "$scratch/x64-b/青禾.exe" | head -20 >&2 || true
  fail=1
fi
exit $fail
