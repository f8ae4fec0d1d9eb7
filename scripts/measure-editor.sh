#!/bin/sh
# Times the edit control in the real program under Wine: the first screen of the standard library's
# headers ten times over (about 117 MB), full repaints of a 1280 x 900 edit window and Page Down in
# it, and the same for rows of 200 columns of dense code (the fair comparison for the long rows), a
# file of 1 MB rows of that code and a 50 MB single row. The program and the driver run in a Wine
# desktop of 1600 x 1200 on a private display.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
work="${TMPDIR:-/tmp}/scrivora-measure-editor"
mkdir -p "$work"
headers="$(ls -d /usr/include/c++/* 2>/dev/null | sort -V | tail -1)"
if [ ! -s "$work/headers.h" ]; then
  find "$headers" -type f | LC_ALL=C sort > "$work/list"
  : > "$work/once.h"
  while read -r f; do cat "$f" >> "$work/once.h"; done < "$work/list"
  : > "$work/headers.h"
  for i in 1 2 3 4 5 6 7 8 9 10; do cat "$work/once.h" >> "$work/headers.h"; done
  rm -f "$work/once.h" "$work/list"
fi
if [ ! -s "$work/code-rows.cpp" ] || [ ! -s "$work/single-row.cpp" ]; then
  python3 -c '
import sys
row = "int value = Compute(nIndex, \"text\"); /* note */ "
def cut(n):
    return (row * (n // len(row) + 1))[:n]
with open(sys.argv[1], "w", newline="") as f:
    for i in range(5000):
        f.write(cut(200) + "\r\n")
with open(sys.argv[2], "w", newline="") as f:
    for i in range(70):
        f.write(cut(1048576) + "\r\n")
with open(sys.argv[3], "w", newline="") as f:
    f.write(cut(52428800))
' "$work/code-rows.cpp" "$work/long-rows.cpp" "$work/single-row.cpp"
fi
NUV_TOP="$top"
. "$top/scripts/wine-env.sh"
# A display larger than the tests' for an edit window of 1280 x 900 in its frames.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
i=0
while [ ! -e "/tmp/.X11-unix/X$n" ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
export DISPLAY=":$n"
nuv_wine_env e2e
wineserver -p >/dev/null 2>&1 </dev/null || true
winpath() { echo "Z:$1" | sed 's#/#\\#g'; }
status=0
timeout 900 wine explorer /desktop=Measure,1600x1200 build/win/bench/win/nuv_measure_editor.exe \
  "$(winpath "$work/headers.h")" "$(winpath "$work/code-rows.cpp")" "$(winpath "$work/long-rows.cpp")" \
  "$(winpath "$work/single-row.cpp")" || status=$?
nuv_wine_down
kill "$xvfb_pid" 2>/dev/null || true
exit $status
