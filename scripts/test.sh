#!/bin/sh
# Runs the tests of one layer or all: native | win | e2e | all.
# Windows tests run under Wine with the headless prefix; end-to-end tests on a private Xvfb display.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
NUV_TOP="$top"
. "$top/scripts/wine-env.sh"
what="${1:-all}"
status=0

run_native() {
  echo "== fuzz targets (libFuzzer, bounded time each)"
  scripts/fuzz.sh "${NUV_FUZZ_SECONDS:-20}" || status=1
  echo "== native tests (sanitizers)"
  (cd build/native && ctest --output-on-failure -j 2) || status=1
}

run_win() {
  echo "== Windows tests under Wine"
  nuv_wine_env test
  nuv_wine_up
  (cd build/win && ctest --output-on-failure -LE e2e) || status=1
  nuv_wine_down
}

run_e2e() {
  echo "== end-to-end tests under Wine on a virtual display"
  nuv_xvfb_start
  nuv_wine_env e2e
  nuv_wine_up
  (cd build/win && ctest --output-on-failure -L e2e) || status=1
  nuv_wine_down
  nuv_xvfb_stop
}

case "$what" in
  native) run_native ;;
  win) run_win ;;
  e2e) run_e2e ;;
  all) run_native; run_win; run_e2e ;;
  *) echo "usage: $0 native|win|e2e|all" >&2; exit 2 ;;
esac
exit $status
