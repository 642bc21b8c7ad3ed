#!/bin/sh
# check_engine_callers.sh SRC_DIR
# Fails naming every call of the database engine (db_*, isaminit) in the
# program's code outside the engine (src/db) and the records layer
# (src/records): above the engine, only the records layer's stores and
# upkeep call it. Tests, test support and fuzz targets may call it.
set -eu
cd "$1"
calls=$(grep -rnE '\b(db_[a-z_]+|isaminit)\(' --include='*.cc' --include='*.h' . |
  grep -vE '^\./(db|records)/' |
  grep -vE '^[^:]*_(test|testing|fuzz)\.(cc|h):' || true)
if [ -n "$calls" ]; then
  echo "calls of the database engine outside src/db and src/records:"
  echo "$calls"
  exit 1
fi
