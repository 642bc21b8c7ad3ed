#!/usr/bin/env bash
# Installs what is missing, builds PLANIFEX and runs every test.
#   scripts/test.sh              build in build/ and test
#   scripts/test.sh --sanitize   the same in build-sanitize/ with ASan and UBSan
#   scripts/test.sh --clang      the same in build-clang/, compiled by clang
#   scripts/test.sh --release    the same in build-release/, optimised (Release)
# A second argument --build-only or --test-only does only that half. The
# plain run then builds the Debian package and checks it
# (scripts/package.sh).
# Warnings are errors when the environment says PLANIFEX_WERROR=ON (CI does);
# otherwise a new compiler's new warning does not stop the build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"

build="$top/build"
werror=${PLANIFEX_WERROR:-OFF}
options=(-DPLANIFEX_BENCH=ON)
step=${2:-}
case "${1:-}" in
  "") ;;
  --sanitize)
    build="$top/build-sanitize"
    options=(-DPLANIFEX_SANITIZE=ON -DPLANIFEX_BENCH=OFF)
    ;;
  --clang)
    build="$top/build-clang"
    options=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DPLANIFEX_BENCH=OFF)
    ;;
  --release)
    build="$top/build-release"
    options=(-DCMAKE_BUILD_TYPE=Release -DPLANIFEX_BENCH=OFF)
    ;;
  *)
    echo "usage: scripts/test.sh [--sanitize | --clang | --release] [--build-only | --test-only]" >&2
    exit 2
    ;;
esac
if [ "$step" != "--test-only" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DPLANIFEX_WERROR="$werror" "${options[@]}" >/dev/null
  cmake --build "$build"
fi
[ "$step" = "--build-only" ] && exit 0
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
if [ -z "${1:-}" ]; then
  "$top/scripts/package.sh"
fi
