#!/bin/sh
# check_engine_callers.sh SRC_DIR
# Fails naming every use of the database engine in the program's code
# outside the engine (src/db) and the records layer (src/records): a call of
# db_* or isaminit, a name of the engine's namespace (db::), or an include
# of one of its headers ("db/..."). Above the engine only the records
# layer's stores and upkeep call it, and what else the program needs of it
# (file names, locks) records gives (records/database_place.h). Tests, test
# support and fuzz targets may use it.
set -eu
cd "$1"
uses=$(grep -rnE '\b(db_[a-z_]+|isaminit|db::[A-Za-z_]+)\(|#include "db/' \
         --include='*.cc' --include='*.h' . |
  grep -vE '^\./(db|records)/' |
  grep -vE '^[^:]*_(test|testing|fuzz)\.(cc|h):' || true)
if [ -n "$uses" ]; then
  echo "uses of the database engine outside src/db and src/records:"
  echo "$uses"
  exit 1
fi
