# The project's Wine environment, sourced by every script that runs Wine (and by the test
# emulator cmake/wine-run.sh). NUV_TOP must name the top of the tree.
#   nuv_wine_vars PREFIX   exports WINEPREFIX and the variables every Wine run here uses
#   nuv_wine_env NAME      prepares build/wine/NAME once (scripts/wine-prefix.sh) and exports its variables
#   nuv_wine_up            a persistent Wine server with its helpers started, so that each test
#                          process starts in milliseconds and no helper holds ctest's output pipe
#   nuv_wine_down          stops every process of the prefix
#   nuv_xvfb_start         a private virtual display (the first free number from 90 on); exports DISPLAY
#   nuv_xvfb_stop

nuv_wine_vars() {
  export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
}

nuv_wine_env() {
  nuv_wine_vars "$("$NUV_TOP/scripts/wine-prefix.sh" "$1")"
}

nuv_wine_up() {
  wineserver -p 2>/dev/null || true
  timeout 3600 wine "$NUV_TOP/build/win/tests/support/NuvKeepAlive.exe" </dev/null >/dev/null 2>&1 &
  timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

nuv_wine_down() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

nuv_xvfb_start() {
  nuv_display=90
  while [ -e "/tmp/.X11-unix/X$nuv_display" ] || [ -e "/tmp/.X$nuv_display-lock" ]; do
    nuv_display=$((nuv_display + 1))
  done
  Xvfb ":$nuv_display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  nuv_xvfb_pid=$!
  i=0
  while [ ! -e "/tmp/.X11-unix/X$nuv_display" ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
  export DISPLAY=":$nuv_display"
}

nuv_xvfb_stop() {
  kill "$nuv_xvfb_pid" 2>/dev/null || true
  wait "$nuv_xvfb_pid" 2>/dev/null || true
}
