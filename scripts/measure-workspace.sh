#!/bin/sh
# Times, under Wine in the headless test prefix, saving and loading the whole bar layout through
# the registry, and switching between 200 documents by their tabs.
#   scripts/measure-workspace.sh [runs, default 30]
exec "$(dirname "$0")/measure-headless.sh" nuv_measure_workspace "${1:-30}"
