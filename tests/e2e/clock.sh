#!/usr/bin/env bash
# The caption clock and the notice in a real window: after a tick the caption is the clock in
# the locale's forms, and a double-click on the notice puts its text on the clipboard, where
# another program reads it while Vantrel runs.
# Usage: clock.sh <vantrel executable> <source dir>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

e2e_write_list "One,/usr/bin/true"
e2e_start_program
e2e_wait_window

check "after the first tick the caption is the clock ($E2E_LOCALE)"
e2e_wait_for "$E2E_WAIT" "the first tick" eval '[ "$(e2e_title)" != Vantrel ]'
title=$(e2e_title)
e2e_caption_matches "$title" || fail "caption after a tick"
pass "\"$title\""

check "the caption is rebuilt every second"
e2e_wait_for "$E2E_WAIT" "the caption to change" eval '[ "$(e2e_title)" != "$title" ]'
title=$(e2e_title)
e2e_caption_matches "$title" || fail "caption after another tick"
pass "\"$title\""

check "a double-click on the notice puts its text on the clipboard for other programs"
clipboard()
{
    timeout 5 xclip -o -selection clipboard 2>/dev/null
}
[ -z "$(clipboard)" ] || fail "the clipboard holds text before the double-click"
notice=""
e2e_notice_copied()
{
    notice=$(clipboard) && [ -n "$notice" ]
}
e2e_double_click_notice
e2e_wait_for "$E2E_WAIT" "the notice on the clipboard" e2e_notice_copied
case $notice in
    "Vantrel is free to use."*) ;;
    *) fail "the clipboard holds \"$notice\"" ;;
esac
[ "$(printf '%s' "$notice" | wc -l)" -eq 0 ] || fail "the notice on the clipboard holds a line end"
[ "${#notice}" -ge 90 ] && [ "${#notice}" -le 140 ] \
    || fail "the notice is ${#notice} characters long, not about 115: \"$notice\""
pass "\"$notice\""

check "the clipboard is served by the running program"
e2e_running || fail "the program ended"
[ "$(clipboard)" = "$notice" ] || fail "the clipboard changed"
pass "still there, Vantrel running"
