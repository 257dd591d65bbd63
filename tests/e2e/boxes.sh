#!/usr/bin/env bash
# Boxes on their window, under a window manager that frames windows (openbox): with the window
# moved away from the middle of the screen, the "Cannot start" box of a slot and the delete's
# confirmation each open centred over the window, wherever it is, as its transient
# (WM_TRANSIENT_FOR), and the window manager offers no maximising for them.
# Usage: boxes.sh <vantrel executable> <source dir>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_openbox
e2e_write_list "Bad,/no/such/program" "Two,/usr/bin/true"
e2e_start_program
e2e_wait_window
e2e_wait_for "$E2E_WAIT" "the window's frame extents" e2e_frame_extents

# move_window X Y: moves the main window there and waits until it is (its frame or its client
# area at that point: window managers read the point by the window's gravity).
move_window()
{
    xdotool windowmove "$E2E_WIN" "$1" "$2"
    moved()
    {
        e2e_place "$E2E_WIN"
        [ "$E2E_PLACE_X" -ge "$1" ] && [ "$E2E_PLACE_X" -le $(($1 + E2E_FRAME_L)) ] \
            && [ "$E2E_PLACE_Y" -ge "$2" ] && [ "$E2E_PLACE_Y" -le $(($2 + E2E_FRAME_T)) ]
    }
    e2e_wait_for "$E2E_WAIT" "the window to move to $1,$2" moved "$1" "$2"
}

# check_box TITLE: waits for the box of that title (a pattern) beside the main window, and checks it is the
# window's transient, centred over it (within the frame's height, as a box's frame is placed by
# its own size) and not to be maximised; sets BOX.
check_box()
{
    BOX=""
    box_shown()
    {
        local window
        for window in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
            [ "$window" = "$E2E_WIN" ] || BOX=$window
        done
        [ -n "$BOX" ]
    }
    e2e_wait_for "$E2E_WAIT" "the box \"$1\"" box_shown "$1"
    local transient actions
    transient=$(xprop -id "$BOX" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')

    [ "$((transient))" -eq "$E2E_WIN" ] || fail "the box \"$1\" is transient for \"$transient\", not the window"
    e2e_place "$E2E_WIN"
    local cx=$((E2E_PLACE_X + E2E_PLACE_W / 2)) cy=$((E2E_PLACE_Y + E2E_PLACE_H / 2))
    sleep 0.2 # the window manager may still place it
    e2e_place "$BOX"
    local bx=$((E2E_PLACE_X + E2E_PLACE_W / 2)) by=$((E2E_PLACE_Y + E2E_PLACE_H / 2))
    [ $((bx - cx)) -le 2 ] && [ $((cx - bx)) -le 2 ] \
        && [ $((by - cy)) -le $((E2E_FRAME_T + 2)) ] && [ $((cy - by)) -le $((E2E_FRAME_T + 2)) ] \
        || fail "the box \"$1\" is centred at $bx,$by, the window at $cx,$cy"
    actions=$(xprop -id "$BOX" _NET_WM_ALLOWED_ACTIONS)
    [[ $actions == *_NET_WM_ACTION_CLOSE* ]] || fail "no allowed actions for the box: $actions"
    [[ $actions != *MAXIMIZE* ]] || fail "the box \"$1\" can be maximised: $actions"
    BOX_CENTRE="$bx,$by"
}

check "a slot's \"Cannot start\" box opens centred over the window moved to the top left"
move_window 40 30
e2e_click_slot 1
check_box Vantrel
pass "box $BOX centred at $BOX_CENTRE, transient for the window, not to be maximised"
xdotool windowfocus "$BOX"
xdotool key Return
e2e_wait_for "$E2E_WAIT" "the box to close" eval '! xwininfo -id "$BOX" 2>/dev/null | grep -q IsViewable'

check "the delete's confirmation opens centred over the window moved to the lower right"
e2e_click_show_details
e2e_wait_for "$E2E_WAIT" "the editor panel" eval 'e2e_place "$E2E_WIN"; [ "$E2E_PLACE_H" -gt "$(e2e_px 2705)" ]'
move_window 650 520
e2e_click 1080 3240 495 375 # X
check_box "DELETE THE ITEM[?]"
pass "box $BOX centred at $BOX_CENTRE, transient for the window, not to be maximised"
xdotool windowfocus "$BOX"
xdotool key Escape
e2e_wait_for "$E2E_WAIT" "the box to close" eval '! xwininfo -id "$BOX" 2>/dev/null | grep -q IsViewable'
e2e_file_is "$E2E_LIST" "Bad,/no/such/program" "Two,/usr/bin/true" || fail "the list changed"
