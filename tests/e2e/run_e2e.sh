#!/usr/bin/env bash
# Runs the end-to-end tests of 青禾.exe under Wine, in a private X server and a
# private Wine prefix that are made for the run and removed after it.
#
#   tests/e2e/run_e2e.sh [E2E_BUILD_DIR [QINGHE_EXE]] [-- GoogleTest flags...]
#
# E2E_BUILD_DIR holds qinghe_e2e.exe and fake_qq.exe (default build/e2e-i686,
# or its tests/e2e subfolder); QINGHE_EXE defaults to build/mingw-i686/青禾.exe.
# The exit code is the test program's: 0 when every test passed, and at least
# QINGHE_E2E_MIN_TESTS of them (default 1), so a filter that matches too few
# fails; 1 if that, or ending the run's Wine processes, failed.
#
# Environment: QINGHE_E2E_TIMEOUT (seconds, default 600) ends a run that hangs,
# naming the test that was running and what was left running in the prefix;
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

timeout=${QINGHE_E2E_TIMEOUT:-600}
min_tests=${QINGHE_E2E_MIN_TESTS:-1}
for n in "$timeout" "$min_tests"; do
  if [[ ! $n =~ ^[0-9]+$ ]]; then
    echo "run_e2e.sh: QINGHE_E2E_TIMEOUT and QINGHE_E2E_MIN_TESTS are whole numbers, not '$n'" >&2
    exit 2
  fi
done

scratch=$(mktemp -d "$(realpath "$build")/e2e-run.XXXXXX") || exit 2
tail_pid=
cleanup() {
  local rc=$?
  if [[ -n $tail_pid ]]; then kill "$tail_pid" 2>/dev/null; fi
  if ! wine_env_teardown && ((rc == 0)); then
    echo "run_e2e.sh: the run's Wine processes could not all be ended" >&2
    rc=1
  fi
  if [[ ${QINGHE_E2E_KEEP:-} == 1 ]]; then
    echo "run_e2e.sh: kept $scratch" >&2
  else
    rm -rf "$scratch"
  fi
  exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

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
wine_env_spawn timeout --kill-after=10 "$timeout" \
  wine "$build/qinghe_e2e.exe" "${gtest_args[@]}" </dev/null >>"$out" 2>&1 || exit 2
pid=$WINE_ENV_PID
tail -n +1 --pid="$pid" -f "$out" &
tail_pid=$!
wait "$pid"
rc=$?
wait "$tail_pid"
tail_pid=
if ((rc == 124 || rc == 137)); then
  running=$(tr -d '\r' <"$out" | sed -n 's/^\[ RUN      \] //p' | tail -n 1)
  echo "run_e2e.sh: the tests did not finish within $timeout s${running:+; the last one started: $running}" >&2
  echo "run_e2e.sh: still running in the run's Wine prefix:" >&2
  wine_env_show_processes "$WINEPREFIX" "${WINE_ENV_SESSIONS[@]}"
  exit "$rc"
fi
# GoogleTest's count of passed tests (skipped ones not among them).
passed=$(tr -d '\r' <"$out" | sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' | tail -n 1)
if ((rc == 0 && ${passed:-0} < min_tests)); then
  echo "run_e2e.sh: ${passed:-no} tests passed, fewer than the $min_tests expected" \
    "(QINGHE_E2E_MIN_TESTS): does the filter still match them?" >&2
  exit 1
fi
exit $rc
