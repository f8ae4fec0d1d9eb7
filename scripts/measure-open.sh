#!/bin/sh
# Times, in the real program under Wine on a virtual display, how long a large file (default
# 100 MB) takes to show its first lines after Return in the start-up Open dialog.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
NUV_TOP="$top"
. "$top/scripts/wine-env.sh"
nuv_xvfb_start
nuv_wine_env e2e
wineserver -p >/dev/null 2>&1 </dev/null || true
status=0
timeout 300 wine build/win/bench/win/nuv_measure_open.exe "${1:-100}" || status=$?
nuv_wine_down
nuv_xvfb_stop
exit $status
