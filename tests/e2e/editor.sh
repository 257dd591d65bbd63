#!/usr/bin/env bash
# The editor panel in a real window: "Show Details" expands it, a title and a command typed into
# the two boxes and "Add It" append an entry to the list file and caption a new slot that starts
# the command; a move up is saved by File > Exit, chosen from the menu, which ends the program
# with status 0.
# Usage: editor.sh <vantrel executable> <source dir>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

marker=$E2E_TMP/touched-by-the-new-entry
title="Mark It"
command="/usr/bin/touch $marker"
e2e_write_list "One,/usr/bin/true" "Two,/usr/bin/true"

e2e_start_program
e2e_wait_window
collapsed_h=$E2E_H

check "\"Show Details\" expands the window by the editor panel"
e2e_click_show_details
expanded_h=$((E2E_MENU_H + $(e2e_px $((5655 - 660)))))
e2e_wait_for "$E2E_WAIT" "the window to grow to $expanded_h pixels" \
    eval 'e2e_geometry; [ "$E2E_H" -eq "$expanded_h" ]'
[ "$E2E_W" -eq "$(e2e_px 7290)" ] || fail "width $E2E_W after expanding"
pass "$collapsed_h -> $E2E_H pixels high"

check "a title and a command typed into the two boxes, then \"Add It\", append the entry"
e2e_click_short_name
xdotool type --delay 15 "$title"
e2e_click_path
xdotool key ctrl+a
xdotool type --delay 15 "$command"
e2e_click_add_it
e2e_wait_for "$E2E_WAIT" "the list file to gain the entry" \
    e2e_file_is "$E2E_LIST" "One,/usr/bin/true" "Two,/usr/bin/true" "$title,$command"
pass "\"$title,$command\" is line 3, CR LF"

check "slot 3 now starts the new entry's command"
e2e_click_slot 3
e2e_wait_for "$E2E_WAIT" "the marker $marker" test -e "$marker"
pass "marker created"

check "\"/\\\" moves the new entry (selected after the add) up: slot 3, still captioned with it, starts it; the file keeps the old order"
rm -f "$marker"
e2e_click 120 3240 495 375 # Command12
e2e_click_slot 3
e2e_wait_for "$E2E_WAIT" "slot 3 to start the moved entry" test -e "$marker"
e2e_file_is "$E2E_LIST" "One,/usr/bin/true" "Two,/usr/bin/true" "$title,$command" \
    || fail "a move rewrote the list file: $(e2e_bytes "$E2E_LIST")"
pass "moved in the window only"

check "File opens its menu at the menu bar's lower edge"
e2e_geometry
main_y=$E2E_Y
e2e_open_file_menu
popup=$E2E_POPUP
e2e_geometry "$popup"
[ $((E2E_Y - main_y)) -eq "$E2E_MENU_H" ] \
    || fail "the menu opens $((E2E_Y - main_y)) pixels below the window's top, the menu bar is taken as $E2E_MENU_H"
pass "menu at $E2E_X,$E2E_Y, $E2E_W x $E2E_H"

check "File > Exit ends the program with status 0 and saves the list in its new order"
# The menu holds one item, Exit.
xdotool mousemove --window "$popup" $((E2E_W / 2)) $((E2E_H / 2)) click 1
e2e_wait_exit
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
e2e_file_is "$E2E_LIST" "One,/usr/bin/true" "$title,$command" "Two,/usr/bin/true" \
    || fail "list file after Exit: $(e2e_bytes "$E2E_LIST")"
pass "status 0, three lines in the window's order"
