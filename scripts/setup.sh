#!/bin/sh
# Installs what the builds and tests need from Debian's packages, when it is missing.
# Safe to run again: it only installs packages that are not there yet.
set -eu

PACKAGES="cmake ninja-build g++ make pkg-config
g++-mingw-w64-x86-64-posix mingw-w64-tools
zlib1g-dev libz-mingw-w64-dev libgtest-dev libbenchmark-dev clang libclang-rt-dev
wine wine64 fonts-wine fonts-liberation2 xvfb xauth xdotool imagemagick"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  echo "setup: installing$missing"
  SUDO=""
  if [ "$(id -u)" != "0" ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
      echo "setup: these packages are missing and I am not root (no sudo either):$missing" >&2
      exit 1
    fi
  fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  # shellcheck disable=SC2086
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
fi
