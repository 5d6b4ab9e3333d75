#!/usr/bin/env bash
# The newer client's pages: what reading them costs 青禾 under Wine against
# the bench's own bare read of the same pages, and the round trips into QQ a
# "刷新" makes on the page shaped like today's QQ's (unit tests' stand-in).
# Figures are printed, never judged.
#
#   bench/page/run.sh [RUNS]     RUNS defaults to 3; a run takes about 30 s
#
# Builds page_bench.exe and the stand-in QQ.exe in build/bench-i686 and the
# native page_round_trips in build/native, then runs page_bench.exe in a
# private X server and Wine prefix made for this and removed after it.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root" || exit 2
runs=${1:-3}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "usage: bench/page/run.sh [RUNS]" >&2; exit 2; }
tree=$root/build/bench-i686

log=$(mktemp "${TMPDIR:-/tmp}/page-bench-build.XXXXXX")
build() { "$@" >>"$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; echo "bench/page/run.sh: build failed: $*" >&2; exit 1; }; }
build cmake --preset native
build cmake --build --preset native --target page_round_trips
build cmake --preset mingw-i686
build cmake --build --preset mingw-i686
build cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DQINGHE_BUILD_BENCH=ON
build cmake --build "$tree" --target page_bench bench_fake_qq
rm -f "$log"

# shellcheck source=../../tools/wine_env.sh
source "$root/tools/wine_env.sh"
scratch=$(mktemp -d "$root/build/page-bench.XXXXXX") || exit 2
trap 'wine_env_teardown; rm -rf "$scratch"' EXIT
samples=$scratch/samples.txt
: >"$samples"
export WINEARCH=win32
wine_env_start_xvfb || exit 2
wine_env_make_prefix "$scratch" 2>>"$scratch/errors.txt" || { cat "$scratch/errors.txt" >&2; exit 2; }
qq=$(wine_env_dos_path "$tree/bench/QQ.exe")
for ((run = 1; run <= runs; ++run)); do
  echo "bench/page/run.sh: run $run of $runs" >&2
  wine_env_call timeout --kill-after=10 300 wine "$tree/bench/page/page_bench.exe" "$qq" \
    </dev/null >>"$samples" 2>>"$scratch/errors.txt" || echo "bench/page/run.sh: run $run failed" >&2
done
[[ -s $scratch/errors.txt ]] && grep -v '^wine:\|fixme\|^err:' "$scratch/errors.txt" | sed 's/^/  /' >&2

# A figure's values over the runs, sorted; its median (min–max) in ms.
values() { awk -v k="$1" '$1 == k { print $2 }' "$samples" | sort -g; }
med() { values "$1" | awk '{ v[n++] = $1 } END { if (n) print v[int((n - 1) / 2)] }'; }
ms() { values "$1" | awk '{ v[n++] = $1 * 1000 } END {
  if (!n) print "no samples"; else printf "%.0f (%.0f–%.0f)", v[int((n - 1) / 2)], v[0], v[n - 1] }'; }
ratio() { awk -v a="$(med "$1")" -v b="$(med "$2")" 'BEGIN { if (a && b) printf "%.2f", a / b; else print "-" }'; }

echo
echo "Pages of the newer client under Wine, $runs runs, ms: median (min–max); floor: the bench reading the same pages itself"
printf '%-44s %-22s %-22s %s\n' "" "青禾" "floor" "ratio"
for n in 1 2 4; do
  printf '%-44s %-22s %-22s %s\n' "刷新, $n page window(s), first" "$(ms page.$n.refresh_first_s)" \
    "$(ms page.$n.floor_s)" "$(ratio page.$n.refresh_first_s page.$n.floor_s)"
  printf '%-44s %-22s %-22s %s\n' "刷新, $n page window(s), again" "$(ms page.$n.refresh_s)" \
    "$(ms page.$n.floor_s)" "$(ratio page.$n.refresh_s page.$n.floor_s)"
done
printf '%-44s %-22s %-22s %s\n' "check before a key: the header read again" "$(ms page.check.header_s)" \
  "$(ms page.check.full_s)" "$(ratio page.check.header_s page.check.full_s)"
echo "  (its floor column: a full read of the page instead; added time per key = the first column)"
echo
trips=$("$root/build/native/tests/unit/page_round_trips")
echo "Round trips into QQ per 刷新 on the page shaped like today's QQ's ($(awk '$1 == "page.shape.elements" { print $2 }' <<<"$trips") elements)"
awk '
  $1 ~ /^page\.trips\./ { split($1, p, "."); t[p[4] "," p[3]] = $2; if (!(p[4] in seen)) { seen[p[4]] = 1; order[n++] = p[4] } }
  END {
    printf "%-28s %10s %10s %18s\n", "", "searched", "walked", "exact class only"
    for (i = 0; i < n; ++i) { r = order[i]; printf "%-28s %10s %10s %18s\n", r, t[r ",searches"], t[r ",walks"], t[r ",exact_only"] }
  }' <<<"$trips"
