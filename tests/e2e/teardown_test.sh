#!/usr/bin/env bash
# An end-to-end run leaves no process of its Wine prefix behind, whether it
# ends by itself or is stopped by SIGTERM or SIGINT halfway (sent to the
# script, or to its whole process group as Ctrl+C in a terminal does), no
# Wine process of it holds the caller's stdout or stderr (a pipe that then
# never closes is what keeps CTest waiting), and none shares the script's
# session, where a terminal's hang-up or a group's signal would reach it. Each case runs a short filter with a
# straggler planted in the prefix once the test program runs: a process with
# the prefix's environment and working folder that is about to start a Wine
# program and that wineserver -k cannot see, as a Wine program started while
# the prefix goes down is.
#
#   tests/e2e/teardown_test.sh E2E_BUILD_DIR QINGHE_EXE
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$1 qinghe=$2
[[ -f $build/qinghe_e2e.exe ]] || build=$build/tests/e2e
# shellcheck source=../../tools/wine_env.sh
source "$root/tools/wine_env.sh"
export QINGHE_E2E_TIMEOUT=120  # each run is a short one

# The run gets a build folder of its own, so its prefix is told apart from
# those of the runs beside it.
work=$(mktemp -d)
trap 'pids=$(wine_env_prefix_pids_under "$work/build"); [[ -n $pids ]] && kill -KILL $pids 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/build"
cp "$build/qinghe_e2e.exe" "$build/fake_qq.exe" "$work/build/" || exit 1

# Every process of the runs carries this in its environment, Wine's or not
# (the window manager): what is left of them is found by it too.
export QINGHE_TEARDOWN_RUN=$work

# The processes whose WINEPREFIX lies in FOLDER, or that a run started, one
# pid a line.
wine_env_prefix_pids_under() {
  local p sid
  wine_env_prefix_pids "$1"  # a working folder inside it
  grep -lzx "WINEPREFIX=$1/.*" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 | grep -vx "$$"
  grep -lzxF "QINGHE_TEARDOWN_RUN=$work" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 |
    while read -r p; do
      # Not this script, nor its subshells and tools; and still there.
      sid=$(ps -o sid= -p "$p" | tr -d ' ')
      [[ -n $sid && $sid != "$(ps -o sid= -p $$ | tr -d ' ')" ]] && echo "$p"
    done
}

# until SECONDS COMMAND...: true once COMMAND succeeds, false after SECONDS.
until_true() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

# The run's prefix once it is made (printed), else false.
run_prefix() {
  local p
  for p in "$work"/build/e2e-run.*/prefix.*; do
    [[ -d $p ]] && echo "$p" && return 0
  done
  return 1
}

# True while the test program runs in PREFIX.
test_program_runs() {
  local pids
  pids=$(wine_env_prefix_pids "$1" | paste -sd,)
  [[ -n $pids ]] && ps -o args= -p "$pids" | grep -q 'qinghe_e2e\.exe'
}

failed=0
fail() {
  echo "teardown_test: $case: $*" >&2
  failed=1
}

# case  the run's tests      signal sent once they run, to  the run's exit code, window manager
cases='
ended   SingleInstance.*  -     -      0    -
term    *                 TERM  pid    143  -
int     *                 INT   pid    130  -
ctrl-c  *                 INT   group  130  -
wm-term *                 TERM  pid    143  openbox
'
while read -r case filter signal to expected wm; do
  [[ -n $case ]] || continue
  if [[ $wm == - ]]; then unset QINGHE_E2E_WM; else export QINGHE_E2E_WM=$wm; fi
  rm -rf "$work/build"/e2e-run.* "$work/out" "$work/pipe"
  straggler=
  mkfifo "$work/pipe"
  cat "$work/pipe" >"$work/out" &
  reader=$!
  # Job control, so that the run does not start with SIGINT ignored.
  set -m
  "$root/tests/e2e/run_e2e.sh" "$work/build" "$qinghe" -- --gtest_filter="$filter" \
    >"$work/pipe" 2>&1 </dev/null &
  run=$!
  set +m
  pipe=$work/pipe  # as /proc shows it for an fd open on it

  if ! prefix=$(until_true 120 run_prefix); then
    fail "no prefix was made"
  else
    (cd "$prefix" && WINEPREFIX=$prefix exec setsid sh -c \
      'sleep 60; exec wine cmd /c "ping -n 30 127.0.0.1"' </dev/null >/dev/null 2>&1) &
    straggler=$!
    disown "$straggler"
    if ! until_true 120 test_program_runs "$prefix"; then
      fail "the test program did not start"
    fi
    # Wine's own processes (not the script's tail) must not write to the pipe,
    # nor be in the script's session.
    session=$(ps -o sid= -p "$run" | tr -d ' ')
    for pid in $(wine_env_prefix_pids "$prefix"); do
      [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == */wine* ]] || continue
      if [[ $(ps -o sid= -p "$pid" | tr -d ' ') == "$session" ]]; then
        fail "$(ps -o args= -p "$pid") is in the script's session $session"
      fi
      for fd in 1 2; do
        if [[ $(readlink "/proc/$pid/fd/$fd" 2>/dev/null) == "$pipe" ]]; then
          fail "$(ps -o args= -p "$pid") holds the caller's fd $fd"
        fi
      done
    done
    if [[ $wm != - ]]; then
      ran=
      for pid in $(wine_env_prefix_pids_under "$work/build"); do
        [[ $(cat "/proc/$pid/comm" 2>/dev/null) == "$wm" ]] && ran=1
      done
      [[ -n $ran ]] || fail "no $wm ran beside the tests"
    fi
    if [[ $to == pid ]]; then kill -s "$signal" "$run"; fi
    if [[ $to == group ]]; then kill -s "$signal" -- "-$run"; fi
  fi

  wait "$run"
  rc=$?
  ((rc == expected)) || fail "the run exited with $rc, not $expected"
  if ! until_true 10 eval '! kill -0 "$reader" 2>/dev/null'; then
    fail "the caller's stdout is still open after the run"
    kill "$reader"
  fi
  left=$(wine_env_prefix_pids_under "$work/build" | sort -u)
  if [[ -n $left ]]; then
    fail "left running:"$'\n'"$(ps -o pid,sid,stat,args -p "$(paste -sd, <<<"$left")")"
    # shellcheck disable=SC2086  # one pid a word
    kill -KILL $left 2>/dev/null
  fi
  if ((failed)); then sed 's/^/    /' "$work/out" >&2; fi
  echo "teardown_test: $case: exit $rc, $(grep -c . <<<"$left") left" >&2

done <<<"$cases"
exit $failed
