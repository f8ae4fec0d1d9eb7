#!/bin/sh
# Times, under Wine in the headless test prefix, how long the program's menus and toolbar take to
# load into command bars, and counts the bars' repaints during idle updates.
#   scripts/measure-bars.sh [runs, default 30]
exec "$(dirname "$0")/measure-headless.sh" nuv_measure_bars "${1:-30}"
