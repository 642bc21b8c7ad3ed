#!/usr/bin/env bash
# Whole-program figures of the real planifex on the thirty-year database:
#   first screen  first_screen.py: the time from the program's start until
#                 its first complete screen has been written, on a
#                 pseudo-terminal without a terminal program, at 1, 30 and
#                 300 years;
#   idle          first_screen.py --idle: wake-ups (voluntary context
#                 switches) and CPU time of every thread over ten idle
#                 seconds, the clock running;
#   bytes         what the program writes to an 80 x 25 tmux pane for one
#                 highlight move (Right) and one month change (PgDn), taken
#                 from the pane with pipe-pane while the clock stands still.
#
# Usage: bench/calendar/screen_in_tmux.sh [BUILD_DIR [RUNS]]
# Needs bash 5, python 3, tmux and libfaketime.
set -eu

build=$(cd "${1:-build}" && pwd)
runs=${2:-10}
bench_name=screen-bench
python3 "$(dirname "$0")/first_screen.py" "$build" --runs="$runs" --idle
. "$(dirname "$0")/tmux_bench_setup.sh"

# Microseconds of the wall clock, without starting a program.
now_us() { echo $(( ${EPOCHREALTIME/./} )); }
t() { tmux -L "$socket" "$@"; }

# One tmux server for every run: a pane of 80 x 25 whose command is replaced
# (respawn-pane -k hangs up the one before).
t -f /dev/null new-session -d -x 80 -y 25 -e LANG=C.UTF-8 -e TERM=tmux-256color "exec sleep 600"
t set-option -g escape-time 10
t set-option -g remain-on-exit on

start_pane() {
  t respawn-pane -k "$1"
}

stop_pane() {
  t respawn-pane -k "printf '\\033[H\\033[2J'; exec sleep 600"
  wait_database_free
}

# Waits until the pane shows every given text (fails after ten seconds).
wait_texts() {
  waited=0
  while :; do
    shown=$(t capture-pane -p 2>/dev/null || true)
    all=1
    for text in "$@"; do
      case $shown in *"$text"*) ;; *) all=0 ;; esac
    done
    [ $all -eq 1 ] && return 0
    waited=$((waited + 1))
    if [ $waited -gt 5000 ]; then
      echo "timeout waiting for: $*" >&2
      exit 1
    fi
  done
}

# planifex on the thirty-year database at 09:05:00 on 2010-06-15; the clock
# runs from there, or stands still with "frozen".
program() {
  at="@2010-06-15 09:05:00"
  [ "${1:-}" = frozen ] && at="2010-06-15 09:05:00"
  echo "cd '$work' && LD_PRELOAD='$faketime' FAKETIME='$at' \
FAKETIME_DONT_FAKE_MONOTONIC=1 exec '$bin/planifex'"
}

# Bytes: the clock stands still, so only the key's own change is sent.
bytes_of() {
  wc -c <"$work/out" | tr -d ' '
}
start_pane "$(program frozen)"
wait_texts "June 2010" "09:05:00"
sleep 0.5
: >"$work/out"
t pipe-pane -O "cat >>'$work/out'"
sleep 0.3
before=$(bytes_of)
t send-keys Right
sleep 0.5
moved=$(bytes_of)
t send-keys PgDn
wait_texts "July 2010"
sleep 0.5
changed=$(bytes_of)
t pipe-pane
stop_pane
echo "bytes: highlight move $((moved - before)), month change $((changed - moved))" \
  "(nothing while waiting before the key: $before)"
