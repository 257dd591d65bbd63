#!/usr/bin/env bash
# The real window as a screen reader sees it (AT-SPI, read with pyatspi) and as the keyboard
# reaches it (xdotool): see screenreader.py for what each mode checks.
# Usage: screenreader.sh <vantrel executable> <source dir> tree|keys
source "$(dirname "$0")/lib.sh"
[ $# -eq 3 ] || fail "usage: $0 <vantrel executable> <source dir> tree|keys"
mode=$3
e2e_init "$1" "$2"
e2e_start_atspi

if [ "$mode" = tree ]; then
    e2e_write_list "One,/usr/bin/true" "Tom & Jerry,/usr/bin/true"
else
    e2e_write_list "Mark,/usr/bin/touch $E2E_DIR/started-by-slot-1" "Two,/usr/bin/true"
fi
e2e_start_program
e2e_wait_window

budget=$(((E2E_DEADLINE - $(e2e_now)) / 1000000 - 2))
E2E_PY_BUDGET=$budget /usr/bin/python3 "$(dirname "$0")/screenreader.py" "$mode" "$E2E_WIN" \
    "$E2E_PID" "$E2E_DIR" || fail "the $mode checks failed (see above)"
