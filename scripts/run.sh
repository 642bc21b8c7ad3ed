#!/usr/bin/env bash
# Installs what is missing, builds PLANIFEX and starts the calendar in the
# current directory (where its database PLANIFEX.DB / PLANIFEX.IDX lives).
#
# The build has a folder of its own, build-run/: optimised (Release), every
# installed program (planifex, planifex-db, tocsin) and its data, without the
# tests and benchmarks (no GoogleTest, Google Benchmark or SQLite needed) and
# with warnings as warnings; `cmake --install build-run` installs it. build/
# belongs to scripts/test.sh, whose configuration this one would otherwise
# overwrite back and forth.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" --run
build="$top/build-run"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
      -DPLANIFEX_BENCH=OFF -DPLANIFEX_WERROR=OFF >/dev/null
cmake --build "$build" >/dev/null
exec "$build/bin/planifex"
