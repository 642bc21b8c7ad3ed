#!/bin/sh
# check_test_timeouts.sh CTEST BUILD_DIR
# Fails naming every test of the build folder that has no TIMEOUT property
# (ctest would let such a test run without end).
set -eu
untimed=$("$1" --test-dir "$2" --show-only=json-v1 |
  jq -r '.tests[] | select([.properties[]?.name] | index("TIMEOUT") | not) | .name')
if [ -n "$untimed" ]; then
  echo "tests without a TIMEOUT property:"
  echo "$untimed"
  exit 1
fi
