#!/usr/bin/env bash
# Runs the end-to-end tests of 青禾.exe under Wine, in a private X server and a
# private Wine prefix that are made for the run and removed after it.
#
#   tests/e2e/run_e2e.sh [E2E_BUILD_DIR [QINGHE_EXE]] [-- GoogleTest flags...]
#
# E2E_BUILD_DIR holds qinghe_e2e.exe and fake_qq.exe (default build/e2e-i686,
# or its tests/e2e subfolder); QINGHE_EXE defaults to build/mingw-i686/青禾.exe.
# The exit code is the test program's: 0 when every test the filter names
# passed (or skipped, if QINGHE_E2E_MAY_SKIP names it); 1 if one did not run,
# if a pattern of the filter names no test (a misspelt filter), or if ending
# the run's Wine processes failed.
#
# Environment: QINGHE_E2E_TIMEOUT (seconds, default 600) ends a run that hangs,
# naming the test that was running and what was left running in the prefix;
# QINGHE_E2E_MAY_SKIP (GoogleTest patterns, ':' between them) the tests that
# skip by design in this run, e.g. outside their own screen;
# QINGHE_E2E_DPI sets the prefix's LogPixels; QINGHE_E2E_SCREEN (WIDTHxHEIGHT,
# default 1280x800) the virtual screen's size; QINGHE_E2E_MONITORS (WxH+X+Y,...,
# the primary first; see wine_env_start_xvfb_monitors) several monitors, as
# RandR outputs of Xorg's dummy driver where it is installed, instead of one
# Xvfb screen; QINGHE_E2E_WINEARCH=win64 makes a 64-bit prefix (default
# win32); QINGHE_E2E_WM=openbox runs openbox on the X server and has Wine's
# windows managed and decorated by it, as on a desktop (default: no window
# manager, Wine's windows unmanaged); QINGHE_E2E_KEEP=1 keeps the scratch folder (prefix, scenario and key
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
if [[ ! $timeout =~ ^[0-9]+$ ]]; then
  echo "run_e2e.sh: QINGHE_E2E_TIMEOUT is a whole number, not '$timeout'" >&2
  exit 2
fi
filter='*'
for a in "${gtest_args[@]}"; do
  [[ $a == --gtest_filter=* ]] && filter=${a#--gtest_filter=}
done

# matches NAME PATTERNS: whether one of the ':'-separated GoogleTest patterns
# (* and ?, as the shell's) matches the test's full name.
matches() {
  local p
  local -a patterns
  IFS=: read -ra patterns <<<"$2"
  for p in "${patterns[@]}"; do
    # shellcheck disable=SC2053  # the pattern is a glob
    [[ -n $p && $1 == $p ]] && return 0
  done
  return 1
}

# The tests a filter names, one a line, from the driver's list of all of
# them; fails, saying which, if one of its patterns names none.
named_tests() {
  local listed=$1 positive=${2%%-*} negative= name p rc=0
  [[ $2 == *-* ]] && negative=${2#*-}
  [[ -n $positive ]] || positive='*'
  local -a patterns
  IFS=: read -ra patterns <<<"$positive"
  for p in "${patterns[@]}"; do
    [[ -n $p ]] || continue
    if ! (while read -r name; do matches "$name" "$p" && exit 0; done <"$listed"; exit 1); then
      echo "run_e2e.sh: the filter's pattern '$p' names no test" >&2
      rc=1
    fi
    # A parameterised test's name starts with its instantiation's
    # (Cases/Suite.Test/param): a pattern that starts with the suite misses
    # it, and the run would pass with fewer tests than meant.
    [[ $p == \** ]] && continue
    local missed
    missed=$(while read -r name; do
      if matches "$name" "*/$p" && ! matches "$name" "$p"; then echo "$name"; break; fi
    done <"$listed")
    if [[ -n $missed ]]; then
      echo "run_e2e.sh: the filter's pattern '$p' misses parameterised tests such as $missed: write '*$p'" >&2
      rc=1
    fi
  done
  while read -r name; do
    if matches "$name" "$positive" && ! matches "$name" "$negative"; then echo "$name"; fi
  done <"$listed"
  return $rc
}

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
case ${QINGHE_E2E_WM:-} in
'') ;;
openbox) wine_env_start_wm || exit 2 ;;
*)
  echo "run_e2e.sh: QINGHE_E2E_WM must be openbox or empty, not '$QINGHE_E2E_WM'" >&2
  exit 2
  ;;
esac
wine_env_make_prefix "$scratch" "${QINGHE_E2E_DPI:-}" || exit 2
if [[ $WINEARCH == win64 && ! -d $WINEPREFIX/drive_c/windows/syswow64 ]]; then
  echo "run_e2e.sh: the prefix is not a 64-bit one (is wine64 installed?)" >&2
  exit 2
fi
mkdir -p "$scratch/work"

export QINGHE_EXE=$qinghe QINGHE_FAKE_QQ=$build/fake_qq.exe QINGHE_E2E_WORK=$scratch/work

# Every test of the driver, as Suite.Name (a parameter's comment dropped).
wine_env_call wine "$build/qinghe_e2e.exe" --gtest_list_tests </dev/null >"$scratch/list.out" 2>&1 ||
  { echo "run_e2e.sh: the driver could not list its tests:" >&2; cat "$scratch/list.out" >&2; exit 2; }
tr -d '\r' <"$scratch/list.out" | awk '
  /^[^ ]/ { suite = $1; next }
  /^  [^ ]/ { print suite $1 }' >"$scratch/all"
if ! named_tests "$scratch/all" "$filter" >"$scratch/named"; then exit 1; fi

# Wine's server and desktop inherit the test program's stdout and outlive it:
# write to a file and follow that, so no pipe of the caller is held open.
out=$scratch/e2e.out
: >"$out"  # there before tail looks for it, however soon the job starts
wine_env_spawn timeout --kill-after=10 "$timeout" \
  wine "$build/qinghe_e2e.exe" "${gtest_args[@]}" </dev/null >>"$out" 2>&1 || exit 2
pid=$!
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
# Every test the filter names passed, or skipped where it may.
tr -d '\r' <"$out" | sed -n 's/^\[       OK \] \([^ ]*\) .*/\1/p' | sort -u >"$scratch/passed"
tr -d '\r' <"$out" | sed -n 's/^\[  SKIPPED \] \([^ ]*\) (.*/\1/p' | sort -u >"$scratch/skipped"
missing=0
while read -r name; do
  grep -qxF "$name" "$scratch/passed" && continue
  if grep -qxF "$name" "$scratch/skipped"; then
    matches "$name" "${QINGHE_E2E_MAY_SKIP:-}" && continue
    echo "run_e2e.sh: $name skipped, and QINGHE_E2E_MAY_SKIP does not name it" >&2
  else
    echo "run_e2e.sh: $name did not pass" >&2
  fi
  missing=$((missing + 1))
done <"$scratch/named"
if ((rc == 0 && missing > 0)); then
  echo "run_e2e.sh: $missing of the $(grep -c . "$scratch/named") tests the filter names did not pass" >&2
  exit 1
fi
exit $rc
