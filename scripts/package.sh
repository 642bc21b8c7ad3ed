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
#     from there.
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
# The unpacked calendar reads its database without a terminal once it has
# the agenda command: a new database in a folder of its own, then today's
# agenda from it.
if "$work/root/usr/bin/planifex" --help | grep -q 'planifex agenda'; then
  mkdir "$work/home"
  HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_STATE_HOME="$work/home/state" \
    PLANIFEX_DIR="$work/home/db" "$work/root/usr/bin/planifex" agenda >"$work/agenda.out" 2>&1 ||
    { cat "$work/agenda.out"; echo "planifex agenda failed"; exit 1; }
fi
echo "package checked: lintian, the installed files, the unpacked programs"
[ -z "$keep" ] || cp "$deb" "$keep/"
