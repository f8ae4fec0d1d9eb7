#!/bin/sh
# Side by side on the same input, in one run: lexora's four formats against Debian's highlight (HTML
# and 24-bit terminal colours) and source-highlight (HTML), over the C++ headers of the system's
# standard library concatenated (about 12 MB). Each time is end to end (start, read, parse, write to
# a file), the best of a few runs, as wall clock and as processor time. The other programs are not
# needed to build or test: whichever is missing is skipped (Debian: apt-get install highlight
# source-highlight).
# Usage: bench/lexer/compare_highlighters.sh [path of lexora] [runs of each program, default 3]
set -eu
top="$(cd "$(dirname "$0")/../.." && pwd)"
lexora="${1:-$top/build/native-release/src/tools/lexora/lexora}"
runs="${2:-3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$(ls -d /usr/include/c++/* 2>/dev/null | sort -V | tail -1)"
if [ -z "$root" ]; then echo "no headers under /usr/include/c++"; exit 0; fi
find "$root" -type f | LC_ALL=C sort | xargs cat > "$work/corpus.h"
bytes=$(wc -c < "$work/corpus.h")
echo "corpus: $root, $bytes bytes"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"

# Seconds of one run, the best of $runs: wall clock, and the processor time (user + system) when
# /usr/bin/time is there, which a machine busy with other work disturbs far less. Kept as
# $work/<name>.time and $work/<name>.cpu.
measure() {
  name="$1"; shift
  best=""
  bestcpu=""
  i=0
  while [ "$i" -lt "$runs" ]; do
    i=$((i + 1))
    start=$(date +%s.%N)
    if [ -x /usr/bin/time ]; then
      /usr/bin/time -f '%U %S' -o "$work/cpu" "$@" > /dev/null 2>&1 || { echo "$name: failed"; return 0; }
      cpu=$(awk '{ print $1 + $2 }' "$work/cpu")
      if [ -z "$bestcpu" ] || [ "$(echo "$cpu < $bestcpu" | bc -l)" = 1 ]; then bestcpu="$cpu"; fi
    else
      "$@" > /dev/null 2>&1 || { echo "$name: failed"; return 0; }
    fi
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best="$t"; fi
  done
  printf '%-22s %8.3f s  %7.1f MB/s' "$name" "$best" "$(echo "$bytes / 1000000 / $best" | bc -l)"
  echo "$best" > "$work/$name.time"
  if [ -n "$bestcpu" ] && [ "$(echo "$bestcpu > 0" | bc -l)" = 1 ]; then
    printf '   cpu %7.3f s  %7.1f MB/s' "$bestcpu" "$(echo "$bytes / 1000000 / $bestcpu" | bc -l)"
    echo "$bestcpu" > "$work/$name.cpu"
  fi
  echo
}

# How many times longer the first took than the second, when both were measured.
ratio() {
  [ -f "$work/$1.time" ] && [ -f "$work/$2.time" ] || return 0
  printf '%s / %s: %.1f x' "$1" "$2" "$(echo "$(cat "$work/$1.time") / $(cat "$work/$2.time")" | bc -l)"
  if [ -f "$work/$1.cpu" ] && [ -f "$work/$2.cpu" ]; then
    printf ' (cpu %.1f x)' "$(echo "$(cat "$work/$1.cpu") / $(cat "$work/$2.cpu")" | bc -l)"
  fi
  echo
}

if [ -x "$lexora" ]; then
  for format in html ansi runs blocks; do
    measure "lexora-$format" "$lexora" --format "$format" -o "$work/lexora.$format" "$work/corpus.h"
  done
fi
if command -v highlight > /dev/null; then
  measure highlight-html highlight --syntax=cpp -i "$work/corpus.h" -o "$work/highlight.html"
  measure highlight-truecolor highlight --syntax=cpp -O truecolor -i "$work/corpus.h" -o "$work/highlight.ansi"
fi
command -v source-highlight > /dev/null &&
  measure source-highlight source-highlight -s cpp -f html -i "$work/corpus.h" -o "$work/source-highlight.html"
ratio highlight-html lexora-html
ratio highlight-truecolor lexora-ansi
ratio source-highlight lexora-html
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
