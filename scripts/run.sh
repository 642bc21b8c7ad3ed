#!/usr/bin/env bash
# Installs what is missing, builds PLANIFEX and starts the calendar in the
# current directory (where its database PLANIFEX.DB / PLANIFEX.IDX lives).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build" -G Ninja >/dev/null
cmake --build "$top/build" --target planifex >/dev/null
exec "$top/build/bin/planifex"
