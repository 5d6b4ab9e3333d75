#!/usr/bin/env bash
# Runs the end-to-end tests of 青禾.exe under Wine, in a private X server and a
# private Wine prefix that are made for the run and removed after it.
#
#   tests/e2e/run_e2e.sh [E2E_BUILD_DIR [QINGHE_EXE]] [-- GoogleTest flags...]
#
# E2E_BUILD_DIR holds qinghe_e2e.exe and fake_qq.exe (default build/e2e-i686,
# or its tests/e2e subfolder); QINGHE_EXE defaults to build/mingw-i686/青禾.exe.
# The exit code is the test program's: 0 when every test passed.
#
# Environment: QINGHE_E2E_TIMEOUT (seconds, default 600) ends a run that hangs;
# QINGHE_E2E_DPI sets the prefix's LogPixels; QINGHE_E2E_SCREEN (WIDTHxHEIGHT,
# default 1280x800) the virtual screen's size; QINGHE_E2E_MONITORS (WxH+X+Y,...,
# the primary first; see wine_env_start_xvfb_monitors) several monitors instead
# of one screen; QINGHE_E2E_WINEARCH=win64 makes a 64-bit prefix (default
# win32); QINGHE_E2E_KEEP=1 keeps the scratch folder (prefix, scenario and key
# log files) for a look afterwards.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
args=()
gtest_args=()
while (($#)); do
  if [[ $1 == -- ]]; then
    shift
    gtest_args=("$@")
    break
  fi
  args+=("$1")
  shift
done
build=${args[0]:-$root/build/e2e-i686}
qinghe=${args[1]:-$root/build/mingw-i686/青禾.exe}
[[ -f $build/qinghe_e2e.exe ]] || build=$build/tests/e2e
for f in "$build/qinghe_e2e.exe" "$build/fake_qq.exe" "$qinghe"; do
  if [[ ! -f $f ]]; then
    echo "run_e2e.sh: missing $f" >&2
    exit 2
  fi
done

# shellcheck source=../../tools/wine_env.sh
source "$root/tools/wine_env.sh"

scratch=$(mktemp -d "$(realpath "$build")/e2e-run.XXXXXX") || exit 2
cleanup() {
  wine_env_teardown
  if [[ ${QINGHE_E2E_KEEP:-} == 1 ]]; then
    echo "run_e2e.sh: kept $scratch" >&2
  else
    rm -rf "$scratch"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Our own prefix always, never the user's; the tested programs are 32-bit,
# and in a win64 prefix run as on most users' 64-bit Windows (WoW64).
unset WINEPREFIX
export WINEARCH=${QINGHE_E2E_WINEARCH:-win32}
if [[ $WINEARCH != win32 && $WINEARCH != win64 ]]; then
  echo "run_e2e.sh: QINGHE_E2E_WINEARCH must be win32 or win64, not '$WINEARCH'" >&2
  exit 2
fi
if [[ -n ${QINGHE_E2E_MONITORS:-} ]]; then
  wine_env_start_xvfb_monitors "$QINGHE_E2E_MONITORS" || exit 2
else
  wine_env_start_xvfb "${QINGHE_E2E_SCREEN:-}" || exit 2
fi
wine_env_make_prefix "$scratch" "${QINGHE_E2E_DPI:-}" || exit 2
if [[ $WINEARCH == win64 && ! -d $WINEPREFIX/drive_c/windows/syswow64 ]]; then
  echo "run_e2e.sh: the prefix is not a 64-bit one (is wine64 installed?)" >&2
  exit 2
fi
mkdir -p "$scratch/work"

export QINGHE_EXE=$qinghe QINGHE_FAKE_QQ=$build/fake_qq.exe QINGHE_E2E_WORK=$scratch/work

# Wine's server and desktop inherit the test program's stdout and outlive it:
# write to a file and follow that, so no pipe of the caller is held open.
out=$scratch/e2e.out
: >"$out"  # there before tail looks for it, however soon the job starts
timeout --kill-after=10 "${QINGHE_E2E_TIMEOUT:-600}" \
  wine "$build/qinghe_e2e.exe" "${gtest_args[@]}" </dev/null >>"$out" 2>&1 &
pid=$!
tail -n +1 --pid=$pid -f "$out"
wait $pid
rc=$?
if ((rc == 124 || rc == 137)); then
  echo "run_e2e.sh: the tests did not finish within ${QINGHE_E2E_TIMEOUT:-600} s" >&2
fi
exit $rc
