#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests natively, the
# end-to-end tests against the real 青禾.exe under Wine (in a private X server
# and Wine prefix made and removed by the run), then a short run of every
# benchmark. Ends with the benchmarks' table.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

if [[ $(id -u) -eq 0 ]]; then
  tools/setup.sh
else
  sudo tools/setup.sh
fi

jobs=$(nproc)
build() {
  local preset=$1
  shift
  cmake --preset "$preset" -DQINGHE_WERROR=ON "$@" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
}

build mingw-i686   # the release executable that the end-to-end tests run
build mingw-x64    # must build cleanly too: handles and INPUT are 64-bit there
build e2e-i686     # the fake chat program and the test driver
build native -DQINGHE_E2E_TESTS=ON

ctest --test-dir build/native --output-on-failure -j "$jobs"

# Every benchmark built and run once, briefly: its figures are printed, not
# judged; it fails only when one cannot be built or run.
bench/run.sh --quick
