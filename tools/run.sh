#!/usr/bin/env bash
# Builds 青禾.exe and starts it: under Wine on Linux, directly on Windows.
#
#   tools/run.sh          the program alone
#   tools/run.sh --demo   with a few stand-in QQ chat windows to try "刷新" on:
#                         two of the classic client, one of the newer one, a
#                         taskbar, and from the first "刷新" on: a chat that
#                         opens after 10 s, a rename at 20 s, the new chat
#                         closed at 30 s and the old name back at 40 s; a
#                         "刷新" after that plays them again
#                         (tools/demo.scenario)
#
# On Linux it uses your display when DISPLAY is set, else a private virtual
# one it tells you how to look at. It runs in the WINEPREFIX you set (so it
# can join the Wine desktop where your QQ runs), else in a prefix of its own.
# The demo starts openbox when no window manager runs on the display, as a
# desktop has one, and ends it at the end; in the prefix of its own Wine's
# windows are managed whenever a window manager runs there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
demo=
[[ ${1:-} == --demo ]] && demo=1

case "$(uname -s)" in
MINGW* | MSYS* | CYGWIN*)
  # MSYS2's own MinGW compiler; the presets' toolchain files are for Linux.
  cmake -S . -B build/windows -G Ninja >/dev/null && cmake --build build/windows
  exec "build/windows/青禾.exe"
  ;;
esac

if [[ $(id -u) -eq 0 ]]; then tools/setup.sh; else sudo tools/setup.sh; fi
cmake --preset mingw-i686 >/dev/null && cmake --build --preset mingw-i686
if [[ $demo ]]; then
  cmake --preset e2e-i686 >/dev/null && cmake --build --preset e2e-i686 --target fake_qq
fi

# shellcheck source=wine_env.sh
source tools/wine_env.sh
own_prefix= scratch=
# Ends only what this script started: in a user's Wine prefix 青禾 and the
# demo (its children), leaving the prefix and their QQ running; the prefix of
# its own wholly, Wine's daemons too (the prefix itself stays for the next run).
cleanup() {
  if [[ -n $own_prefix ]]; then wine_env_end_prefix "$own_prefix" "${WINE_ENV_SESSIONS[@]}" || true; fi
  # shellcheck disable=SC2046  # one pid a word
  kill $(jobs -p) 2>/dev/null || true
  wine_env_teardown || true  # the X server and logs started here; never a user's prefix
  if [[ -n $scratch ]]; then rm -rf "$scratch"; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [[ -z ${DISPLAY:-} ]]; then
  wine_env_start_xvfb
  echo "run.sh: 青禾 is on the virtual display $DISPLAY; to look at it:"
  echo "  import -display $DISPLAY -window root screen.png   (a screenshot)"
  echo "  x11vnc -display $DISPLAY -localhost                 (then a VNC viewer on localhost)"
fi
if [[ $demo ]] && ! wine_env_wm_runs; then
  wine_env_start_wm
  echo "run.sh: started openbox on $DISPLAY, the window manager a desktop has"
elif wine_env_wm_runs; then
  WINE_ENV_MANAGED=1
fi
# A prefix of its own is kept in the build folder for the next run.
if [[ -z ${WINEPREFIX:-} ]]; then
  export WINEPREFIX=$root/build/wine-run
  own_prefix=$WINEPREFIX
fi
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  echo "run.sh: setting up Wine for the first run, about 30 s"
fi
wine_env_use_prefix "$root/build"
# Made on an earlier run, with a window manager or without.
if [[ -n $own_prefix ]]; then wine_env_follow_wm; fi

if [[ $demo ]]; then
  scratch=$(mktemp -d)
  # Run as QQ.exe, the image both QQ clients have: the newer client's windows
  # count as QQ's only in a process of that name.
  cp build/e2e-i686/tests/e2e/fake_qq.exe "$scratch/QQ.exe"
  wine_env_new_log QQ.exe demo_log
  wine_env_spawn wine "$scratch/QQ.exe" "$(wine_env_dos_path tools/demo.scenario)" \
    "$(wine_env_dos_path "$scratch/handles")" "$(wine_env_dos_path "$scratch/keys.log")" \
    "$(wine_env_dos_path "$scratch/pages.log")" </dev/null >/dev/null 2>"$demo_log"
  # 青禾 starts once the demo's taskbar is in place, as explorer's is at logon.
  for _ in $(seq 100); do grep -q '^ready' "$scratch/handles" 2>/dev/null && break; sleep 0.1; done
  echo "run.sh: demo chat windows started; the keys and pastes they receive go to"
  echo "  $scratch/keys.log, the page reads to pages.log beside it (removed at the end)."
  echo "  From the first \"刷新\": a chat opens after 10 s, one is renamed at 20 s, the new"
  echo "  one closes at 30 s and the name comes back at 40 s; \"刷新\" then plays it again."
fi

echo "run.sh: starting 青禾 (close its window to end)"
wine_env_run "build/mingw-i686/青禾.exe"
