#!/bin/sh
# Starts the editor under Wine on $DISPLAY, with the project's own Wine prefix (build/wine/run).
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
exe="$top/build/win/bin/Scrivora.exe"
if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
There is no display ($DISPLAY is not set), so the editor has nowhere to show its window.

To see it on a machine without a screen, start a virtual display and look at it with a
screenshot (or a VNC viewer):

    Xvfb :5 -screen 0 1280x1024x24 &
    DISPLAY=:5 make run &
    sleep 10; import -display :5 -window root scrivora.png     # ImageMagick

On a desktop session, run `make run` from a terminal of that session.
MSG
  exit 1
fi
NUV_TOP="$top"
. "$top/scripts/wine-env.sh"
nuv_wine_env run
exec wine "$exe" "$@"
