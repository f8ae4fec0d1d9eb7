#!/bin/sh
# Runs the threaded tests of the given test programs under the thread sanitizer, several times with
# shuffled order. Usage: scripts/tsan.sh BUILD_DIR PROGRAM...
#   TSAN_REPEAT  rounds (default 5); TSAN_FILTER  gtest filter of the threaded suites.
set -eu
dir="$1"
shift
repeat="${TSAN_REPEAT:-5}"
filter="${TSAN_FILTER:-ConfigurationManager*:LexParser*:BufferParsing*:FileChangesMonitor*:*MT*:*Dispatcher*}"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
status=0
for name in "$@"; do
  prog="$(find "$dir/tests" -type f -name "$name" | head -n 1)"
  [ -n "$prog" ] || { echo "tsan: $name not built"; status=1; continue; }
  echo "== $name ($repeat rounds)"
  "$prog" --gtest_filter="$filter" --gtest_repeat="$repeat" --gtest_shuffle --gtest_brief=1 || status=1
done
exit $status
