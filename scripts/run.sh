#!/usr/bin/env bash
# Installs what is missing, builds PLANIFEX and starts the calendar in the
# current directory (where its database PLANIFEX.DB / PLANIFEX.IDX lives).
#
# The build has a folder of its own, build-run/, without the benchmarks
# (no Google Benchmark or SQLite needed) and with warnings as warnings:
# build/ belongs to scripts/test.sh, whose configuration this one would
# otherwise overwrite back and forth.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" --run
build="$top/build-run"
cmake -S "$top" -B "$build" -G Ninja -DPLANIFEX_BENCH=OFF -DPLANIFEX_WERROR=OFF >/dev/null
cmake --build "$build" --target planifex >/dev/null
exec "$build/bin/planifex"
