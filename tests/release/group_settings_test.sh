#!/usr/bin/env bash
# The distributor's group settings: a bad number or key stops the configure
# with a message that names it, and good ones end up in the exe in place of
# the defaults.
#
#   tests/release/group_settings_test.sh [WORK_DIR]   (default: build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=${1:-$root/build}
mkdir -p "$work"
scratch=$(mktemp -d "$(realpath "$work")/settings.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail=0
good_key=0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef

# configure_fails WHAT_THE_MESSAGE_NAMES -DNAME=VALUE...
configure_fails() {
  local expected=$1 log=$scratch/configure.log
  shift
  rm -rf "$scratch/tree"
  if cmake -S "$root" -B "$scratch/tree" "$@" >"$log" 2>&1; then
    echo "FAIL: configuring with $* succeeded" >&2
    fail=1
  elif ! grep -q "$expected" "$log"; then
    echo "FAIL: configuring with $* failed without naming $expected:" >&2
    cat "$log" >&2
    fail=1
  fi
}
configure_fails QINGHE_GROUP_NUMBER -DQINGHE_GROUP_NUMBER=12ab
configure_fails QINGHE_GROUP_NUMBER -DQINGHE_GROUP_NUMBER=1234
configure_fails QINGHE_GROUP_NUMBER -DQINGHE_GROUP_NUMBER=123456789012
configure_fails QINGHE_GROUP_NUMBER -DQINGHE_GROUP_NUMBER=01234567
configure_fails QINGHE_GROUP_KEY -DQINGHE_GROUP_KEY="${good_key:1}"
configure_fails QINGHE_GROUP_KEY -DQINGHE_GROUP_KEY="${good_key}0"
configure_fails QINGHE_GROUP_KEY -DQINGHE_GROUP_KEY="${good_key^^}"
configure_fails QINGHE_GROUP_KEY "-DQINGHE_GROUP_KEY=${good_key:1}&"

# The shortest and the longest number; the exe carries the one given.
for number in 10000 12345678901; do
  rm -rf "$scratch/tree"
  cmake -S "$root" -B "$scratch/tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DQINGHE_GROUP_NUMBER=$number -DQINGHE_GROUP_KEY=$good_key >/dev/null
  cmake --build "$scratch/tree" >/dev/null
  texts=$(strings -a -el "$scratch/tree/青禾.exe")
  grep -qF "https://shang.qq.com/wpa/qunwpa?idkey=$good_key" <<<"$texts" ||
    { echo "FAIL: the exe lacks the join link with the key given" >&2; fail=1; }
  grep -qF "$number)" <<<"$texts" ||
    { echo "FAIL: the exe lacks M2's caption with group $number" >&2; fail=1; }
  ! grep -qE "58316027|cbbd8e84ba32" <<<"$texts" ||
    { echo "FAIL: the exe still holds the default group" >&2; fail=1; }
done
exit $fail
