#!/usr/bin/env bash
# Show Details near the lower edge of a small screen under a window manager that frames the
# window (openbox): the expanded window moves up until its frame's lower edge is on the screen,
# and no higher than that; near the top, the frame's upper edge stays on the screen too.
# Usage: framed.sh <vantrel executable> <source dir>
source "$(dirname "$0")/lib.sh"
E2E_SCREEN=800x600x24
e2e_init "$@"
e2e_start_openbox
e2e_write_list "One,/usr/bin/true"
e2e_start_program
e2e_wait_window
screen_h=600
e2e_wait_for "$E2E_WAIT" "the window's frame extents" e2e_frame_extents
[ "$E2E_FRAME_T" -gt 0 ] || fail "openbox gave the window no title bar: extents $E2E_FRAME_L $E2E_FRAME_R $E2E_FRAME_T $E2E_FRAME_B"
echo "frame: left $E2E_FRAME_L, right $E2E_FRAME_R, top $E2E_FRAME_T, bottom $E2E_FRAME_B"
# The window's place on the screen as xwininfo tells it.
e2e_geometry()
{
    e2e_place "$E2E_WIN"
    E2E_X=$E2E_PLACE_X E2E_Y=$E2E_PLACE_Y E2E_W=$E2E_PLACE_W E2E_H=$E2E_PLACE_H
}
frame_bottom() { echo $((E2E_Y + E2E_H + E2E_FRAME_B)); }
# drag_by DX DY: moves the window as a user does, dragging the title bar the window manager draws.
drag_by()
{
    local x=$((E2E_X + 40)) y=$((E2E_Y - E2E_FRAME_T / 2)) before_x=$E2E_X before_y=$E2E_Y
    xdotool mousemove "$x" "$y"
    sleep 0.1
    xdotool mousedown 1
    sleep 0.1
    xdotool mousemove $((x + $1 / 2)) $((y + $2 / 2))
    sleep 0.1
    xdotool mousemove $((x + $1)) $((y + $2))
    sleep 0.1
    xdotool mouseup 1
    dragged() { e2e_geometry; [ "$E2E_X" -eq $((before_x + $1)) ] && [ "$E2E_Y" -eq $((before_y + $2)) ]; }
    e2e_wait_for "$E2E_WAIT" "the window to be dragged by $1,$2" dragged "$1" "$2"
}

check "collapsed, the framed window fits above the lower edge of the $E2E_SCREEN screen"
e2e_geometry
drag_by $((40 - E2E_X)) $((screen_h - 20 - E2E_FRAME_B - E2E_H - E2E_Y))
left=$E2E_X
pass "window at $E2E_X,$E2E_Y, $E2E_W x $E2E_H; its frame ends at $(frame_bottom)"

check "Show Details moves it up until the frame's lower edge is the screen's"
e2e_click_show_details
raised()
{
    e2e_geometry
    e2e_frame_extents
    [ "$E2E_H" -ge "$(e2e_px $((5655 - 660)))" ] && [ "$(frame_bottom)" -eq "$screen_h" ]
}
e2e_wait_for "$E2E_WAIT" "the expanded frame to end at the lower edge" raised
[ "$E2E_X" -eq "$left" ] || fail "the window moved sideways to $E2E_X"
[ $((E2E_Y - E2E_FRAME_T)) -ge 0 ] || fail "the frame's top is above the screen at $((E2E_Y - E2E_FRAME_T))"
pass "window at $E2E_X,$E2E_Y, $E2E_W x $E2E_H: its frame from $((E2E_Y - E2E_FRAME_T)) to $(frame_bottom)"

check "Hide Details, then Show Details with the window at the top: its frame stays on the screen"
e2e_click_show_details # Hide Details lies on Show Details' place
collapsed() { e2e_geometry; [ "$E2E_H" -lt "$(e2e_px $((5655 - 660)))" ]; }
e2e_wait_for "$E2E_WAIT" "the window to collapse" collapsed
drag_by 0 $((E2E_FRAME_T - E2E_Y))
e2e_click_show_details
expanded() { e2e_geometry; [ "$E2E_H" -ge "$(e2e_px $((5655 - 660)))" ]; }
e2e_wait_for "$E2E_WAIT" "the window to expand" expanded
sleep 0.3
e2e_geometry
[ "$E2E_Y" -eq "$E2E_FRAME_T" ] || fail "the window moved to $E2E_X,$E2E_Y with room below it"
pass "window at $E2E_X,$E2E_Y, $E2E_W x $E2E_H"
