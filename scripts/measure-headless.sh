#!/bin/sh
# Runs one measurement program of build/win/bench/win under Wine in the headless test prefix.
#   scripts/measure-headless.sh PROGRAM [runs, default 30]
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
NUV_TOP="$top"
. "$top/scripts/wine-env.sh"
nuv_wine_env test
wineserver -p >/dev/null 2>&1 </dev/null || true
status=0
timeout 300 wine "build/win/bench/win/$1.exe" "${2:-30}" </dev/null || status=$?
nuv_wine_down
exit $status
