#!/bin/sh
# Side by side on the same input, HTML out: lexora against Debian's highlight and source-highlight
# over the C++ headers of the system's standard library concatenated (about 10 MB). The other two
# programs are not needed to build or test: whichever is missing is skipped.
# Usage: bench/lexer/compare_highlighters.sh [path of lexora]
set -eu
top="$(cd "$(dirname "$0")/../.." && pwd)"
lexora="${1:-$top/build/native-release/src/tools/lexora/lexora}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$(ls -d /usr/include/c++/* 2>/dev/null | sort -V | tail -1)"
if [ -z "$root" ]; then echo "no headers under /usr/include/c++"; exit 0; fi
find "$root" -type f | LC_ALL=C sort | xargs cat > "$work/corpus.h"
bytes=$(wc -c < "$work/corpus.h")
echo "corpus: $root, $bytes bytes"

# Seconds of one run (the best of three), or nothing when the program is missing.
measure() {
  name="$1"; shift
  best=""
  for i in 1 2 3; do
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1 || { echo "$name: failed"; return 1; }
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best="$t"; fi
  done
  printf '%-18s %8.3f s  %7.1f MB/s\n' "$name" "$best" "$(echo "$bytes / 1000000 / $best" | bc -l)"
  echo "$best" > "$work/$name.time"
}

[ -x "$lexora" ] && measure lexora "$lexora" --format html -o "$work/lexora.html" "$work/corpus.h"
command -v highlight > /dev/null && measure highlight highlight --syntax=cpp -i "$work/corpus.h" -o "$work/highlight.html"
command -v source-highlight > /dev/null && measure source-highlight source-highlight -s cpp -f html -i "$work/corpus.h" -o "$work/source-highlight.html"
if [ -f "$work/lexora.time" ]; then
  for other in highlight source-highlight; do
    [ -f "$work/$other.time" ] || continue
    printf '%s / lexora: %.1f x\n' "$other" "$(echo "$(cat "$work/$other.time") / $(cat "$work/lexora.time")" | bc -l)"
  done
fi
