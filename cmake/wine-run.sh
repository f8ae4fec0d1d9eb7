#!/bin/sh
# Runs a Windows test program under Wine, by default with the project's headless test prefix.
# scripts/test.sh prepares the prefix and keeps a Wine server up around the test runs.
NUV_TOP="$(cd "$(dirname "$0")/.." && pwd)"
. "$NUV_TOP/scripts/wine-env.sh"
nuv_wine_vars "${WINEPREFIX:-$NUV_TOP/build/wine/test}"
exec timeout 600 wine "$@"
