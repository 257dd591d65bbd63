#!/usr/bin/env bash
# Show Details near the lower edge of a small screen: the expanded window moves up just enough
# to end at the screen's lower edge, keeps its left, and stays there when collapsed again.
# There is no window manager, so the program's window is placed where the program asks.
# Usage: edge.sh <vantrel executable> <source dir>
source "$(dirname "$0")/lib.sh"
E2E_SCREEN=800x480x24
e2e_init "$@"
e2e_write_list "One,/usr/bin/true"
e2e_start_program
e2e_wait_window
screen_h=480

check "collapsed, the window fits above the lower edge of the $E2E_SCREEN screen"
xdotool windowmove "$E2E_WIN" 40 $((screen_h - E2E_H - 20))
moved() { e2e_geometry; [ "$E2E_X" -eq 40 ] && [ $((E2E_Y + E2E_H)) -eq $((screen_h - 20)) ]; }
e2e_wait_for "$E2E_WAIT" "the window to move near the lower edge" moved
pass "at $E2E_X,$E2E_Y, $E2E_W x $E2E_H"

check "Show Details moves it up just enough"
e2e_click_show_details
raised()
{
    e2e_geometry
    [ "$E2E_H" -ge "$(e2e_px $((5655 - 660)))" ] && [ $((E2E_Y + E2E_H)) -eq "$screen_h" ]
}
e2e_wait_for "$E2E_WAIT" "the expanded window to end at the lower edge" raised
[ "$E2E_X" -eq 40 ] || fail "the window moved sideways to $E2E_X"
raised_y=$E2E_Y
pass "at $E2E_X,$E2E_Y, $E2E_W x $E2E_H: its lower edge at $screen_h"

check "Hide Details leaves it there"
e2e_click_show_details # Hide Details lies on Show Details' place
collapsed() { e2e_geometry; [ "$E2E_H" -lt "$(e2e_px $((5655 - 660)))" ]; }
e2e_wait_for "$E2E_WAIT" "the window to collapse" collapsed
sleep 0.3
e2e_geometry
[ "$E2E_X" -eq 40 ] && [ "$E2E_Y" -eq "$raised_y" ] || fail "the window moved to $E2E_X,$E2E_Y"
pass "at $E2E_X,$E2E_Y, $E2E_W x $E2E_H"
