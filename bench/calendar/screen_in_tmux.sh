#!/usr/bin/env bash
# Whole-program figures of the real planifex in an 80 x 25 tmux pane on the
# thirty-year database:
#   first screen  the time from starting the pane until the month title and
#                 the clock can both be read in it (the complete first
#                 screen), against a pane that only prints the same texts;
#   idle          wake-ups (voluntary context switches, /proc/PID/status) and
#                 CPU time (/proc/PID/schedstat) over ten idle seconds, the
#                 clock running;
#   bytes         what the program writes to the terminal for one highlight
#                 move (Right) and one month change (PgDn), taken from the
#                 pane with pipe-pane while the clock stands still.
# The pane is read every few milliseconds (each read starts a tmux client),
# so the first-screen figures are good to a few milliseconds.
#
# Usage: bench/calendar/screen_in_tmux.sh [BUILD_DIR [RUNS]]
# Needs bash 5, tmux and libfaketime.
set -eu

build=$(cd "${1:-build}" && pwd)
runs=${2:-10}
bench_name=screen-bench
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

summary() {
  sort -n | awk -v label="$1" '{ v[NR] = $1 }
    END { printf "%-34s median %7.1f ms  (min %.1f, max %.1f, %d runs)\n", label,
          v[int((NR + 1) / 2)] / 1000, v[1] / 1000, v[NR] / 1000, NR }'
}

# planifex on the thirty-year database at 09:05:00 on 2010-06-15; the clock
# runs from there, or stands still with "frozen".
program() {
  at="@2010-06-15 09:05:00"
  [ "${1:-}" = frozen ] && at="2010-06-15 09:05:00"
  echo "cd '$work' && LD_PRELOAD='$faketime' FAKETIME='$at' \
FAKETIME_DONT_FAKE_MONOTONIC=1 exec '$bin/planifex'"
}

# Prints the microseconds from starting the command until the pane shows the
# first text, and until it shows both texts.
time_first_screen() {
  start=$(now_us)
  start_pane "$1"
  first=""
  waited=0
  while :; do
    shown=$(t capture-pane -p 2>/dev/null || true)
    case $shown in *"$2"*) [ -n "$first" ] || first=$(( $(now_us) - start )) ;; esac
    case $shown in *"$2"*"$3"*)
      echo "$first $(( $(now_us) - start ))"
      break ;;
    esac
    waited=$((waited + 1))
    [ $waited -le 5000 ] || { echo "timeout waiting for '$2' and '$3'" >&2; exit 1; }
  done
  stop_pane
}

first_screens() {
  i=0
  while [ $i -lt "$runs" ]; do
    time_first_screen "$1" "June 2010" "09:05:0"
    i=$((i + 1))
  done >"$work/times"
  awk '{ print $1 }' "$work/times" | summary "$2: month title"
  awk '{ print $2 }' "$work/times" | summary "$2: with the clock"
}

first_screens "printf 'June 2010 09:05:00 AM'; exec sleep 600" "tmux pane alone"
first_screens "$(program)" "planifex"

# Idle: ten seconds on the main screen with the clock running.
start_pane "$(program)"
wait_texts "June 2010" "09:05:0"
sleep 1
pid=$(t display-message -p '#{pane_pid}')
switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/status"; }
cpu_ns() { awk '{ print $1 }' "/proc/$pid/schedstat"; }
s0=$(switches)
c0=$(cpu_ns)
sleep 10
s1=$(switches)
c1=$(cpu_ns)
stop_pane
echo "idle 10 s: $((s1 - s0)) wake-ups (voluntary context switches)," \
  "$(( (c1 - c0) / 1000 )) us of CPU"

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
