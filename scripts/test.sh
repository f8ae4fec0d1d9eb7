#!/bin/sh
# Runs the tests of one layer or all: native | win | e2e | all.
# Windows tests run under Wine with the headless prefix; end-to-end tests on a private Xvfb display.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
what="${1:-all}"
status=0

run_native() {
  echo "== fuzz targets (libFuzzer, bounded time each)"
  scripts/fuzz.sh "${NUV_FUZZ_SECONDS:-20}" || status=1
  echo "== native tests (sanitizers)"
  (cd build/native && ctest --output-on-failure -j 2) || status=1
}

# Starts a persistent Wine server with helper processes already running, so that each test
# process starts in milliseconds and no helper holds ctest's output pipe.
wine_up() {
  export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
  wineserver -p 2>/dev/null || true
  timeout 3600 wine build/win/tests/support/NuvKeepAlive.exe </dev/null >/dev/null 2>&1 &
  timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

wine_down() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

run_win() {
  echo "== Windows tests under Wine"
  prefix="$(scripts/wine-prefix.sh test)"
  wine_up "$prefix"
  (cd build/win && ctest --output-on-failure -LE e2e) || status=1
  wine_down
}

run_e2e() {
  echo "== end-to-end tests under Wine on a virtual display"
  # A private display: the first free number from 90 on.
  n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  i=0
  while [ ! -e "/tmp/.X11-unix/X$n" ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
  export DISPLAY=":$n"
  prefix="$(scripts/wine-prefix.sh e2e)"
  wine_up "$prefix"
  (cd build/win && ctest --output-on-failure -L e2e) || status=1
  wine_down
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
}

case "$what" in
  native) run_native ;;
  win) run_win ;;
  e2e) run_e2e ;;
  all) run_native; run_win; run_e2e ;;
  *) echo "usage: $0 native|win|e2e|all" >&2; exit 2 ;;
esac
exit $status
