#!/usr/bin/env bash
# planifex's iCalendar export and import and its vdir sync against calcurse
# and khal on the same thirty years of notes (11,000 note days).
#
# Every side is a whole program started from the shell, timed from its start
# to its exit by the monotonic clock (date +%s%N, the same for both sides),
# and its processor time (user + system, of all its threads and children,
# as bash's time gives it to the millisecond) taken too, in interleaved
# rounds; the figures are the medians, the ratios those of the medians.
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
#   (default: all of them) can be fewer, or none (--khal-rounds=0: the
#   import is then timed without its peer); they run in the first rounds.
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

# Runs "$@" with its output going to the file $1 (/dev/null to throw it
# away; an export's peer writes its file so); prints its wall time and its
# processor time (user + system), both in ns.
timed_into() {
  local out="$1" start end cpu user system
  shift
  TIMEFORMAT='%3U %3S'
  start=$(date +%s%N)
  { time "$@" > "$out" 2> "$work/last.err"; } 2> "$work/last.cpu" ||
    { echo "failed: $*" >&2; cat "$work/last.err" >&2; exit 1; }
  end=$(date +%s%N)
  read -r user system < "$work/last.cpu"
  cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%d", (u + s) * 1e9 }')
  echo "$((end - start)) $cpu"
}

timed() { timed_into /dev/null "$@"; }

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

# Each side's wall times and processor times, in ns, round by round.
p_export=() c_export=() p_import=() k_import=() p_sync=()
p_export_cpu=() c_export_cpu=() p_import_cpu=() k_import_cpu=() p_sync_cpu=()
for ((round = 0; round < rounds; ++round)); do
  took=$(timed "$bin/planifex" ics export "$work/out.ics" --dir "$work/db")
  p_export+=("${took% *}") p_export_cpu+=("${took#* }")
  took=$(timed_into "$work/calcurse-out.ics" calcurse -D "$work/calcurse" -xical)
  c_export+=("${took% *}") c_export_cpu+=("${took#* }")

  rm -rf "$work/import"
  cp -r "$work/empty" "$work/import"
  took=$(timed "$bin/planifex" ics import "$events" --dir "$work/import")
  p_import+=("${took% *}") p_import_cpu+=("${took#* }")
  if ((round < khal_rounds)); then
    rm -rf "$work/khal-vdir" "$work/data/khal"
    mkdir -p "$work/khal-vdir"
    took=$(timed khal import --batch -a notes "$events")
    k_import+=("${took% *}") k_import_cpu+=("${took#* }")
  fi

  took=$(timed "$bin/planifex" vdir sync "$work/vdir" --dir "$work/db")
  p_sync+=("${took% *}") p_sync_cpu+=("${took#* }")
  echo "round $((round + 1)) of $rounds done" >&2
done

verdict() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b) ? "met" : "NOT met" }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "-" }'; }
# One line a side: the median wall time (its range), the median processor
# time (its range), in ms.
side() {
  local name="$1"
  local -n walls="$2" cpus="$3"
  if ((${#walls[@]} == 0)); then
    printf '  %-22s not measured\n' "$name"
  else
    printf '  %-22s %8s ms (%s)   %8s ms (%s)\n' "$name" "$(median_ms "${walls[@]}")" \
      "$(range_ms "${walls[@]}")" "$(median_ms "${cpus[@]}")" "$(range_ms "${cpus[@]}")"
  fi
}
median_or_none() {  # as median_ms, 0 for no figures
  if (($# == 0)); then echo 0; else median_ms "$@"; fi
}
pe=$(median_ms "${p_export[@]}") ce=$(median_ms "${c_export[@]}")
pec=$(median_ms "${p_export_cpu[@]}") cec=$(median_ms "${c_export_cpu[@]}")
pi=$(median_ms "${p_import[@]}") ki=$(median_or_none "${k_import[@]}")
pic=$(median_ms "${p_import_cpu[@]}") kic=$(median_or_none "${k_import_cpu[@]}")
ps=$(median_ms "${p_sync[@]}")
re=$(ratio "$pe" "$ce") rec=$(ratio "$pec" "$cec")
ri=$(ratio "$pi" "$ki") ric=$(ratio "$pic" "$kic")
echo
echo "medians of $rounds interleaved rounds ($khal_rounds of khal), in ms, with their ranges:"
echo "                           wall time                 processor time (user + system)"
side "planifex ics export" p_export p_export_cpu
side "calcurse -x ical" c_export c_export_cpu
side "planifex ics import" p_import p_import_cpu
side "khal import --batch" k_import k_import_cpu
side "planifex vdir sync" p_sync p_sync_cpu
echo "export: planifex median $pe ms, calcurse median $ce ms: ratio $re (processor time $pec / $cec ms: $rec)"
echo "  goal: wall ratio at most 0.2: $(verdict "$re" 0.2)"
if ((${#k_import[@]} > 0)); then
  echo "import: planifex median $pi ms, khal median $ki ms: ratio $ri (processor time $pic / $kic ms: $ric)"
  echo "  goal: wall ratio at most 0.2: $(verdict "$ri" 0.2)"
else
  echo "import: planifex median $pi ms; khal not run (--khal-rounds=0): no ratio"
fi
echo "sync with nothing changed: median $ps ms: goal under 50 ms $(verdict "$ps" 50)"
