#!/usr/bin/env bash
# planifex's iCalendar export and import and its vdir sync against calcurse
# and khal on the same thirty years of notes (11,000 note days).
#
# Every side is a whole program started from the shell, timed from its start
# to its exit by the monotonic clock (date +%s%N, the same for both sides),
# in interleaved rounds; the figures are the medians.
#
#   export  `planifex ics export FILE` of the thirty-year database
#           (calendar_bench --write-database) against `calcurse -x ical`
#           of a calcurse data directory that imported the same file, its
#           output written to a file too;
#   import  `planifex ics import FILE` into a fresh empty database against
#           `khal import --batch` of the same file into a fresh calendar;
#   sync    `planifex vdir sync` with nothing changed, after a full sync.
#
# Usage: bench/ical/ical_vs_peers.sh [BIN_DIR] [--rounds=N] [--khal-rounds=N]
#   BIN_DIR (else $PLANIFEX_BIN_DIR, else build/bin) holds planifex,
#   planifex-db and calendar_bench (a build with -DPLANIFEX_BENCH=ON; a
#   Release build for figures worth quoting). The script builds nothing.
#   khal writes every event durably one by one and takes minutes: its rounds
#   (default: all of them) can be fewer; they run in the first rounds.
# Goals: export and import at most 0.2 times the peer's time, a sync with
# nothing changed under 50 ms.
set -euo pipefail

bin="${PLANIFEX_BIN_DIR:-build/bin}"
rounds=7
khal_rounds=""
for arg in "$@"; do
  case "$arg" in
    --rounds=*) rounds="${arg#--rounds=}" ;;
    --khal-rounds=*) khal_rounds="${arg#--khal-rounds=}" ;;
    -h|--help) sed -n '2,24p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) bin="$arg" ;;
  esac
done
khal_rounds="${khal_rounds:-$rounds}"
bin="$(cd "$bin" && pwd)"
for program in planifex planifex-db calendar_bench; do
  [[ -x "$bin/$program" ]] || { echo "no $bin/$program (build it first)" >&2; exit 2; }
done
for program in calcurse khal; do
  command -v "$program" > /dev/null || { echo "$program is not installed" >&2; exit 2; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/ical-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" TZ=UTC
mkdir -p "$work/db" "$work/empty" "$work/config/khal" "$work/data"

# Runs "$@" with its output thrown away; prints its wall time in ns.
timed() {
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null 2> "$work/last.err" || { echo "failed: $*" >&2; cat "$work/last.err" >&2; exit 1; }
  end=$(date +%s%N)
  echo $((end - start))
}

# As timed, with the output written to the file $1 (as an export writes
# its file).
timed_into() {
  local out="$1" start end
  shift
  start=$(date +%s%N)
  "$@" > "$out" 2> "$work/last.err" || { echo "failed: $*" >&2; cat "$work/last.err" >&2; exit 1; }
  end=$(date +%s%N)
  echo $((end - start))
}

median_ms() {  # the median of the ns figures given, in ms
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 }
    END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1e6 }'
}

range_ms() {
  printf '%s\n' "$@" | sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 }
    END { printf "%.1f-%.1f", lo / 1e6, hi / 1e6 }'
}

# The thirty-year database, and an empty one made with the calendar's schema.
"$bin/calendar_bench" --write-database="$work/db" > /dev/null
(cd "$work/empty" &&
  "$bin/planifex-db" create planifex Date Time 'Short note' Switch Note &&
  "$bin/planifex-db" index planifex 'date & time' switch Date &&
  "$bin/planifex-db" index planifex 'phone index' Switch 'Short note') > /dev/null

events="$work/notes.ics"
"$bin/planifex" ics export "$events" --dir "$work/db"
echo "events: $(grep -c '^BEGIN:VEVENT' "$events") in $(wc -c < "$events") bytes"

# calcurse holds the same events once imported.
mkdir -p "$work/calcurse"
calcurse -D "$work/calcurse" -i "$events" | tail -n 1

cat > "$work/config/khal/config" <<EOF
[calendars]
[[notes]]
path = $work/khal-vdir
[locale]
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
timeformat = %H:%M
[default]
default_calendar = notes
EOF

# The vdir after one full sync.
mkdir -p "$work/vdir"
"$bin/planifex" vdir sync "$work/vdir" --dir "$work/db"

p_export=() c_export=() p_import=() k_import=() p_sync=()
for ((round = 0; round < rounds; ++round)); do
  p_export+=("$(timed "$bin/planifex" ics export "$work/out.ics" --dir "$work/db")")
  c_export+=("$(timed_into "$work/calcurse-out.ics" calcurse -D "$work/calcurse" -xical)")

  rm -rf "$work/import"
  cp -r "$work/empty" "$work/import"
  p_import+=("$(timed "$bin/planifex" ics import "$events" --dir "$work/import")")
  if ((round < khal_rounds)); then
    rm -rf "$work/khal-vdir" "$work/data/khal"
    mkdir -p "$work/khal-vdir"
    k_import+=("$(timed khal import --batch -a notes "$events")")
  fi

  p_sync+=("$(timed "$bin/planifex" vdir sync "$work/vdir" --dir "$work/db")")
  echo "round $((round + 1)) of $rounds done" >&2
done

verdict() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b) ? "met" : "NOT met" }'; }
pe=$(median_ms "${p_export[@]}") ce=$(median_ms "${c_export[@]}")
pi=$(median_ms "${p_import[@]}") ki=$(median_ms "${k_import[@]}")
ps=$(median_ms "${p_sync[@]}")
re=$(awk -v a="$pe" -v b="$ce" 'BEGIN { printf "%.3f", a / b }')
ri=$(awk -v a="$pi" -v b="$ki" 'BEGIN { printf "%.4f", a / b }')
echo
echo "medians in ms (range), $rounds rounds ($khal_rounds of khal):"
echo "  planifex ics export   $pe ($(range_ms "${p_export[@]}"))"
echo "  calcurse -x ical      $ce ($(range_ms "${c_export[@]}"))"
echo "  planifex ics import   $pi ($(range_ms "${p_import[@]}"))"
echo "  khal import --batch   $ki ($(range_ms "${k_import[@]}"))"
echo "  planifex vdir sync    $ps ($(range_ms "${p_sync[@]}")) with nothing changed"
echo "export ratio $re: goal at most 0.2 $(verdict "$re" 0.2)"
echo "import ratio $ri: goal at most 0.2 $(verdict "$ri" 0.2)"
echo "sync with nothing changed $ps ms: goal under 50 ms $(verdict "$ps" 50)"
