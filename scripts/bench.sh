#!/bin/sh
# Runs every benchmark program of the release build (build/native-release/bench/<area>/).
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
found=0
for exe in $(find "$top/build/native-release/bench" -type f -perm -u+x -name '*bench*' 2>/dev/null | sort); do
  found=1
  echo "== $(basename "$exe")"
  "$exe" --benchmark_counters_tabular=true
done
[ $found = 1 ] || echo "no benchmark programs were built"
