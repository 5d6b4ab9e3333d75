#!/usr/bin/env bash
# Remakes the README's pictures in docs/ from the current program, under Wine
# in a private X server: the main window before and after "刷新" (red while
# nothing is chosen, magenta once a chat is), a message box, the introduction
# window, and the main window at 150 % beside 100 %.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
if [[ $(id -u) -eq 0 ]]; then tools/setup.sh; else sudo tools/setup.sh; fi
sudo=$([[ $(id -u) -eq 0 ]] || echo sudo)
for tool in xdotool:xdotool import:imagemagick; do
  if ! command -v "${tool%%:*}" >/dev/null; then
    echo "screenshots.sh: installing ${tool##*:}"
    $sudo apt-get install -y -qq "${tool##*:}" >/dev/null
  fi
done
cmake --preset mingw-i686 >/dev/null && cmake --build --preset mingw-i686 >/dev/null
cmake --preset e2e-i686 >/dev/null && cmake --build --preset e2e-i686 --target fake_qq >/dev/null

# shellcheck source=wine_env.sh
source tools/wine_env.sh
scratch=$(mktemp -d)
trap 'wine_env_teardown; rm -rf "$scratch"' EXIT
unset WINEPREFIX
wine_env_start_xvfb

qinghe="build/mingw-i686/青禾.exe"
fake_qq="build/e2e-i686/tests/e2e/fake_qq.exe"

# A fresh prefix at the given DPI (with the caption-button font, as every
# prefix made by wine_env.sh has).
new_prefix() {
  wine_env_remove_prefix
  wine_env_make_prefix "$scratch" "$1"
}

start_desktop() {  # $1: chat window titles, one a line
  local scenario=$scratch/scenario
  : >"$scenario"
  while IFS= read -r title; do
    printf 'window\tchat%s\tTXGuiFoundation\tvisible\t%s\n' "$RANDOM" "$title" >>"$scenario"
  done <<<"$1"
  printf 'taskbar\t40\n' >>"$scenario"
  rm -f "$scratch/handles"
  wine_env_spawn wine "$fake_qq" "$(wine_env_dos_path "$scenario")" "$(wine_env_dos_path "$scratch/handles")" \
    "$(wine_env_dos_path "$scratch/keys.log")" </dev/null >/dev/null 2>&1
  for _ in $(seq 100); do grep -q '^ready' "$scratch/handles" 2>/dev/null && break; sleep 0.1; done
  wine_env_spawn wine "$qinghe" </dev/null >/dev/null 2>&1
  for _ in $(seq 100); do xdotool search --name '^青禾$' >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 1
}

# The main window's outer rectangle and its client origin, in screen pixels.
read_main_window() {
  local id
  id=$(xdotool search --name '^青禾$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  main_x=$X main_y=$Y main_w=$WIDTH main_h=$HEIGHT
  local client_w=$(( (2955 * dpi + 720) / 1440 )) client_h=$(( (810 * dpi + 720) / 1440 ))
  local border=$(( (main_w - client_w) / 2 ))
  client_x=$(( main_x + border )) client_y=$(( main_y + main_h - border - client_h ))
}

# Clicks the middle of a box given in twips of the main window's client area.
click_twips() {  # left top width height
  xdotool mousemove $(( client_x + ($1 + $3 / 2) * dpi / 1440 )) \
    $(( client_y + ($2 + $4 / 2) * dpi / 1440 )) click 1
  sleep 0.6
}

shot() {  # file x y w h
  import -window root -crop "$4x$5+$2+$3" +repage "docs/$1"
}

shot_main() { shot "$1" $(( main_x - 8 )) $(( main_y - 8 )) $(( main_w + 16 )) $(( main_h + 16 )); }

# 100 %: two chat windows, so "刷新" asks the user to choose.
dpi=96
new_prefix 96
start_desktop $'卖家小王\n杂货铺老板'
read_main_window
shot_main main-before.png
click_twips 2295 45 600 285                       # 刷新
box=$(xdotool search --name '^青禾$' | tail -1)
eval "$(xdotool getwindowgeometry --shell "$box")"
shot message.png "$X" "$Y" "$WIDTH" "$HEIGHT"
xdotool key Return
sleep 0.6
shot_main main-red.png
click_twips 45 45 2220 300                        # open the selector
xdotool mousemove $(( client_x + 60 )) $(( client_y + 3 + 20 + 8 )) click 1   # first chat
sleep 0.6
shot_main main-magenta.png
cp docs/main-magenta.png "$scratch/at-100.png"

# The introduction window, from 帮助 > 完整版功能介绍.
xdotool mousemove $(( main_x + 70 )) $(( client_y - 10 )) click 1
sleep 0.5
xdotool key Down Down Return
sleep 1
intro=$(xdotool search --name '^关于本软件' | head -1)
eval "$(xdotool getwindowgeometry --shell "$intro")"
shot intro.png "$X" "$Y" "$WIDTH" "$HEIGHT"

# 150 %: one chat window, chosen by "刷新" itself.
dpi=144
new_prefix 144
start_desktop '卖家小王'
read_main_window
click_twips 2295 45 600 285
import -window root -crop "$((main_w + 16))x$((main_h + 16))+$((main_x - 8))+$((main_y - 8))" \
  +repage "$scratch/at-150.png"
convert "$scratch/at-100.png" "$scratch/at-150.png" -background black -gravity south +smush 24 \
  docs/scale-100-150.png
echo "screenshots.sh: wrote $(ls docs/*.png | tr '\n' ' ')"
