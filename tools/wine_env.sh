# Wine under a private X server, for running 青禾 and its tests on Linux.
# Source it from bash:
#
#   source tools/wine_env.sh
#   wine_env_start_xvfb [WxH]           # exports DISPLAY; the screen 1280x800 unless given
#   wine_env_start_xvfb_monitors LAYOUT   # or: an X server with several monitors (below)
#   wine_env_make_prefix build/wine 96  # exports WINEPREFIX (a new one under the folder)
#   wine_env_run some.exe args...       # Wine detached from the caller, waited for
#   wine_env_spawn CMD... / wine_env_call CMD...   # a command that runs Wine, in the
#                                       # background ($! its pid) / waited for; the caller
#                                       # redirects
#   wine_env_start_wm                   # openbox on DISPLAY, as a desktop has a window
#                                       # manager; the prefix made next lets it manage
#                                       # Wine's windows
#   wine_env_teardown                   # every Wine process of the prefix ended, prefix
#                                       # removed, the window manager and Xvfb ended
#
# A WINEARCH exported before wine_env_make_prefix chooses the prefix's kind
# (the tests use win32, which boots faster; the default is win64).
#
# wine_env_use_prefix DIR [DPI] keeps a WINEPREFIX the user already exported
# (and never removes it); without one it makes a private prefix like
# wine_env_make_prefix. Tests always make their own.
#
# Wine's server, explorer and services inherit the caller's stdout and stderr
# and may outlive the run (a program started while the prefix goes down waits
# forever for a server), and a pipe stays open while any of them holds it: so
# no Wine program here gets a pipe of the caller (stderr goes to a file, shown
# when the command fails), each starts in a session of its own, and teardown
# ends every process of the prefix, found by session, by WINEPREFIX in its
# environment and by a working folder inside the prefix (Wine's daemons start
# sessions of their own).
#
# Sourcing it only defines functions; the environment Wine needs is given to
# each Wine program as it starts. What they keep between calls:
#   WINE_ENV_XVFB_PID    the X server started here
#   WINE_ENV_WM_PID      the window manager started here
#   WINE_ENV_MANAGED     1 once a window manager runs on the display: prefixes
#                        are set up to have Wine's windows managed
#   WINE_ENV_OWN_PREFIX  the prefix made here (teardown removes it)
#   WINE_ENV_SESSIONS    the sessions of the Wine programs started here
#   WINE_ENV_LOGS        the folder for Wine programs' stderr (teardown removes it)
# No Wine program starts while no WINEPREFIX is chosen: before a prefix is
# made or used, and once teardown began.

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

# wine_env_start_xvfb_monitors WxH+X+Y,WxH+X+Y,...: an X server with those
# monitors, in X's pixels (never negative), the first the primary. Wine puts
# the primary's top-left corner at 0,0, so "1280x800+1280+0,1280x800+0+0"
# gives a second monitor left of the primary, at -1280,0 for Windows programs.
#
# Where Xorg's dummy driver is installed, the monitors are RandR outputs on
# CRTCs of Xorg, as a desktop's are, and Wine reads them through RandR: the
# only way Wine 10 places monitors, since its Xinerama view puts every
# monitor at 0,0 and its virtual screen on the primary alone. Without it, one
# Xvfb screen is cut with RandR monitors (Xvfb has a single output), which
# the prefix made next reads through Xinerama (UseXRandR=N): Wine 8 places
# those, Wine 10 does not. Either server runs with -noreset, as a server
# reset (the last client gone) would drop the monitors.
wine_env_start_xvfb_monitors() {
  local layout=$1 m right=0 bottom=0
  local -a monitors
  IFS=, read -ra monitors <<<"$layout"
  for m in "${monitors[@]}"; do
    if [[ ! $m =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
      echo "wine_env: monitor '$m' is not WIDTHxHEIGHT+X+Y" >&2
      return 1
    fi
    local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    if ((x + w > right)); then right=$((x + w)); fi
    if ((y + h > bottom)); then bottom=$((y + h)); fi
  done
  if ((${#monitors[@]} == 0)); then
    echo "wine_env: no monitors in '$layout'" >&2
    return 1
  fi
  if wine_env_has_xorg_dummy; then
    wine_env_xorg_outputs "$right" "$bottom" "${monitors[@]}"
  else
    echo "wine_env: no Xorg dummy driver (xserver-xorg-video-dummy): the monitors are Xvfb's," \
      "which Wine 8 places and Wine 10 does not" >&2
    wine_env_xvfb_monitors "$right" "$bottom" "${monitors[@]}"
  fi
}

# Whether Xorg and its dummy driver are installed.
wine_env_has_xorg_dummy() {
  [[ -x /usr/lib/xorg/Xorg && -f /usr/lib/xorg/modules/drivers/dummy_drv.so ]]
}

# wine_env_xorg_outputs WIDTH HEIGHT MONITOR...: Xorg with the dummy driver,
# one output (DUMMY0, DUMMY1...) a monitor, each given a mode of its size
# at its place, the first made the primary. A dummy output is connected once
# it has a mode. Xorg runs as nobody when the caller is root, which keeps it
# off the machine's virtual terminals.
wine_env_xorg_outputs() {
  local right=$1 bottom=$2 m w h x y i=0 log dir
  shift 2
  wine_env_new_log xorg log || return 1  # makes WINE_ENV_LOGS
  dir=$(mktemp -d "$WINE_ENV_LOGS/xorg.XXXXXX") || return 1
  mkdir "$dir/config" || return 1
  {
    printf 'Section "ServerFlags"\n'
    printf '  Option "AutoAddDevices" "false"\n  Option "DontVTSwitch" "true"\n'
    printf 'EndSection\n'
    printf 'Section "Device"\n  Identifier "dummy"\n  Driver "dummy"\n'
    printf '  VideoRam %d\n' $((right * bottom * 4 / 1024 + 1024))
    printf 'EndSection\n'
    printf 'Section "Screen"\n  Identifier "screen"\n  Device "dummy"\n  DefaultDepth 24\n'
    printf '  SubSection "Display"\n    Depth 24\n    Virtual %d %d\n  EndSubSection\n' \
      "$right" "$bottom"
    printf 'EndSection\n'
  } >"$dir/xorg.conf" || return 1
  local -a run=()
  if [[ $(id -u) -eq 0 ]]; then
    chown nobody "$dir" || return 1
    chmod 755 "$WINE_ENV_LOGS" "$dir" || return 1
    run=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  wine_env_x_server "${run[@]}" /usr/lib/xorg/Xorg -noreset -nolisten tcp -novtswitch \
    -logfile "$dir/xorg.log" -config "$dir/xorg.conf" -configdir "$dir/config" || {
    sed 's/^/  /' "$dir/xorg.log" >&2 2>/dev/null
    return 1
  }
  local -a place=(--fb "${right}x${bottom}" --dpi 96)
  for m in "$@"; do
    [[ $m =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    # A mode of the monitor's size at 60 Hz (timings as a plain panel has).
    if ! xrandr | grep -q "^  qinghe${w}x${h} "; then
      xrandr --newmode "qinghe${w}x${h}" $(((w + 160) * (h + 30) * 60 / 1000000 + 1)) \
        "$w" $((w + 48)) $((w + 80)) $((w + 160)) "$h" $((h + 3)) $((h + 9)) $((h + 30)) \
        </dev/null >/dev/null 2>&1
    fi
    xrandr --addmode "DUMMY$i" "qinghe${w}x${h}" </dev/null >/dev/null 2>&1
    place+=(--output "DUMMY$i" --mode "qinghe${w}x${h}" --pos "${x}x${y}")
    if ((i == 0)); then place+=(--primary); fi
    i=$((i + 1))
  done
  if ! xrandr "${place[@]}" </dev/null >/dev/null 2>&1 ||
    (($(xrandr --listmonitors </dev/null 2>/dev/null | grep -c ' DUMMY[0-9]*$') != $#)); then
    echo "wine_env: Xorg could not show the monitors $*:" >&2
    xrandr </dev/null 2>&1 | sed 's/^/  /' >&2
    wine_env_teardown
    return 1
  fi
}

# wine_env_xvfb_monitors WIDTH HEIGHT MONITOR...: one Xvfb screen as large as
# the monitors together, cut into them with RandR monitors named qinghe0,
# qinghe1... (wine_env_configure_prefix looks for them). Xvfb's own
# +xinerama with two screens puts both at 0,0: hence one screen.
wine_env_xvfb_monitors() {
  local right=$1 bottom=$2 m w h x y i=0 output
  shift 2
  wine_env_xvfb "${right}x${bottom}" -noreset || return 1
  for m in "$@"; do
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
}

# True when the X server is cut into monitors by wine_env_start_xvfb_monitors.
wine_env_has_monitors() {
  xrandr --listmonitors </dev/null 2>/dev/null | grep -q ' qinghe0 '
}

# wine_env_xvfb WIDTHxHEIGHT [Xvfb options...]
wine_env_xvfb() {
  local size=$1
  shift
  wine_env_x_server Xvfb -screen 0 "${size}x24" -nolisten tcp "$@" || {
    echo "wine_env: Xvfb did not start" >&2
    return 1
  }
}

# wine_env_x_server COMMAND...: starts an X server (COMMAND, given
# -displayfd) and exports DISPLAY, or returns 1 if it does not come up.
wine_env_x_server() {
  local numfile i
  numfile=$(mktemp) || return 1
  "$@" -displayfd 3 3>"$numfile" </dev/null >/dev/null 2>&1 &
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
  return 1
}

# wine_env_wm_runs: true when a window manager that says so (EWMH's
# _NET_SUPPORTING_WM_CHECK on the root, naming a live window) runs on DISPLAY.
wine_env_wm_runs() {
  local check
  check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK </dev/null 2>/dev/null) || return 1
  [[ $check =~ (0x[0-9a-fA-F]+) ]] || return 1
  xprop -id "${BASH_REMATCH[1]}" -notype _NET_SUPPORTING_WM_CHECK </dev/null 2>/dev/null |
    grep -q "${BASH_REMATCH[1]}"
}

# wine_env_start_wm: starts openbox on DISPLAY with its own settings and
# waits until it manages the screen; from then on prefixes made here have
# Wine's windows managed (WINE_ENV_MANAGED). Teardown ends it. Its stderr
# goes to a file, shown when it does not come up.
wine_env_start_wm() {
  local log i
  wine_env_new_log openbox log || return 1
  # Not a Wine program: no prefix of its own, and a session of its own, so
  # that a terminal's signals reach it only through teardown.
  env -u WINEPREFIX XDG_CACHE_HOME="$WINE_ENV_LOGS" setsid openbox --sm-disable \
    </dev/null >/dev/null 2>"$log" &
  WINE_ENV_WM_PID=$!
  for ((i = 0; i < 200; i++)); do
    if wine_env_wm_runs; then
      WINE_ENV_MANAGED=1
      return 0
    fi
    kill -0 "$WINE_ENV_WM_PID" 2>/dev/null || break
    sleep 0.05
  done
  echo "wine_env: openbox did not start on $DISPLAY:" >&2
  sed 's/^/  /' "$log" >&2
  wine_env_end_wm
  return 1
}

# wine_env_end_wm: ends the window manager started here, if one is.
wine_env_end_wm() {
  if [[ -n ${WINE_ENV_WM_PID:-} ]]; then
    kill "$WINE_ENV_WM_PID" 2>/dev/null
    wait "$WINE_ENV_WM_PID" 2>/dev/null
    WINE_ENV_WM_PID=
  fi
}

# wine_env_may_start NAME: false, saying so, while no prefix is chosen (none
# made or used yet, or teardown began).
wine_env_may_start() {
  if [[ -z ${WINEPREFIX:-} ]]; then
    echo "wine_env: not starting $1: no Wine prefix (none made yet, or torn down)" >&2
    return 1
  fi
}

# wine_env_spawn CMD...: starts CMD (wine, or a command that runs it) in the
# background in a session of its own, which teardown ends; $! is its pid.
# Wine gets a real glibc locale, without which it mangles non-ASCII
# command-line arguments, and quiet, quick settings. The caller redirects it,
# and must never hand it a pipe of its own.
wine_env_spawn() {
  wine_env_may_start "$1" || return 1
  LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 WINEDEBUG=${WINEDEBUG:--all} \
    WINEDLLOVERRIDES="mscoree,mshtml=" setsid -w "$@" &
  WINE_ENV_SESSIONS+=("$!")
}

# wine_env_call CMD...: the same, waited for; returns CMD's exit code. Waiting
# on a background job lets the caller's traps run at once on a signal.
wine_env_call() {
  wine_env_spawn "$@" || return 1
  wait "$!"
}

# wine_env_run PROGRAM ARGS...: runs a Wine program to its end with no terminal
# and no pipe of the caller; its stderr is shown if it fails.
wine_env_run() {
  local rc=0 log
  wine_env_may_start "$1" || return 1
  wine_env_new_log "$1" log || return 1
  wine_env_call wine "$@" </dev/null >/dev/null 2>"$log" || rc=$?
  if ((rc != 0)); then
    echo "wine_env: wine $* exited with $rc${WINEPREFIX:+ (prefix $WINEPREFIX)}" >&2
    sed 's/^/  /' "$log" >&2
  fi
  return $rc
}

# wine_env_new_log NAME VAR: sets VAR to a new file for a Wine program's
# stderr, in a folder in TMPDIR that teardown removes.
wine_env_new_log() {
  if [[ -z ${WINE_ENV_LOGS:-} || ! -d $WINE_ENV_LOGS ]]; then
    WINE_ENV_LOGS=$(mktemp -d "${TMPDIR:-/tmp}/wine_env.XXXXXX") || return 1
  fi
  local file
  file=$(mktemp "$WINE_ENV_LOGS/${1##*[/\\]}.XXXXXX.stderr") || return 1
  printf -v "$2" '%s' "$file"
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
    export WINEPREFIX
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
# - no window manager, so Wine does not wait 2 s for one at every hide; or,
#   once one runs here (WINE_ENV_MANAGED), Wine's windows managed and
#   decorated by it, as on a desktop;
# - Chinese fonts mapped to one that renders cleanly at dialog sizes;
# - Wine's Marlett font, without which caption buttons show as letters;
# - optionally a display resolution (LogPixels) other than 96 DPI;
# - with Xvfb's monitors (wine_env_xvfb_monitors), Xinerama's view of them
#   rather than RandR's, which knows only Xvfb's one output; Wine reads it
#   when its server starts again.
wine_env_configure_prefix() {
  local dpi=${1:-} monitors= rc=0
  wine_env_has_monitors && monitors=1
  {
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n'
    wine_env_x11_managed
    [[ -n $monitors ]] && printf '"UseXRandR"="N"\r\n'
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
  } | wine_env_regedit || rc=1
  if [[ -n $monitors ]]; then
    wineserver -k </dev/null >/dev/null 2>&1
    wineserver -w </dev/null >/dev/null 2>&1
  fi
  local marlett=/usr/share/wine/fonts/marlett.ttf
  if [[ -f $marlett && -d $WINEPREFIX/drive_c/windows/Fonts ]]; then
    cp "$marlett" "$WINEPREFIX/drive_c/windows/Fonts/" || rc=1
  fi
  return $rc
}

# wine_env_follow_wm: a prefix made before has Wine's windows managed, or
# not, as wine_env_configure_prefix would set it up now.
wine_env_follow_wm() {
  {
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n'
    wine_env_x11_managed
  } | wine_env_regedit
}

# wine_env_regedit: imports the registry lines on stdin (UTF-8) into the prefix.
wine_env_regedit() {
  local reg rc=0
  reg=$(mktemp --suffix=.reg) || return 1
  { printf 'Windows Registry Editor Version 5.00\r\n\r\n'; cat; } |
    iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$reg"
  wine_env_run regedit /S "$(wine_env_dos_path "$reg")" || rc=1
  rm -f "$reg"
  return $rc
}

# The X11 driver's lines for whether Wine's windows are managed: as a
# desktop has them when a window manager runs here, else not.
wine_env_x11_managed() {
  if [[ ${WINE_ENV_MANAGED:-} == 1 ]]; then
    printf '"Managed"="Y"\r\n"Decorated"="Y"\r\n'
  else
    printf '"Managed"="N"\r\n"Decorated"="N"\r\n'
  fi
}

# A Linux path as Wine programs see it (Z: is the root in a new prefix).
wine_env_dos_path() {
  local p
  p=$(realpath -m "$1") || return 1
  printf 'Z:%s\n' "${p//\//\\}"
}

# wine_env_prefix_pids PREFIX [SESSION...]: the processes of a Wine prefix, one
# pid a line: those with WINEPREFIX=PREFIX in their environment or a working
# folder inside PREFIX (also once it is deleted), and the live ones of the
# sessions given, unless one has another prefix (a session's number is free
# again once its last process ends). The shell and the tools looking are left
# out.
wine_env_prefix_pids() (
  prefix=$1 me=$BASHPID
  shift
  set +e
  unset WINEPREFIX  # else the tools below would match themselves
  glob=$(sed 's/[][*?\\]/\\&/g' <<<"$prefix")
  {
    grep -lzxF "WINEPREFIX=$prefix" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3
    find /proc -mindepth 2 -maxdepth 2 -name cwd \( -lname "$glob" -o -lname "$glob/*" \
      -o -lname "$glob (deleted)" \) 2>/dev/null | cut -d/ -f3
    if (($#)); then
      ps -eo pid=,sid=,stat= | awk -v sessions=" $* " '$3 !~ /^Z/ && index(sessions, " " $2 " ") { print $1 }' |
        while read -r pid; do
          if ! grep -qz '^WINEPREFIX=' "/proc/$pid/environ" 2>/dev/null ||
            grep -qzxF "WINEPREFIX=$prefix" "/proc/$pid/environ" 2>/dev/null; then
            echo "$pid"
          fi
        done
    fi
  } | sort -un | grep -vx -e "$$" -e "$me" || true
)

# wine_env_show_processes PREFIX [SESSION...]: lists them as ps does, on stderr.
wine_env_show_processes() {
  local pids
  pids=$(wine_env_prefix_pids "$@")
  if [[ -n $pids ]]; then
    ps -o pid,ppid,sid,stat,etime,args -p "${pids//$'\n'/,}" >&2 || true
  else
    echo "  (none)" >&2
  fi
}

# wine_env_end_processes PREFIX [SESSION...]: ends them all, SIGTERM first and
# SIGKILL after 2 s, until two looks in a row find none (a process being
# started when its parent ends shows up a moment later). Returns 1, listing
# them, if some are still there after 10 s.
wine_env_end_processes() {
  local pids i quiet=0 signal=TERM
  for ((i = 0; i < 100; i++)); do
    pids=$(wine_env_prefix_pids "$@")
    if [[ -z $pids ]]; then
      ((++quiet >= 2)) && return 0
    else
      quiet=0
      ((i >= 20)) && signal=KILL
      # shellcheck disable=SC2086  # one pid a word
      kill -s "$signal" $pids 2>/dev/null || true
    fi
    env -u WINEPREFIX sleep 0.1
  done
  echo "wine_env: still running in $1 after 10 s:" >&2
  wine_env_show_processes "$@"
  return 1
}

# wine_env_end_prefix PREFIX [SESSION...]: ends the prefix's Wine server and
# then every process of the prefix and of the sessions.
wine_env_end_prefix() {
  WINEPREFIX=$1 timeout 20 wineserver -k </dev/null >/dev/null 2>&1 || true
  WINEPREFIX=$1 timeout 20 wineserver -w </dev/null >/dev/null 2>&1 || true
  wine_env_end_processes "$@"
}

# wine_env_remove_prefix: ends every process of the prefix made here and
# removes it; no Wine program starts here from then on until the next prefix
# is made. The X server stays. A user's prefix is left as it is.
wine_env_remove_prefix() {
  local prefix=${WINE_ENV_OWN_PREFIX:-} rc=0
  unset WINEPREFIX
  [[ -n $prefix ]] || return 0
  wine_env_end_prefix "$prefix" "${WINE_ENV_SESSIONS[@]}" || rc=1
  rm -rf "$prefix"
  # Whatever slipped in before the folder went.
  wine_env_end_processes "$prefix" || rc=1
  WINE_ENV_SESSIONS=()
  WINE_ENV_OWN_PREFIX=
  return $rc
}

# Ends every Wine process of a prefix made here and removes it (as above), and
# ends the window manager and the X server started here. A user's prefix and display are left as they
# are. Safe to call twice.
wine_env_teardown() {
  local rc=0
  wine_env_remove_prefix || rc=1
  wine_env_end_wm
  WINE_ENV_MANAGED=
  if [[ -n ${WINE_ENV_XVFB_PID:-} ]]; then
    kill "$WINE_ENV_XVFB_PID" 2>/dev/null
    wait "$WINE_ENV_XVFB_PID" 2>/dev/null
    WINE_ENV_XVFB_PID=
  fi
  if [[ -n ${WINE_ENV_LOGS:-} ]]; then
    rm -rf "$WINE_ENV_LOGS"
    WINE_ENV_LOGS=
  fi
  return $rc
}
