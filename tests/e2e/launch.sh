#!/usr/bin/env bash
# Start-up and the launch bar in a real window: the caption before and after the first tick, the
# collapsed size, the list file rewritten with CR LF, the scratch file, and a click on slot 1
# starting its command.
# Usage: launch.sh <vantrel executable> <source dir> <titlewatch executable>
source "$(dirname "$0")/lib.sh"
[ $# -eq 3 ] || fail "usage: $0 <vantrel executable> <source dir> <titlewatch executable>"
e2e_init "$1" "$2"
e2e_watch_titles "$3"

marker=$E2E_TMP/touched-by-slot-1
# The last line has no line end, as a hand-edited list may have.
printf 'Touch,/usr/bin/touch %s\r\nStay,/usr/bin/true' "$marker" >"$E2E_LIST"

e2e_start_program
e2e_wait_window

check "the caption is \"Vantrel\" when the window first shows"
title=$(e2e_title)
e2e_wait_titles 0
first=$(e2e_title_at_map)
[ "$first" = "Vantrel" ] || fail "the window's title when it mapped is \"$first\""
if [ "$title" = "Vantrel" ]; then
    pass "\"$title\", read with xdotool as the window showed"
else
    # A loaded machine may let the first tick come before xdotool finds the window.
    e2e_caption_matches "$title" \
        || fail "the caption read when the window showed is \"$title\" (found $E2E_MAPPED_MS ms after the start)"
    pass "\"Vantrel\" first; xdotool read the first tick's \"$title\" (window found $E2E_MAPPED_MS ms after the start)"
fi

check "the window is collapsed: pixels(7290) wide, the launch bar, Label1 and Show Details high"
[ "$E2E_W" -eq "$(e2e_px 7290)" ] || fail "width $E2E_W"
[ "$E2E_H" -lt $((E2E_MENU_H + $(e2e_px $((5655 - 660))))) ] \
    || fail "height $E2E_H is not below the expanded height"
[ $((E2E_H - E2E_MENU_H)) -ge $(($(e2e_px 1440) + $(e2e_px 255))) ] \
    || fail "height $E2E_H does not show Show Details whole"
[ $((E2E_H - E2E_MENU_H)) -le "$(e2e_px 2160)" ] \
    || fail "height $E2E_H shows Hide Details at its collapsed place"
pass "$E2E_W x $E2E_H"

check "start-up rewrote the list file with a CR LF after every line"
e2e_file_is "$E2E_LIST" "Touch,/usr/bin/touch $marker" "Stay,/usr/bin/true" \
    || fail "list file: $(e2e_bytes "$E2E_LIST")"
pass "two lines, CR LF each"

check "the scratch file \"temp\" exists in the program folder"
[ -f "$E2E_SCRATCH" ] || fail "no $E2E_SCRATCH"
pass "present"

check "a click on slot 1 starts /usr/bin/touch with the marker path"
[ ! -e "$marker" ] || fail "the marker is there before the click"
e2e_click_slot 1
e2e_wait_for "$E2E_WAIT" "the marker $marker" test -e "$marker"
pass "marker created"

check "the click split slot 1's entry through the scratch file"
e2e_file_is "$E2E_SCRATCH" "Touch,/usr/bin/touch $marker" \
    || fail "scratch file: $(e2e_bytes "$E2E_SCRATCH")"
pass "temp holds the entry and CR LF"

check "after a tick the caption is the clock"
e2e_wait_for "$E2E_WAIT" "the first tick" eval '[ "$(e2e_title)" != Vantrel ]'
title=$(e2e_title)
e2e_caption_matches "$title" || fail "caption after a tick"
pass "\"$title\""

check "\"Vantrel\" gave way to the clock and never came back"
e2e_wait_titles 1
e2e_titles_after_map | grep -qvx 'Vantrel    .*' \
    && fail "titles after the map: $(e2e_titles_after_map)"
pass "\"Vantrel\" at the map, then $(e2e_titles_after_map | wc -l) clock captions"

check "the program still runs"
e2e_running || fail "the program ended"
pass "running"
