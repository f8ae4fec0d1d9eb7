#!/bin/sh
# Prepares one of the project's Wine prefixes, once: build/wine/<name>.
#   test  headless (null graphics driver): the Windows unit tests
#   e2e   X11 on a virtual display, inside a Wine virtual desktop: end-to-end tests
#   run   X11 on the user's display: make run
# Prints the prefix path.
set -eu
name="$1"
top="$(cd "$(dirname "$0")/.." && pwd)"
prefix="$top/build/wine/$name"
NUV_TOP="$top"
. "$top/scripts/wine-env.sh"
nuv_wine_vars "$prefix"

if [ ! -f "$prefix/.nuv-ready" ]; then
  mkdir -p "$prefix"
  reg="$prefix/nuv-settings.reg"
  {
    echo 'REGEDIT4'
    echo
    echo '[HKEY_CURRENT_USER\Software\Wine\WineDbg]'
    echo '"ShowCrashDialog"=dword:00000000'
    echo
    echo '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]'
    echo '"Courier New"="Liberation Mono"'
    echo '"Arial"="Liberation Sans"'
    echo '"Times New Roman"="Liberation Serif"'
    echo
    echo '[HKEY_CURRENT_USER\Control Panel\Desktop]'
    echo '"FontSmoothing"="0"'
    echo
    echo '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]'
    echo '"MS Shell Dlg"="Tahoma"'
    echo '"MS Shell Dlg 2"="Tahoma"'
    echo
    case "$name" in
      test)
        echo '[HKEY_CURRENT_USER\Software\Wine\Drivers]'
        echo '"Graphics"="null"'
        ;;
      e2e)
        echo '[HKEY_CURRENT_USER\Software\Wine\Explorer]'
        echo '"Desktop"="Default"'
        echo
        echo '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]'
        echo '"Default"="1024x768"'
        ;;
    esac
  } > "$reg"
  timeout 300 wineboot --init >/dev/null 2>&1 || true
  timeout 120 wine regedit /S "$reg" >/dev/null 2>&1
  timeout 120 wineserver -w || true
  touch "$prefix/.nuv-ready"
fi
echo "$prefix"
