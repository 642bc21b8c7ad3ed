#!/usr/bin/env bash
# Builds the Debian package from a copy of the source tree (debian/: debhelper
# with the CMake build system, the tests off and neither GoogleTest nor Google
# Benchmark to be found, so the copy's build is also the check that the
# programs build and install without them) and checks it:
#   - lintian reports no error;
#   - the package holds the files cmake --install puts in place from the same
#     build (manual pages compressed; the package's own copyright and
#     changelog besides);
#   - unpacked into a folder of its own (dpkg-deb -x), its programs run
#     from there: --version of each, and planifex makes its calendar, takes
#     a note from the command line and prints the day's agenda.
#   scripts/package.sh [folder to keep the .deb in]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
keep=${1:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tree as it is (changes not yet committed included), without build
# folders.
mkdir "$work/planifex"
tar -C "$top" --exclude=./.git --exclude='./build' --exclude='./build-*' --exclude='./obj-*' \
    -cf - . | tar -C "$work/planifex" -xf -
(cd "$work/planifex" &&
  dpkg-buildpackage --build=binary --unsigned-source --unsigned-changes -j"$(nproc)" \
    >"$work/build.log" 2>&1) || { tail -n 80 "$work/build.log"; exit 1; }
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
deb=$(ls "$work"/planifex_"$version"_*.deb)
echo "built $(basename "$deb")"

lintian_status=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v "^running with root privileges" "$work/lintian.log" || true
[ "$lintian_status" -eq 0 ] || { echo "lintian: errors in the package"; exit 1; }

# The same files as cmake --install gives from the package's build.
builddir=$(ls -d "$work"/planifex/obj-*)
DESTDIR="$work/installed" cmake --install "$builddir" >/dev/null
(cd "$work/installed" && find . ! -type d | sed 's|^\./||; s|^usr/share/man/\(.*\)$|usr/share/man/\1.gz|' | sort) \
  >"$work/installed.list"
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v -e '/$' -e '^$' |
  grep -v '^usr/share/doc/planifex/' | sort >"$work/package.list"
if ! diff -u "$work/installed.list" "$work/package.list"; then
  echo "the package does not hold what cmake --install installs"
  exit 1
fi
for program in planifex planifex-db tocsin; do
  grep -qx "usr/bin/$program" "$work/package.list" || { echo "no usr/bin/$program"; exit 1; }
done

# The unpacked programs run.
dpkg-deb -x "$deb" "$work/root"
for program in planifex planifex-db tocsin; do
  got=$("$work/root/usr/bin/$program" --version)
  want="$program (PLANIFEX) $version"
  [ "$got" = "$want" ] || { echo "$program --version: '$got', not '$want'"; exit 1; }
done
# The unpacked calendar: started once in a tmux pane of its own (on a private
# socket), it makes its database in a folder of its own; then a note is added
# from the command line and the day's agenda read back.
home="$work/home"
mkdir -p "$home/db"
run_unpacked() {
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" \
    XDG_RUNTIME_DIR="$home/run" PLANIFEX_DIR="$home/db" TERM=xterm-256color LC_ALL=C.UTF-8 "$@"
}
socket="planifex-package-$$"
tmux_private() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux_private kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
# Waits up to 20 seconds for the text on the pane; fails naming it.
pane_wait() {
  for _ in $(seq 200); do
    tmux_private capture-pane -p -t calendar 2>/dev/null | grep -qF "$1" && return 0
    sleep 0.1
  done
  echo "the unpacked planifex did not show \"$1\" within 20 s; the pane shows:"
  tmux_private capture-pane -p -t calendar 2>/dev/null || true
  exit 1
}
mkdir -p "$home/run" && chmod 700 "$home/run"
tmux_private new-session -d -s calendar -x 80 -y 25 \
  "$(declare -f run_unpacked); home=$(printf %q "$home"); run_unpacked $(printf %q "$work/root/usr/bin/planifex")"
pane_wait "Do you see YELLOW letters on a"
tmux_private send-keys -t calendar y
pane_wait "ESC = Menu  ENTER = Notes  F1 = Help"
tmux_private send-keys -t calendar e
pane_wait "Exit PLANIFEX? (Y or N)"
tmux_private send-keys -t calendar y Enter
for _ in $(seq 200); do
  tmux_private has-session -t calendar 2>/dev/null || break
  sleep 0.1
done
if tmux_private has-session -t calendar 2>/dev/null; then
  echo "the unpacked planifex did not end within 20 s after Exit"
  exit 1
fi
run_unpacked "$work/root/usr/bin/planifex" add 2027-01-04 Dentist at ten
agenda=$(run_unpacked "$work/root/usr/bin/planifex" agenda 2027-01-04)
want=$(printf '2027-01-04 Monday\n  Dentist at ten')
if [ "$agenda" != "$want" ]; then
  printf 'planifex agenda 2027-01-04 printed:\n%s\nnot:\n%s\n' "$agenda" "$want"
  exit 1
fi
echo "package checked: lintian, the installed files, the unpacked programs and planifex agenda"
[ -z "$keep" ] || cp "$deb" "$keep/"
