#!/usr/bin/env bash
# Installs the Debian packages PLANIFEX needs, when missing. Does nothing when
# all are present. Uses sudo when not run as root.
#   scripts/setup.sh         what building and testing need: the program's
#                            packages, GoogleTest, the benchmarks' (Google
#                            Benchmark, SQLite), tmux and faketime for the end-to-end
#                            tests, clang for the clang build and the fuzzers,
#                            man-db to render the manual pages in a test,
#                            jq to read ctest's list of tests,
#                            desktop-file-utils and appstream to check the
#                            desktop entry and the AppStream file, and what
#                            building and checking the Debian package needs
#                            (debhelper, dpkg-dev, lintian)
#   scripts/setup.sh --run   only what building the program needs
set -euo pipefail

# zlib and Terminus Font (xfonts-terminus) make the printer fonts of PLANIFEX.FNT.
packages=(g++ cmake ninja-build pkg-config libncurses-dev nlohmann-json3-dev zlib1g-dev
          xfonts-terminus libical-dev)
case "${1:-}" in
  "") packages+=(libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev tmux faketime clang
                 libclang-rt-14-dev man-db jq desktop-file-utils appstream
                 build-essential debhelper dpkg-dev lintian
                 khal calcurse python3-icalendar radicale vdirsyncer python3-caldav
                 bash-completion zsh) ;;
  --run) ;;
  *) echo "usage: scripts/setup.sh [--run]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
