#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on
# its seed corpus (fuzz_corpus/NAME beside the source of the target NAME_fuzz,
# or a folder named fuzz_corpus on a path that holds NAME, or an empty one).
#   scripts/fuzz.sh [seconds per target, default 60]
# Warnings are errors when the environment says PLANIFEX_WERROR=ON (CI does).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$top/build-fuzz"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
      -DPLANIFEX_FUZZ=ON -DPLANIFEX_BENCH=OFF -DPLANIFEX_WERROR="${PLANIFEX_WERROR:-OFF}" >/dev/null
targets=$(ninja -C "$build" -t targets all | sed -n 's|^bin/\([a-z_0-9]*_fuzz\): .*|\1|p' | sort -u)
[ -n "$targets" ] || { echo "no fuzz targets"; exit 0; }
# shellcheck disable=SC2086
cmake --build "$build" --target $targets
# The targets run side by side (each fuzzer is one process), in batches of
# as many as the machine has processors; a target that finds a crash fails
# the run, and its log is shown.
logs="$build/logs"
mkdir -p "$logs"
failed=0
pids=()
names=()
finish_batch() {
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      echo "${names[$i]}: $(tail -n 1 "$logs/${names[$i]}.log")"
    else
      echo "${names[$i]}: FAILED"
      tail -n 60 "$logs/${names[$i]}.log"
      failed=1
    fi
  done
  pids=()
  names=()
}
for target in $targets; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  seeds=$(find "$top/src" -type d -path "*/fuzz_corpus/${target%_fuzz}" | head -n 1)
  [ -n "$seeds" ] || seeds=$(find "$top/src" -type d -name fuzz_corpus -path "*/${target%_fuzz}*" | head -n 1)
  echo "fuzzing $target for ${seconds}s"
  "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$corpus" \
    ${seeds:+"$seeds"} >"$logs/$target.log" 2>&1 &
  pids+=($!)
  names+=("$target")
  [ "${#pids[@]}" -ge "$(nproc)" ] && finish_batch
done
finish_batch
exit "$failed"
