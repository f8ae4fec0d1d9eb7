#!/bin/sh
# Runs every benchmark program of the release build (build/native-release/bench/<area>/).
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
status=0
for program in build/native-release/bench/*/nuv_*_bench; do
  [ -x "$program" ] || continue
  echo "== $program"
  "$program" "$@" || status=1
done
exit $status
