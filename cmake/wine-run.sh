#!/bin/sh
# Runs a Windows test program under Wine with the project's test prefix.
# The prefix and the server are prepared by scripts/wine-env.sh (make test does it).
: "${WINEPREFIX:=$(cd "$(dirname "$0")/.." && pwd)/build/wine/test}"
export WINEPREFIX
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
exec timeout 600 wine "$@"
