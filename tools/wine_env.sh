# Wine under a private X server, for running 青禾 and its tests on Linux.
# Source it from bash:
#
#   source tools/wine_env.sh
#   wine_env_start_xvfb [WxH]           # exports DISPLAY; the screen 1280x800 unless given
#   wine_env_start_xvfb_monitors LAYOUT   # or: several monitors on one X screen (below)
#   wine_env_make_prefix build/wine 96  # exports WINEPREFIX (a new one under the folder)
#   wine_env_run some.exe args...       # Wine with stdin/stdout detached
#   wine_env_teardown                   # wineserver -k, Xvfb killed, prefix removed
#
# A WINEARCH exported before wine_env_make_prefix chooses the prefix's kind
# (the tests use win32, which boots faster; the default is win64).
#
# wine_env_use_prefix DIR [DPI] keeps a WINEPREFIX the user already exported
# (and never removes it); without one it makes a private prefix like
# wine_env_make_prefix. Tests always make their own.
#
# Wine's own server and explorer inherit the caller's stdout and keep it open,
# so every Wine command here runs with stdin and stdout redirected: otherwise
# `$(...)` and pipes around them never end.

export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="

WINE_ENV_XVFB_PID=
WINE_ENV_OWN_PREFIX=
WINE_ENV_MONITORS=

# Starts Xvfb on a free display and exports DISPLAY. Xvfb picks the number
# itself (-displayfd), so runs that start together never share a server.
# wine_env_start_xvfb [WIDTHxHEIGHT]: the screen's size, 1280x800 by default.
wine_env_start_xvfb() {
  local size=${1:-1280x800}
  if [[ ! $size =~ ^[0-9]+x[0-9]+$ ]]; then
    echo "wine_env: screen size '$size' is not WIDTHxHEIGHT" >&2
    return 1
  fi
  wine_env_xvfb "$size"
}

# wine_env_start_xvfb_monitors WxH+X+Y,WxH+X+Y,...: one X screen as large as
# the monitors together, cut into them with RandR monitors, in X's pixels
# (never negative). Wine takes the first as the primary monitor and puts its
# top-left corner at 0,0, so "1280x800+1280+0,1280x800+0+0" gives a second
# monitor left of the primary, at -1280,0 for Windows programs. Xvfb's own
# +xinerama with two screens puts both at 0,0, and a server reset (the last
# client gone) would drop the monitors: hence one screen and -noreset. The
# prefix made next reads the monitors through Xinerama (UseXRandR=N).
wine_env_start_xvfb_monitors() {
  local layout=$1 m w h x y right=0 bottom=0 i=0 output
  local -a monitors
  IFS=, read -ra monitors <<<"$layout"
  for m in "${monitors[@]}"; do
    if [[ ! $m =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
      echo "wine_env: monitor '$m' is not WIDTHxHEIGHT+X+Y" >&2
      return 1
    fi
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    if ((x + w > right)); then right=$((x + w)); fi
    if ((y + h > bottom)); then bottom=$((y + h)); fi
  done
  if ((${#monitors[@]} == 0)); then
    echo "wine_env: no monitors in '$layout'" >&2
    return 1
  fi
  wine_env_xvfb "${right}x${bottom}" -noreset || return 1
  for m in "${monitors[@]}"; do
    [[ $m =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    # The millimetres make 96 DPI; only the first monitor takes the output.
    output=none
    if ((i == 0)); then output=screen; fi
    if ! xrandr --setmonitor "qinghe$i" "$w/$((w * 254 / 960))x$h/$((h * 254 / 960))+$x+$y" \
      "$output" </dev/null >/dev/null 2>&1; then
      echo "wine_env: xrandr could not set monitor $m" >&2
      wine_env_teardown
      return 1
    fi
    i=$((i + 1))
  done
  WINE_ENV_MONITORS=$layout
}

# wine_env_xvfb WIDTHxHEIGHT [Xvfb options...]
wine_env_xvfb() {
  local size=$1 numfile i
  shift
  numfile=$(mktemp) || return 1
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "$@" 3>"$numfile" </dev/null >/dev/null 2>&1 &
  WINE_ENV_XVFB_PID=$!
  for ((i = 0; i < 200; i++)); do
    if [[ -s $numfile ]] && grep -q '^[0-9]\+$' "$numfile"; then
      DISPLAY=":$(<"$numfile")"
      export DISPLAY
      rm -f "$numfile"
      return 0
    fi
    kill -0 "$WINE_ENV_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$numfile"
  kill "$WINE_ENV_XVFB_PID" 2>/dev/null
  wait "$WINE_ENV_XVFB_PID" 2>/dev/null
  WINE_ENV_XVFB_PID=
  echo "wine_env: Xvfb did not start" >&2
  return 1
}

# Runs a Wine program detached from the terminal; stderr stays for errors.
wine_env_run() {
  wine "$@" </dev/null >/dev/null
}

# wine_env_make_prefix PARENT_DIR [DPI]: a new prefix in a fresh folder under
# PARENT_DIR, set up for unattended runs; exports WINEPREFIX.
wine_env_make_prefix() {
  local parent=$1 dpi=${2:-}
  mkdir -p "$parent" || return 1
  WINEPREFIX=$(mktemp -d "$(realpath "$parent")/prefix.XXXXXX") || return 1
  export WINEPREFIX
  WINE_ENV_OWN_PREFIX=$WINEPREFIX
  wine_env_run wineboot -i || { echo "wine_env: wineboot failed" >&2; return 1; }
  wine_env_configure_prefix "$dpi"
}

# wine_env_use_prefix PARENT_DIR [DPI]: the user's WINEPREFIX if one is
# exported, as it is (set up like ours only if it does not exist yet); else a
# private one as wine_env_make_prefix makes. Teardown never ends or removes
# the user's prefix.
wine_env_use_prefix() {
  if [[ -n ${WINEPREFIX:-} ]]; then
    WINE_ENV_OWN_PREFIX=
    if [[ ! -f $WINEPREFIX/system.reg ]]; then
      mkdir -p "$WINEPREFIX" || return 1
      wine_env_run wineboot -i || return 1
      wine_env_configure_prefix "${2:-}"
    fi
    return 0
  fi
  wine_env_make_prefix "$@"
}

# Settings that make an unattended Wine quick and readable:
# - no window manager, so Wine does not wait 2 s for one at every hide;
# - Chinese fonts mapped to one that renders cleanly at dialog sizes;
# - Wine's Marlett font, without which caption buttons show as letters;
# - optionally a display resolution (LogPixels) other than 96 DPI;
# - with several monitors, Xinerama's view of them rather than RandR's, which
#   knows only the one output; Wine reads it when its server starts again.
wine_env_configure_prefix() {
  local dpi=${1:-} reg
  reg=$(mktemp --suffix=.reg) || return 1
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n'
    printf '"Managed"="N"\r\n"Decorated"="N"\r\n'
    [[ -n $WINE_ENV_MONITORS ]] && printf '"UseXRandR"="N"\r\n'
    printf '\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    local face
    for face in SimSun 宋体 NSimSun "Microsoft YaHei" 微软雅黑; do
      printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
    done
    if [[ -n $dpi ]]; then
      printf '\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n'
      printf '"LogPixels"=dword:%08x\r\n' "$dpi"
    fi
  } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$reg"
  wine_env_run regedit /S "$(wine_env_dos_path "$reg")"
  local rc=$?
  rm -f "$reg"
  if [[ -n $WINE_ENV_MONITORS ]]; then
    wineserver -k </dev/null >/dev/null 2>&1
    wineserver -w </dev/null >/dev/null 2>&1
  fi
  local marlett=/usr/share/wine/fonts/marlett.ttf
  if [[ -f $marlett && -d $WINEPREFIX/drive_c/windows/Fonts ]]; then
    cp "$marlett" "$WINEPREFIX/drive_c/windows/Fonts/" || rc=1
  fi
  return $rc
}

# A Linux path as Wine programs see it (Z: is the root in a new prefix).
wine_env_dos_path() {
  local p
  p=$(realpath -m "$1") || return 1
  printf 'Z:%s\n' "${p//\//\\}"
}

# Ends every Wine process of a prefix made here and removes it, and ends the
# X server started here. A user's prefix and display are left as they are.
# Safe to call twice.
wine_env_teardown() {
  if [[ -n $WINE_ENV_OWN_PREFIX ]]; then
    WINEPREFIX=$WINE_ENV_OWN_PREFIX wineserver -k </dev/null >/dev/null 2>&1
    WINEPREFIX=$WINE_ENV_OWN_PREFIX wineserver -w </dev/null >/dev/null 2>&1
  fi
  if [[ -n $WINE_ENV_XVFB_PID ]]; then
    kill "$WINE_ENV_XVFB_PID" 2>/dev/null
    wait "$WINE_ENV_XVFB_PID" 2>/dev/null
    WINE_ENV_XVFB_PID=
  fi
  WINE_ENV_MONITORS=
  if [[ -n $WINE_ENV_OWN_PREFIX && -d $WINE_ENV_OWN_PREFIX ]]; then
    rm -rf "$WINE_ENV_OWN_PREFIX"
    unset WINEPREFIX
  fi
  WINE_ENV_OWN_PREFIX=
}
