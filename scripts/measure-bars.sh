#!/bin/sh
# Times, under Wine in the headless test prefix, how long the program's menus and toolbar take to
# load into command bars, and counts the bars' repaints during idle updates.
#   scripts/measure-bars.sh [runs, default 30]
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
NUV_TOP="$top"
. "$top/scripts/wine-env.sh"
nuv_wine_env test
wineserver -p >/dev/null 2>&1 </dev/null || true
status=0
timeout 300 wine build/win/bench/win/nuv_measure_bars.exe "${1:-30}" </dev/null || status=$?
nuv_wine_down
exit $status
