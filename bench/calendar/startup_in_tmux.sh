#!/bin/sh
# Whole-program start-up: the time from starting the real planifex in a tmux
# pane, on the thirty-year database with the date fixed at 2010-06-15, until
# "June 2010" can be read in the pane. For comparison the same is timed for a
# pane that only prints the text, which is what tmux and the polling cost by
# themselves. The pane is read every few milliseconds (each read starts a
# tmux client), so the figures are good to a few milliseconds.
#
# Usage: bench/calendar/startup_in_tmux.sh [BUILD_DIR [RUNS]]
# Needs tmux and libfaketime; prints the median and the range of each.
set -eu

build=$(cd "${1:-build}" && pwd)
runs=${2:-10}
bench_name=tmux-bench
. "$(dirname "$0")/tmux_bench_setup.sh"

now_us() { echo $(( $(date +%s%N) / 1000 )); }

# Starts the command in a fresh pane and prints the microseconds until the
# text is on it.
time_pane() {
  text=$1
  shift
  start=$(now_us)
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
    -e LANG=C.UTF-8 -e TERM=tmux-256color "$*"
  while ! tmux -L "$socket" capture-pane -p 2>/dev/null | grep -q "$text"; do
    if [ $(( $(now_us) - start )) -gt 10000000 ]; then
      echo "timeout waiting for '$text'" >&2
      exit 1
    fi
  done
  echo $(( $(now_us) - start ))
  tmux -L "$socket" kill-server 2>/dev/null || true
  wait_database_free
}

summary() {
  sort -n | awk -v label="$1" '{ v[NR] = $1 }
    END { printf "%-28s median %7.1f ms  (min %.1f, max %.1f, %d runs)\n", label,
          v[int((NR + 1) / 2)] / 1000, v[1] / 1000, v[NR] / 1000, NR }'
}

program="cd '$work' && LD_PRELOAD='$faketime' FAKETIME='@2010-06-15 09:05:00' \
FAKETIME_DONT_FAKE_MONOTONIC=1 exec '$bin/planifex'"
baseline="printf 'June 2010'; exec sleep 60"

i=0
while [ $i -lt "$runs" ]; do time_pane "June 2010" "$baseline"; i=$((i + 1)); done | summary "tmux pane alone"
i=0
while [ $i -lt "$runs" ]; do time_pane "June 2010" "$program"; i=$((i + 1)); done | summary "planifex to June 2010"
