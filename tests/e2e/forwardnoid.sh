#!/usr/bin/env bash
# A second start that brings no startup id, under metacity, which keeps the focus from being
# stolen: while another window has the focus and has just told the window manager of the user's
# last input on it (_NET_WM_USER_TIME, as GTK programs do), the start raises the first window
# with a fresh time of the X server, later than that input, and the window gets the focus. The
# toolkit's own request carries the time of the last event Vantrel saw, which may be older.
# Usage: forwardnoid.sh <vantrel executable> <source dir> <startupwatch executable>
source "$(dirname "$0")/lib.sh"
[ $# -eq 3 ] || fail "usage: $0 <vantrel executable> <source dir> <startupwatch executable>"
e2e_init "$1" "$2"
e2e_start_startupwatch "$3"
heard=$HEARD
metacity --replace --sm-disable </dev/null >"$E2E_TMP/metacity.log" 2>&1 &
E2E_WM_PID=$!
e2e_wait_for "$E2E_WAIT" "metacity to manage the screen" \
    eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'

e2e_write_list "One,/usr/bin/true"
e2e_start_program
e2e_wait_window
first=$E2E_WIN
e2e_start_other_folder
other=$E2E_OTHER_WIN
xdotool windowmove --sync "$other" 0 0
focused() { xdotool getwindowfocus 2>/dev/null; }

for try in 1 2 3 4 5; do
    check "try $try: the other window has the focus and the user's last input; a second start without an id"
    e2e_geometry "$other"
    xdotool mousemove --window "$other" $((E2E_W / 2)) $((E2E_H - 5)) click 1
    e2e_wait_for "$E2E_WAIT" "the focus on the other window" eval '[ "$(focused)" = "$other" ]'
    sleep 0.2
    releases=$(grep -c "^release " "$heard" || true)
    xdotool key shift
    e2e_wait_for "$E2E_WAIT" "the key's time" eval '[ "$(grep -c "^release " "$heard" || true)" -gt $releases ]'
    typed=$(sed -n 's/^release //p' "$heard" | tail -n 1)
    xprop -id "$other" -f _NET_WM_USER_TIME 32c -set _NET_WM_USER_TIME "$typed"
    asked=$(grep -c '^active ' "$heard" || true)
    (cd "$E2E_TMP/cwd" && unset DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN \
        && exec timeout 10 "$E2E_DIR/vantrel" </dev/null >"$E2E_TMP/second.out" 2>&1) \
        || fail "the second start failed: $(cat "$E2E_TMP/second.out")"
    e2e_wait_for "$E2E_WAIT" "the focus on the first window" eval '[ "$(focused)" = "$first" ]'
    # Among the requests to activate it since the start, one with a time after the input.
    fresh()
    {
        time=$(tail -n +$((asked + 1)) <(grep '^active ' "$heard") \
            | awk -v w="$(printf '0x%x' "$first")" -v t="$typed" '$2 == w && $4 >= t { print $4; exit }')
        [ -n "$time" ]
    }
    e2e_wait_for "$E2E_WAIT" "a request with a time after the user's input at $typed" fresh
    pass "focused; asked at $time, the user's input at $typed"
done
