#!/usr/bin/env bash
# A slot whose program is misspelt, in a real window: the click opens one modal box titled
# "Vantrel" (the reason also goes to stderr), the other slots take no click while it is open,
# the clock keeps ticking behind it, and once Return closes it the window works as before with
# the list file unchanged. Twenty requests for the failing slot while its box is open open no
# second box, and the same failure is not told again once the box is closed.
# Usage: failedstart.sh <vantrel executable> <source dir>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

marker=$E2E_TMP/touched-by-slot-2
e2e_write_list "Firefox,/usr/bin/firefx" "Touch,/usr/bin/touch $marker"
cp "$E2E_LIST" "$E2E_TMP/list-before"
e2e_start_program
e2e_wait_window
e2e_wait_for "$E2E_WAIT" "the first tick" eval '[ "$(e2e_title)" != Vantrel ]'

check "a click on the misspelt slot opens one box titled \"Vantrel\" with the reason"
e2e_click_slot 1
e2e_wait_for "$E2E_WAIT" "the box" e2e_window_box_shown
expected='Cannot start "/usr/bin/firefx": No such file or directory.'
grep -qF "$expected" "$E2E_TMP/vantrel.out" || fail "stderr: $(cat "$E2E_TMP/vantrel.out")"
pass "box $E2E_BOX; stderr: $expected"

check "while the box is open, slot 2 takes no click and the clock ticks on"
title=$(e2e_title)
e2e_click_slot 2
e2e_wait_for "$E2E_WAIT" "the caption to change" eval '[ "$(e2e_title)" != "$title" ]'
[ ! -e "$marker" ] || fail "slot 2 started behind the box"
e2e_window_box_shown || fail "the box closed"
pass "\"$title\" became \"$(e2e_title)\", nothing started"

check "Return closes the box; slot 2 then starts its program and the list file is unchanged"
xdotool windowfocus "$E2E_BOX"
xdotool key Return
e2e_wait_for "$E2E_WAIT" "the box to close" eval '! e2e_window_box_shown'
e2e_click_slot 2
e2e_wait_for "$E2E_WAIT" "the marker $marker" test -e "$marker"
cmp -s "$E2E_LIST" "$E2E_TMP/list-before" || fail "list file now: $(e2e_bytes "$E2E_LIST")"
e2e_running || fail "the program ended"
pass "marker created, same list bytes"

check "twenty --launch 1 while its box is open: one box at a time, the failure told once"
rm -f "$marker"
e2e_click_slot 1
e2e_wait_for "$E2E_WAIT" "the box" e2e_window_box_shown
first_box=$E2E_BOX
for _ in $(seq 20); do
    (cd "$E2E_TMP" && exec timeout 10 "$E2E_DIR/vantrel" --launch 1 </dev/null) \
        || fail "a --launch 1 did not end with 0"
done
(cd "$E2E_TMP" && exec timeout 10 "$E2E_DIR/vantrel" --launch 2 </dev/null) \
    || fail "the --launch 2 did not end with 0"
e2e_wait_for "$E2E_WAIT" "slot 2's marker, started while the box is open" test -e "$marker"
boxes=$(xdotool search --onlyvisible --pid "$E2E_PID" --name '^Vantrel$' 2>/dev/null \
    | grep -cvx "$E2E_WIN" || true)
[ "$boxes" -eq 1 ] || fail "$boxes boxes show"
[ "$(grep -cF "$expected" "$E2E_TMP/vantrel.out")" -ge 22 ] \
    || fail "stderr: $(cat "$E2E_TMP/vantrel.out")"
xdotool windowfocus "$first_box"
xdotool key Return
e2e_wait_for "$E2E_WAIT" "the box to close" eval '! e2e_window_box_shown'
sleep 1
! e2e_window_box_shown || fail "the same failure was told again, in box $E2E_BOX"
e2e_running || fail "the program ended"
pass "one box, slot 2 started meanwhile, every failure on stderr, no box after it"
