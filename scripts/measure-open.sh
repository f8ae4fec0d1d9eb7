#!/bin/sh
# Times, in the real program under Wine on a virtual display, how long a large file (default
# 100 MB) takes to show its first lines after Return in the start-up Open dialog.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
export DISPLAY=":$n"
export WINEPREFIX="$(scripts/wine-prefix.sh e2e)" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
wineserver -p >/dev/null 2>&1 </dev/null || true
status=0
timeout 300 wine build/win/tests/e2e/nuv_e2e_measure_open.exe "${1:-100}" || status=$?
wineserver -k 2>/dev/null || true
kill "$xvfb_pid" 2>/dev/null || true
exit $status
