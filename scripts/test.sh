#!/usr/bin/env bash
# Installs what is missing, builds PLANIFEX and runs every test.
#   scripts/test.sh              build in build/ and test
#   scripts/test.sh --sanitize   the same in build-sanitize/ with ASan and UBSan
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"

build="$top/build"
options=()
if [ "${1:-}" = "--sanitize" ]; then
  build="$top/build-sanitize"
  options+=(-DPLANIFEX_SANITIZE=ON -DPLANIFEX_BENCH=OFF)
fi
cmake -S "$top" -B "$build" -G Ninja "${options[@]}" >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
