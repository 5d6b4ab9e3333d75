#!/usr/bin/env bash
# The screen capture against the screen's size: for each WIDTHxHEIGHT given,
# an X server and Wine prefix of that size, and 青禾's capture to the clipboard
# (capture_bench.exe qinghe) beside a bare BitBlt of the same screen, taking
# turns, one per fresh process. Prints the median [min-max] wall time of each,
# their ratio, 青禾's time per million pixels, and what failed where a size
# is beyond a limit. Figures are printed, never judged.
#
#   bench/capture/sizes.sh [-n TURNS] SIZE...     e.g. 1920x1080 3840x2160 7680x4320
#
# Needs the benchmark programs (bench/run.sh builds them in build/bench-i686).
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
turns=3
if [[ ${1:-} == -n ]]; then
  turns=$2
  shift 2
fi
tool=$root/build/bench-i686/bench/capture_bench.exe
if [[ ! -f $tool ]]; then
  echo "sizes.sh: missing $tool (run bench/run.sh once, or build build/bench-i686)" >&2
  exit 2
fi

# shellcheck source=../../tools/wine_env.sh
source "$root/tools/wine_env.sh"
unset WINEPREFIX
export WINEARCH=win32

stats() {  # median [min-max] of the numbers on stdin
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { print "-"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.1f [%.1f-%.1f]", m, v[1], v[NR] }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-12s %9s %10s  %-24s %-24s %7s  %s\n' size Mpixels frame_MiB "青禾 wall, ms" "bare BitBlt, ms" ratio "青禾 ms/Mpx"
for size in "$@"; do
  scratch=$(mktemp -d "$root/build/capture-sizes.XXXXXX") || exit 2
  samples=$scratch/samples.txt errors=$scratch/errors.txt
  : >"$samples"
  if wine_env_start_xvfb "$size" 2>>"$errors" && wine_env_make_prefix "$scratch" 2>>"$errors"; then
    for ((turn = 0; turn < turns; ++turn)); do
      for mode in qinghe bare; do
        wine_env_call timeout --kill-after=10 300 wine "$tool" "$mode" </dev/null >>"$samples" 2>>"$errors" ||
          echo "$mode failed" >>"$errors"
      done
    done
  fi
  wine_env_teardown
  w=${size%x*} h=${size#*x}
  q=$(awk '$1 == "grab.qinghe.wall_ms" { print $2 }' "$samples")
  b=$(awk '$1 == "grab.bare.wall_ms" { print $2 }' "$samples")
  qm=$(median <<<"$q") bm=$(median <<<"$b")
  ratio=- per=-
  [[ -n $qm && -n $bm ]] && ratio=$(awk "BEGIN { printf \"%.2fx\", $qm / $bm }")
  [[ -n $qm ]] && per=$(awk "BEGIN { printf \"%.2f\", $qm / ($w * $h / 1e6) }")
  printf '%-12s %9.1f %10.1f  %-24s %-24s %7s  %s\n' "$size" "$(awk "BEGIN { print $w * $h / 1e6 }")" \
    "$(awk "BEGIN { print int(($w * 3 + 3) / 4) * 4 * $h / 1048576 }")" \
    "$(stats <<<"$q")" "$(stats <<<"$b")" "$ratio" "$per"
  grep -v '^wine:' "$errors" | sort | uniq -c | sed 's/^/    /'
  rm -rf "$scratch"
done
