#!/usr/bin/env bash
# Benchmarks of 青禾 under Wine. Every figure is printed beside a floor
# measured in the same run, over several runs (median, then min–max), as a
# table. Figures are reported, never judged: the exit code only says whether
# the benchmarks could be built and run.
#
#   bench/run.sh [RUNS]        RUNS defaults to 5; a run takes about 10 minutes
#                              (four of them 青禾 idling, as measured)
#   bench/run.sh --quick       one short run: every group with few samples, the
#                              largest desktops left out and 5 s idle periods,
#                              in about 4 minutes; tools/test.sh runs it so
#
# Builds the release 青禾.exe (preset mingw-i686) and the benchmark programs
# (build/bench-i686, the release toolchain with -DQINGHE_BUILD_BENCH=ON), then
# runs them in a private X server and Wine prefix made for this and removed
# after it, with the Wine server restarted between runs.
# QINGHE_BENCH_KEEP=1 keeps the scratch folder with the raw samples;
# QINGHE_BENCH_SCREEN=WIDTHxHEIGHT asks the X server for another screen size
# (the capture's cost grows with it); the table states the size it ran at.
# QINGHE_BENCH_ONLY="GROUP ..." runs only those groups (startup, capture,
# refresh, chromium, live, page); the rows of the others then read "no samples".
# QINGHE_BENCH_LOAD=N keeps N other processes busy on the machine throughout,
# as a busy machine is (each a shell loop at the lowest priority, so that it
# takes only time nothing else wants, or at QINGHE_BENCH_LOAD_NICE; ended
# with the run).
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 2
quick=
if [[ ${1:-} == --quick ]]; then
  quick=1 runs=1
else
  runs=${1:-5}
fi
if (($# > 1)) || ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bench/run.sh [RUNS | --quick]" >&2
  exit 2
fi
# Starts per program, captures per kind, 青禾's idle periods in seconds and
# the chat windows made and destroyed after them, the chat windows of the
# refresh's desktops and of those among Chromium windows.
if [[ $quick ]]; then
  starts=2 grabs=1 idle=5 turns=3 counts=(10 100) chromium_counts=(100)
else
  starts=6 grabs=5 idle=60 turns=10 counts=(10 100 1000) chromium_counts=(100 1000)
fi
largest=${counts[-1]} largest_chromium=${chromium_counts[-1]}

qinghe=$root/build/mingw-i686/青禾.exe
tree=$root/build/bench-i686
tools=$tree/bench

# ---- build

mkdir -p "$root/build"
buildlog=$(mktemp "$root/build/bench-build.XXXXXX.log")
build() {
  if ! "$@" >>"$buildlog" 2>&1; then
    cat "$buildlog" >&2
    echo "bench/run.sh: build failed: $*" >&2
    rm -f "$buildlog"
    exit 1
  fi
}
build cmake --preset mingw-i686
build cmake --build --preset mingw-i686
build cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DQINGHE_BUILD_BENCH=ON -DQINGHE_WERROR=ON
build cmake --build "$tree" --target qinghe_benchmarks
rm -f "$buildlog"

# ---- run

# shellcheck source=../tools/wine_env.sh
source "$root/tools/wine_env.sh"
scratch=$(mktemp -d "$root/build/bench-run.XXXXXX") || exit 2
load=()
cleanup() {
  ((${#load[@]})) && kill "${load[@]}" 2>/dev/null
  wine_env_teardown
  if [[ ${QINGHE_BENCH_KEEP:-} == 1 ]]; then
    echo "bench/run.sh: kept $scratch" >&2
  else
    rm -rf "$scratch"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

samples=$scratch/samples.txt
errors=$scratch/errors.txt
: >"$samples"
unset WINEPREFIX
export WINEARCH=win32
wine_env_start_xvfb ${QINGHE_BENCH_SCREEN:+"$QINGHE_BENCH_SCREEN"} || exit 2
if ! wine_env_make_prefix "$scratch" 2>>"$errors"; then
  cat "$errors" >&2
  exit 2
fi
failed=0
# Wine's server and desktop inherit stdout: a file, never a pipe, for them.
pinned=0
# A Wine server left from a run on one CPU would keep the next run there.
unpin() {
  if ((pinned)); then
    wineserver -k </dev/null >/dev/null 2>&1
    wineserver -w </dev/null >/dev/null 2>&1
    pinned=0
  fi
}
# What a program run is called: its arguments, paths by their file names.
called() {
  local arg out=
  for arg; do
    arg=${arg##*[/\\]}
    out+="${out:+ }$arg"
  done
  printf '%s' "$out"
}
bench_run() {
  unpin
  local start=$SECONDS
  if ! wine_env_call timeout --kill-after=10 300 wine "$@" </dev/null >>"$samples" 2>>"$errors"; then
    echo "bench/run.sh: $(called "$@") failed" >&2
    failed=1
  fi
  echo "bench/run.sh:   $(called "$@"): $((SECONDS - start)) s" >&2
}
# The same with every Wine process of the run on one CPU: a Wine server
# started afresh under taskset, which the programs it serves then share.
bench_run_on_one_cpu() {
  wineserver -k </dev/null >/dev/null 2>&1
  wineserver -w </dev/null >/dev/null 2>&1
  pinned=1
  local start=$SECONDS
  if ! wine_env_call taskset -c "$(idlest_cpu)" timeout --kill-after=10 300 wine "$@" \
    </dev/null >>"$samples" 2>>"$errors"; then
    echo "bench/run.sh: $(called "$@") on one CPU failed" >&2
    failed=1
  fi
  echo "bench/run.sh:   $(called "$@") on one CPU: $((SECONDS - start)) s" >&2
}
# The CPU that was idle longest over a fifth of a second, as others share the machine.
idlest_cpu() {
  local before
  before=$(grep '^cpu[0-9]' /proc/stat)
  sleep 0.2
  { echo "$before"; grep '^cpu[0-9]' /proc/stat; } |
    awk '{ if ($1 in idle) { d = $5 - idle[$1]; if (d > best) { best = d; cpu = substr($1, 4) } } else idle[$1] = $5 }
         END { print cpu + 0 }'
}
dos() { wine_env_dos_path "$1"; }
wanted() { [[ -z ${QINGHE_BENCH_ONLY:-} || " $QINGHE_BENCH_ONLY " == *" $1 "* ]]; }
for ((i = 0; i < ${QINGHE_BENCH_LOAD:-0}; ++i)); do
  nice -n "${QINGHE_BENCH_LOAD_NICE:-19}" bash -c 'while :; do :; done' </dev/null >/dev/null 2>&1 &
  load+=($!)
done
q=$(dos "$qinghe")
host=$(dos "$tools/window_host.exe")
for ((run = 1; run <= runs; ++run)); do
  echo "bench/run.sh: run $run of $runs" >&2
  if wanted startup; then
    bench_run "$tools/qinghe_bench.exe" startup "$starts" "$q" "$(dos "$tools/minimal.exe")"
    bench_run_on_one_cpu "$tools/qinghe_bench.exe" startup "$starts" "$q" "$(dos "$tools/minimal.exe")" onecpu
  fi
  if wanted capture; then
    bench_run "$tools/qinghe_bench.exe" capture "$q"
    bench_run "$tools/qinghe_bench.exe" capture "$q" hide
    # One capture per process, the two kinds taking turns.
    for ((turn = 0; turn < grabs; ++turn)); do
      if ((turn % 2)); then
        bench_run "$tools/capture_bench.exe" bare
        bench_run "$tools/capture_bench.exe" qinghe
      else
        bench_run "$tools/capture_bench.exe" qinghe
        bench_run "$tools/capture_bench.exe" bare
      fi
      bench_run "$tools/capture_bench.exe" handover
    done
  fi
  if wanted refresh; then
    bench_run "$tools/refresh_bench.exe" "$host" --qinghe "$q" "${counts[@]}"
    bench_run_on_one_cpu "$tools/refresh_bench.exe" "$host" --busy-only onecpu "$largest"
  fi
  if wanted chromium; then
    bench_run "$tools/refresh_bench.exe" "$host" --chromium "${chromium_counts[@]}"
    bench_run_on_one_cpu "$tools/refresh_bench.exe" "$host" --chromium onecpu "$largest_chromium"
  fi
  if wanted live; then
    # With the newer client's main window and two chat windows, with pages,
    # and a classic chat opened after the first 刷新.
    bench_run "$tools/live_bench.exe" "$host" "$q" 50 "$idle" "$turns" "$(dos "$tools/QQ.exe")"
    bench_run_on_one_cpu "$tools/live_bench.exe" "$host" "$q" 50 "$idle" "$turns" "$(dos "$tools/QQ.exe")" onecpu
  fi
  wineserver -k </dev/null >/dev/null 2>&1
  wineserver -w </dev/null >/dev/null 2>&1
  pinned=0
done
if ((failed)) && [[ -s $errors ]]; then
  sed 's/^/  /' "$errors" >&2
fi

# ---- report

# Counted in characters, not bytes, by the padding below.
export LC_ALL=C.UTF-8

# stats NAME: "median min max count" of the samples of that name.
stats() {
  awk -v name="$1" '$1 == name { print $2 }' "$samples" | sort -g | awk '
    { v[NR] = $1 }
    END {
      if (NR == 0) { print "nan nan nan 0"; exit }
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      print m, v[1], v[NR], NR
    }'
}
median() { stats "$1" | cut -d' ' -f1; }
count() { stats "$1" | cut -d' ' -f4; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
# spread NAME DIGITS: "median [min-max]"
spread() {
  local m lo hi n
  read -r m lo hi n < <(stats "$1")
  if ((n == 0)); then
    printf 'no samples'
    return
  fi
  calc "%.${2}f [%.${2}f-%.${2}f]" "$m, $lo, $hi"
}
verdict() { if awk "BEGIN { exit !($1) }"; then printf 'met'; else printf 'NOT met'; fi; }
pad() { printf '%s%*s' "$1" $(($2 > ${#1} ? $2 - ${#1} : 0)) ''; }
# One row: figure, 青禾, floor, ratio, goal.
line() { printf '  %s %s %s %s %s\n' "$(pad "$1" 40)" "$(pad "$2" 24)" "$(pad "$3" 26)" "$(pad "$4" 8)" "$5"; }
sections() {
  local out= name size
  while read -r _ name size _; do
    [[ $name == .* ]] || continue
    out+="${out:+, }$name $((16#$size))"
  done < <(i686-w64-mingw32-objdump -h "$1")
  printf '%s' "$out"
}

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
echo
echo "青禾 benchmarks, $(date '+%Y-%m-%d %H:%M %Z')"
screen="$(calc %d "$(median screen.width)")x$(calc %d "$(median screen.height)")"
echo "machine: $(nproc) CPUs, ${cpu:-unknown model}; $(wine --version 2>/dev/null); Xvfb, screen $screen, 96 DPI"
if [[ $quick ]]; then
  echo "a quick run (bench/run.sh --quick): few samples, the largest desktops left out, ${idle} s idle periods;"
  echo "each cell: median [min-max] over all samples;"
else
  echo "$runs runs, the Wine server restarted between them; each cell: median [min-max] over all samples;"
fi
echo "ratio: 青禾's median over the floor's"
echo
# "青禾" is four columns wide in two characters.
printf '  %s %s  %s %s %s\n' "$(pad figure 40)" "$(pad 青禾 22)" "$(pad floor 26)" "$(pad ratio 8)" goal

echo "start-up and memory ($(count startup.visible.qinghe) starts each); floor: minimal.exe, same window, menu, controls, no logic"
for figure in visible:"start-up to visible window, ms" idle:"start-up to input idle, ms"; do
  key=${figure%%:*}
  r=$(calc %.3f "$(median "startup.$key.qinghe") / $(median "startup.$key.minimal")")
  goal=
  [[ $key == visible ]] && goal="<= 1.10x: $(verdict "$r <= 1.10")"
  line "${figure#*:}" "$(spread "startup.$key.qinghe" 1)" "$(spread "startup.$key.minimal" 1)" "${r}x" "$goal"
done
r=$(calc %.3f "$(median startup.visible.qinghe.onecpu) / $(median startup.visible.minimal.onecpu)")
line "  to visible, Wine on one CPU, ms" "$(spread startup.visible.qinghe.onecpu 1)" \
  "$(spread startup.visible.minimal.onecpu 1)" "${r}x" ""
r=$(calc %.3f "$(median startup.cpu.qinghe) / $(median startup.cpu.minimal)")
line "CPU time to start and settle, ms" "$(spread startup.cpu.qinghe 1)" "$(spread startup.cpu.minimal 1)" "${r}x" ""
r=$(calc %.3f "$(median memory.peak.qinghe) / $(median memory.peak.minimal)")
line "peak working set, KiB" "$(spread memory.peak.qinghe 0)" "$(spread memory.peak.minimal 0)" "${r}x" \
  "<= 1.10x: $(verdict "$r <= 1.10")"

echo "executable size; floor: minimal.exe, same compiler and flags"
size_q=$(stat -c %s "$qinghe")
size_m=$(stat -c %s "$tools/minimal.exe")
if ((size_q <= 65536)); then room="$((65536 - size_q)) to spare"; else room="$((size_q - 65536)) over"; fi
line "release exe (i686), bytes" "$size_q" "$size_m" "$(calc %.2f "$size_q / $size_m")x" \
  "<= 65536 (64 KiB): $(verdict "$size_q <= 65536"), $room"
echo "    青禾 sections:    $(sections "$qinghe")"
echo "    minimal sections: $(sections "$tools/minimal.exe")"

echo "刷新, listing only; floor: the message-based title reads it replaced (Z-order walk,"
echo "GetClassNameW, WM_GETTEXT with SendMessageTimeoutW) in the same process; the windows belong"
echo "to another process"
for n in "${counts[@]}"; do
  r=$(calc %.3f "$(median "refresh.list.$n") / $(median "refresh.messages.$n")")
  goal=
  ((n == largest)) && goal="<= 0.7x: $(verdict "$r <= 0.7")"
  line "$n chats + $n others, ms ($(count "refresh.list.$n")x)" "$(spread "refresh.list.$n" 2)" \
    "$(spread "refresh.messages.$n" 2)" "${r}x" "$goal"
done
per=() bare=() walked=()
for n in "${counts[@]}"; do
  walked+=("$(calc %d "$(median "refresh.visited.$n")")")
  per+=("$(calc %.0f "$(median "refresh.list.$n") * 1000 / ${walked[-1]}")")
  bare+=("$(calc %.0f "$(median "refresh.messages.$n") * 1000 / ${walked[-1]}")")
done
joined() { local IFS=/; printf '%s' "$*" | sed 's|/| / |g'; }
line "per window walked, us" "$(joined "${per[@]}")" "$(joined "${bare[@]}")" \
  "$(calc %.2f "${per[-1]} / ${per[0]}")x" \
  "linear: per window at $largest over at ${counts[0]} ~ 1 (floor $(calc %.2f "${bare[-1]} / ${bare[0]}")x)"
echo "    ($(joined "${walked[@]}") windows walked: the Z-order below the first chat window)"
echo "刷新, listing only, while the chat windows' thread is busy; floor: the same desktop not busy,"
echo "timed in turns with it, each listing after the same 0.5 s rest"
for n in "${counts[@]}"; do
  r=$(calc %.3f "$(median "refresh.busy.$n") / $(median "refresh.free.$n")")
  goal=
  ((n == largest)) && goal="<= 1.1x: $(verdict "$r <= 1.1")"
  line "$n chats + $n others, ms ($(count "refresh.busy.$n")x)" "$(spread "refresh.busy.$n" 2)" \
    "$(spread "refresh.free.$n" 2)" "${r}x" "$goal"
done
echo "  the same with the Wine server and every program it serves on one CPU: each read is a round"
echo "  trip to the server, which costs a wake-up of another CPU whenever the two are apart"
for n in "$largest"; do
  r=$(calc %.3f "$(median "refresh.onecpu.busy.$n") / $(median "refresh.onecpu.free.$n")")
  line "$n chats + $n others, ms ($(count "refresh.onecpu.busy.$n")x)" "$(spread "refresh.onecpu.busy.$n" 2)" \
    "$(spread "refresh.onecpu.free.$n" 2)" "${r}x" ""
done
echo "刷新, listing only, the others Chrome_WidgetWin_1 windows (the newer QQ client's class, every"
echo "Chromium browser's) of one process that is not QQ.exe; floor: the message-based reads as above"
for n in "${chromium_counts[@]}"; do
  r=$(calc %.3f "$(median "refresh.chromium.list.$n") / $(median "refresh.chromium.messages.$n")")
  goal=
  ((n == largest_chromium)) && goal="<= 0.7x: $(verdict "$r <= 0.7")"
  line "$n chats + $n Chromium, ms ($(count "refresh.chromium.list.$n")x)" \
    "$(spread "refresh.chromium.list.$n" 2)" "$(spread "refresh.chromium.messages.$n" 2)" "${r}x" "$goal"
done
echo "  the same with the Wine server and every program it serves on one CPU"
for n in "$largest_chromium"; do
  r=$(calc %.3f "$(median "refresh.chromium.onecpu.list.$n") / $(median "refresh.chromium.onecpu.messages.$n")")
  line "$n chats + $n Chromium, ms ($(count "refresh.chromium.onecpu.list.$n")x)" \
    "$(spread "refresh.chromium.onecpu.list.$n" 2)" "$(spread "refresh.chromium.onecpu.messages.$n" 2)" \
    "${r}x" "<= 0.7x: $(verdict "$r <= 0.7")"
done
echo "  the process check alone (the first 256 windows asked, then the process list read once, no"
echo "  QQ.exe running); floor: each window's process and each process's image asked once, as the"
echo "  listing did before; each window asked"
for n in "${chromium_counts[@]}"; do
  walked=$(calc %d "$(median "refresh.chromium.walked.$n")")
  once=$(calc %.2f "$(median "refresh.chromium.check.$n") * 1000 / $walked")
  per=$(calc %.2f "$(median "refresh.chromium.check_per_process.$n") * 1000 / $walked")
  every=$(calc %.2f "$(median "refresh.chromium.check_every.$n") * 1000 / $walked")
  line "  per window walked, us ($n)" "$once" "$per; every window $every" \
    "$(calc %.3f "$once / $per")x" "(of $walked windows, $n of that class)"
done
echo "刷新 in 青禾.exe: posted click to its message box, the list filled; floor: the message-based reads"
for n in "${counts[@]}"; do
  r=$(calc %.2f "$(median "refresh.app.$n") / $(median "refresh.messages.$n")")
  line "$n chats + $n others, ms ($(count "refresh.app.$n")x)" "$(spread "refresh.app.$n" 1)" \
    "$(spread "refresh.messages.$n" 2)" "${r}x" ""
done
echo "the selector following the desktop after the first 刷新, $(calc %d "$(median live.windows)") windows (half of them"
echo "chats, 3 of them the newer client's with pages, one a classic chat opened after that 刷新);"
echo "floor: the same 青禾 idle as long before its first 刷新, when it follows nothing"
share=$(median live.idle.after.cpu_share)
line "idle $(calc %d "$(median live.idle_s)") s, CPU share of a core" "$(spread live.idle.after.cpu_share 5)" \
  "$(spread live.idle.before.cpu_share 5)" "" "<= 0.001: $(verdict "$share <= 0.001")"
line "  its threads switched to, per s" "$(spread live.idle.after.wakes_per_s 1)" \
  "$(spread live.idle.before.wakes_per_s 1)" "" ""
share=$(median live.onecpu.idle.after.cpu_share)
line "  the same, Wine on one CPU" "$(spread live.onecpu.idle.after.cpu_share 5)" \
  "$(spread live.onecpu.idle.before.cpu_share 5)" "" "<= 0.001: $(verdict "$share <= 0.001")"
# The stand-in logs each question for its page's tree: nothing changed, so none is needed.
reads=$(median live.idle.after.page_reads)
line "  pages the stand-in was asked for" "$(spread live.idle.after.page_reads 0)" \
  "$(spread live.idle.before.page_reads 0)" "" "0: $(verdict "$reads == 0")"
reads=$(median live.onecpu.idle.after.page_reads)
line "    the same, Wine on one CPU" "$(spread live.onecpu.idle.after.page_reads 0)" \
  "$(spread live.onecpu.idle.before.page_reads 0)" "" "0: $(verdict "$reads == 0")"
created=$(median live.created_ms)
worst=$(stats live.created_ms | cut -d' ' -f3)
line "chat window made to its entry, ms ($(count live.created_ms)x)" "$(spread live.created_ms 1)" "" "" \
  "<= 1000: $(verdict "$worst <= 1000"), median $(calc %.0f "$created")"
worst=$(stats live.closed_ms | cut -d' ' -f3)
line "chat window destroyed to no entry, ms" "$(spread live.closed_ms 1)" "" "" \
  "<= 3000, the look's longest period: $(verdict "$worst <= 3000")"
echo "    (made: the system tells, then one walk; destroyed: Wine does not tell, so the windows the"
echo "    last walk judged are looked at, a classic one's caption, a newer one's style and caption,"
echo "    0.75 s after an event or a change it found, then every 1.5 s, then 3 s while it finds nothing)"
echo "截屏并发送 ($(count capture.show.last_key) each); floors: the idle program watched alike; 青禾's screen"
echo "capture alone (desktop::CaptureScreenToClipboard, run by the driver, same screen); the fixed waits"
for mode in show hide; do
  if [[ $mode == show ]]; then
    waits=1200 paste=900
    echo "  not hiding (waits 0.3 x 4 before the last chord)"
  else
    waits=1500 paste=1200
    echo "  with 截屏时隐藏 ticked (one more 0.3 s wait)"
  fi
  share=$(median "capture.$mode.cpu_share")
  line "CPU over wall time, share of a core" "$(spread "capture.$mode.cpu_share" 4)" \
    "idle $(spread "capture.$mode.idle_share" 4)" "" "<= 0.02: $(verdict "$share <= 0.02")"
  line "CPU time, ms" "$(spread "capture.$mode.cpu_ms" 1)" \
    "capture $(spread "capture.$mode.alone_cpu_ms" 1)" \
    "$(calc %.2f "$(median "capture.$mode.cpu_ms") / $(median "capture.$mode.alone_cpu_ms")")x" ""
  over=$(calc %.1f "$(median "capture.$mode.last_key") - $waits")
  worst=$(calc %.1f "$(stats "capture.$mode.last_key" | cut -d' ' -f3) - $waits")
  line "click to last key, ms" "$(spread "capture.$mode.last_key" 1)" "waits $waits" "+$over" \
    "within 60 ms: $(verdict "$over <= 60 && $over >= -60"), worst +$worst"
  line "  of it, click to Ctrl+V, ms" "$(spread "capture.$mode.paste" 1)" "waits $paste" \
    "+$(calc %.1f "$(median "capture.$mode.paste") - $paste")" ""
  line "screen capture alone, wall time, ms" "" "$(spread "capture.$mode.alone_wall_ms" 1)" "" \
    "(its time comes out of the wait after it)"
done

echo "screen capture, one per fresh process ($(count grab.qinghe.wall_ms) each); floor: a bare BitBlt of the"
echo "same virtual screen into a 24-bit DIB section, in a process of its own alike"
for figure in wall_ms:"wall time, ms" cpu_ms:"CPU time (its thread), ms" peak_growth_kib:"peak working-set growth, KiB"; do
  key=${figure%%:*}
  r=$(calc %.3f "$(median "grab.qinghe.$key") / $(median "grab.bare.$key")")
  line "${figure#*:}" "$(spread "grab.qinghe.$key" 1)" "$(spread "grab.bare.$key" 1)" "${r}x" \
    "<= 1.05x: $(verdict "$r <= 1.05")"
done
frame=$(median grab.frame_kib)
r=$(calc %.3f "$(median grab.qinghe.held_kib) / $frame")
line "held, the picture on the clipboard, KiB" "$(spread grab.qinghe.held_kib 0)" \
  "one 24-bit frame $(calc %.0f "$frame")" "${r}x" "<= 1 frame: $(verdict "$r <= 1")"
line "  the clipboard's hand-over of a frame, ms" "" "$(spread grab.handover.wall_ms 1)" "" \
  "(in 青禾's wall time, not the floor's)"
if ! awk "BEGIN { exit !($(median grab.peak_reset) == 1) }"; then
  echo "  (the peak could not be reset before the capture: start-up's may hide it)"
fi

if awk "BEGIN { exit !($(median capture.show.fine_cpu_clock) == 1) }"; then
  echo "CPU time is Linux's run time of the Wine process's threads, in ns (Wine's GetProcessTimes of"
  echo "another process reads zero); work the Wine and X servers do for 青禾 is not in it."
else
  echo "CPU time is GetProcessTimes of the 青禾 process."
fi
# The newer client's pages, in a table, an X server and a prefix of their own.
if wanted page; then echo; "$root/bench/page/run.sh" "$runs" || failed=1; fi
exit $failed
