#!/usr/bin/env bash
# A second start under a window manager (openbox), with a startup id of its own whose time is
# the user's last input: the first window, minimised while another has the focus, is restored,
# has the focus and carries that id.
# Usage: framedforward.sh <vantrel executable> <source dir> <startupwatch executable>
source "$(dirname "$0")/lib.sh"
[ $# -eq 3 ] || fail "usage: $0 <vantrel executable> <source dir> <startupwatch executable>"
e2e_init "$1" "$2"
e2e_start_startupwatch "$3"
heard=$HEARD
e2e_start_openbox

e2e_write_list "One,/usr/bin/true"
e2e_start_program
e2e_wait_window
first_win=$E2E_WIN
focused() { xdotool getwindowfocus 2>/dev/null; }
wm_state() { xprop -id "$first_win" WM_STATE 2>/dev/null | sed -n 's/^.*window state: *//p'; }

check "another folder's window has the focus and the first window is minimised"
e2e_start_other_folder
other_win=$E2E_OTHER_WIN
xdotool windowminimize --sync "$first_win"
e2e_wait_for "$E2E_WAIT" "the first window to be iconic" eval '[ "$(wm_state)" = Iconic ]'
# The user's last input: a click on the other window, which gives it the focus.
e2e_geometry "$other_win"
xdotool mousemove --window "$other_win" $((E2E_W / 2)) $((E2E_H - 5)) click 1
e2e_wait_for "$E2E_WAIT" "the focus on $other_win" eval '[ "$(focused)" = "$other_win" ]'
e2e_wait_for "$E2E_WAIT" "the click's time" grep -q '^release ' "$heard"
last_input=$(sed -n 's/^release //p' "$heard" | tail -n 1)
pass "focus on $other_win, the first window iconic, the last input at $last_input"

check "a second start with its startup id restores the first window and gives it the focus"
id="menu-again_TIME$last_input"
status=0
(cd "$E2E_TMP/cwd" && DESKTOP_STARTUP_ID=$id exec timeout 10 "$E2E_DIR/vantrel" </dev/null \
    >"$E2E_TMP/second.out" 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "status $status: $(cat "$E2E_TMP/second.out")"
e2e_wait_for "$E2E_WAIT" "the first window to be restored" eval '[ "$(wm_state)" = Normal ]'
e2e_wait_for "$E2E_WAIT" "the focus on the first window" eval '[ "$(focused)" = "$first_win" ]'
property=$(xprop -id "$first_win" _NET_STARTUP_ID)
[ "$property" = "_NET_STARTUP_ID(UTF8_STRING) = \"$id\"" ] || fail "$property"
e2e_wait_for "$E2E_WAIT" "the end of that launch" grep -qx "message remove: ID=$id" "$heard"
pass "restored, focused, $property, remove: heard"
