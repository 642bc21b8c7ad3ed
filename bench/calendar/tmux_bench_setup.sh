# Sourced by the whole-program benchmarks in tmux (POSIX sh): checks that
# tmux and libfaketime are there, sets bin (the build's programs), faketime
# (the library), work (a temporary directory holding the thirty-year
# database) and socket (a tmux server of the benchmark's own), and removes
# both when the script ends. Expects build and the script's name prefix in
# bench_name before it is sourced. wait_database_free waits for the
# database's lock after a program was ended.
bin="$build/bin"
faketime=""
for f in /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
         /usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1 \
         /usr/lib/faketime/libfaketime.so.1; do
  [ -r "$f" ] && { faketime=$f; break; }
done
[ -n "$faketime" ] || { echo "libfaketime is not installed" >&2; exit 1; }
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/planifex-$bench_name-XXXXXX")
socket="planifex-$bench_name-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

"$bin/calendar_bench" --write-database="$work"

# Waits until no program holds the database's lock: a planifex ended with
# the tmux server closes its database on the hang-up, and the next start
# must not find it still open.
wait_database_free() {
  flock -w 10 "$work/PLANIFEX.LCK" true 2>/dev/null || true
}
