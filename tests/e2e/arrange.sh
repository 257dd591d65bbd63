#!/usr/bin/env bash
# Arranging by hand in the real window, dragged with xdotool as a hand drags: the third of three
# entries dragged to the top of the list moves there (the file follows at "Button It, Refresh
# It"); launch button 3 dragged onto slot 1 moves its entry to the first place and the file holds
# the new order at once; a press that moves less than the drag distance starts its program once;
# a button dropped outside the bar changes nothing; an entry dragged while the list is loaded
# again moves none, nor does a launch button dragged meanwhile. No drag starts a program.
# Usage: arrange.sh <vantrel executable> <source dir> <grabwindow executable> <imagediff executable>
source "$(dirname "$0")/lib.sh"
[ $# -eq 4 ] || fail "usage: $0 <vantrel executable> <source dir> <grabwindow> <imagediff>"
e2e_init "$1" "$2"
GRAB=$3
IMAGEDIFF=$4
# Each entry notes its start in one log, so the log tells every start and its order.
log=$E2E_TMP/started
entry() { echo "$1,/bin/sh -c \"echo $1 >>$log\""; }
e2e_write_list "$(entry A)" "$(entry B)" "$(entry C)"
e2e_start_program
e2e_wait_window

# The log's lines, one word: "A C" for a start of A, then of C; "" for none.
starts() { [ -f "$log" ] && tr '\n' ' ' <"$log" | sed 's/ $//' || true; }

# drag FROM_X FROM_Y TO_X TO_Y: presses at one point of the main window, moves to the other in
# steps, as a hand moves, and lets go there.
drag()
{
    local step
    xdotool mousemove --window "$E2E_WIN" "$1" "$2" mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --window "$E2E_WIN" $(($1 + ($3 - $1) * step / 8)) $(($2 + ($4 - $2) * step / 8))
        sleep 0.05
    done
    sleep 0.2
    xdotool mouseup 1
    sleep 0.3
}

# The centre of slot N, in the main window.
slot_x() { local lefts=(120 1560 3000 4440 5880); echo $(($(e2e_px "${lefts[$((($1 - 1) % 5))]}") + $(e2e_px 1215) / 2)); }
slot_y() { local top=120; [ "$1" -le 5 ] || top=720; echo $((E2E_MENU_H + $(e2e_px $top) + $(e2e_px 495) / 2)); }

check "the third entry dragged to the top of the list moves there; the file follows at the refresh"
e2e_click_show_details
e2e_wait_for "$E2E_WAIT" "the editor panel" eval 'e2e_geometry; [ "$E2E_H" -gt "$(e2e_px 2705)" ]'
# The rows' places: the first row's band of the selection's colour, then the second's, at the
# right end of the list, where no text is drawn.
column=$(($(e2e_px 120) + $(e2e_px 6975) - 12))
list_top=$((E2E_MENU_H + $(e2e_px 2400)))
xdotool mousemove --window "$E2E_WIN" "$column" $((list_top + 5)) click 1
sleep 0.3
"$GRAB" "$E2E_WIN" "$E2E_TMP/first.png" || fail "grabwindow failed"
read -r row1 row1_end < <("$IMAGEDIFF" run "$E2E_TMP/first.png" "$column" $((list_top + 5)))
xdotool key Down
sleep 0.3
"$GRAB" "$E2E_WIN" "$E2E_TMP/second.png" || fail "grabwindow failed"
read -r row2 _ < <("$IMAGEDIFF" run "$E2E_TMP/second.png" "$column" $((row1_end + 3)))
pitch=$((row2 - row1))
[ "$pitch" -ge 8 ] && [ "$pitch" -le 60 ] || fail "rows found $pitch pixels apart (first at $row1..$row1_end, second at $row2)"
drag "$column" $((row1 + 2 * pitch + pitch / 2)) "$column" $((row1 + pitch / 4))
e2e_file_is "$E2E_LIST" "$(entry A)" "$(entry B)" "$(entry C)" \
    || fail "the drag changed the file: $(e2e_bytes "$E2E_LIST")"
e2e_click 1560 3240 2295 375 # Button It, Refresh It
e2e_wait_for "$E2E_WAIT" "the file in the order C, A, B" \
    e2e_file_is "$E2E_LIST" "$(entry C)" "$(entry A)" "$(entry B)"
[ -z "$(starts)" ] || fail "the drag started $(starts)"
pass "rows $pitch pixels apart; C, A, B after the refresh, nothing started"

check "launch button 3 dragged onto slot 1: its entry moves to the first place, the file at once"
drag "$(slot_x 3)" "$(slot_y 3)" "$(slot_x 1)" "$(slot_y 1)"
e2e_wait_for "$E2E_WAIT" "the file in the order B, C, A" \
    e2e_file_is "$E2E_LIST" "$(entry B)" "$(entry C)" "$(entry A)"
[ -z "$(starts)" ] || fail "the drag started $(starts)"
pass "B, C, A in the file, nothing started"

check "a press on slot 1 that moves less than the drag distance starts its program once"
x=$(slot_x 1)
y=$(slot_y 1)
xdotool mousemove --window "$E2E_WIN" "$x" "$y" mousedown 1
xdotool mousemove --window "$E2E_WIN" $((x + 2)) $((y + 1))
sleep 0.1
xdotool mouseup 1
e2e_wait_for "$E2E_WAIT" "slot 1's program to start" eval '[ "$(starts)" = B ]'
sleep 0.5
[ "$(starts)" = B ] || fail "started: $(starts)"
e2e_file_is "$E2E_LIST" "$(entry B)" "$(entry C)" "$(entry A)" || fail "the click changed the file"
pass "B started once"

check "a launch button dropped outside the bar changes nothing and starts nothing"
: >"$log"
# Onto the notice, inside the window, and out of the window below it.
drag "$(slot_x 2)" "$(slot_y 2)" "$(($(e2e_px 1560) + $(e2e_px 5535) / 2))" $((E2E_MENU_H + $(e2e_px 1320) + 10))
e2e_geometry
drag "$(slot_x 1)" "$(slot_y 1)" "$(slot_x 1)" $((E2E_H + 40))
# And onto the slot it came from.
x=$(slot_x 3)
y=$(slot_y 3)
drag "$x" "$y" $((x + 30)) "$y"
sleep 0.3
e2e_file_is "$E2E_LIST" "$(entry B)" "$(entry C)" "$(entry A)" \
    || fail "a drop outside the bar changed the file: $(e2e_bytes "$E2E_LIST")"
[ -z "$(starts)" ] || fail "a drag started $(starts)"
e2e_running || fail "the program ended"
pass "the file is B, C, A still; nothing started"

check "a list loaded again while an entry is dragged: the drop moves nothing"
x=$column
xdotool mousemove --window "$E2E_WIN" "$x" $((row1 + 2 * pitch + pitch / 2)) mousedown 1
for step in 1 2 3 4; do
    xdotool mousemove --window "$E2E_WIN" "$x" $((row1 + 2 * pitch + pitch / 2 - step * pitch / 2))
    sleep 0.05
done
# Another program writes the file meanwhile; the window loads it within about a second.
e2e_write_list "$(entry D)" "$(entry E)" "$(entry F)"
sleep 2
xdotool mousemove --window "$E2E_WIN" "$x" $((row1 + pitch / 4))
sleep 0.2
xdotool mouseup 1
sleep 0.3
e2e_click 1560 3240 2295 375 # Button It, Refresh It
sleep 0.5
e2e_file_is "$E2E_LIST" "$(entry D)" "$(entry E)" "$(entry F)" \
    || fail "the drop moved an entry of the list loaded meanwhile: $(e2e_bytes "$E2E_LIST")"
[ -z "$(starts)" ] || fail "a drag started $(starts)"
pass "D, E, F as written"

check "a list loaded again while a launch button is dragged: the drag ends, nothing moves"
xdotool mousemove --window "$E2E_WIN" "$(slot_x 3)" "$(slot_y 3)" mousedown 1
for step in 1 2 3 4; do
    xdotool mousemove --window "$E2E_WIN" $(($(slot_x 3) - step * ($(slot_x 3) - $(slot_x 1)) / 4)) "$(slot_y 1)"
    sleep 0.05
done
e2e_write_list "$(entry G)" "$(entry H)" "$(entry I)"
sleep 2
xdotool mousemove --window "$E2E_WIN" $(($(slot_x 1) + 2)) "$(slot_y 1)"
sleep 0.2
xdotool mouseup 1
sleep 0.5
e2e_file_is "$E2E_LIST" "$(entry G)" "$(entry H)" "$(entry I)" \
    || fail "the drop moved an entry of the list loaded meanwhile: $(e2e_bytes "$E2E_LIST")"
[ -z "$(starts)" ] || fail "a drag started $(starts)"
pass "G, H, I as written"
