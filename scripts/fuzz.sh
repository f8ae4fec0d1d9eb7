#!/bin/sh
# Builds the libFuzzer targets with clang (build/fuzz) and runs each for a bounded time over its
# corpus (fuzz/<area>/corpus/<kind>/ for nuv_<area>_<kind>_fuzzer). New inputs go to a scratch
# folder, never into the repository; a crash leaves its input in build/fuzz/artifacts/ and fails.
#   scripts/fuzz.sh [seconds per target, default 30]
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
seconds="${1:-30}"

if [ ! -f build/fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUV_FUZZ=ON >/dev/null
fi
ninja -C build/fuzz nuv_fuzzers
mkdir -p build/fuzz/artifacts
status=0
for fuzzer in build/fuzz/fuzz/*/nuv_*_fuzzer; do
  [ -x "$fuzzer" ] || continue
  name="$(basename "$fuzzer")"
  rest="${name#nuv_}"
  rest="${rest%_fuzzer}"
  area="${rest%%_*}"
  kind="${rest#*_}"
  corpus="fuzz/$area/corpus/$kind"
  scratch="build/fuzz/scratch/$name"
  rm -rf "$scratch"
  mkdir -p "$scratch"
  echo "== $name for ${seconds}s over $corpus"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
      -artifact_prefix=build/fuzz/artifacts/"$name"- "$scratch" "$corpus" >"build/fuzz/$name.log" 2>&1; then
    tail -40 "build/fuzz/$name.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "build/fuzz/$name.log" || true
  fi
done
exit $status
