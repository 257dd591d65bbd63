#!/usr/bin/env bash
# The end of each launch's feedback without a window manager, where nothing but Vantrel ends it:
# its "remove:" comes once a window of the started program maps, whether the window says whose
# it is by _NET_WM_PID, by nothing (the X server's record of its client, a child of the program,
# tells) or by _NET_STARTUP_ID alone (made by a process that left the program's family); once the
# program ends; and 5 s after the click for a program that maps no window, which another
# program's window mapping meanwhile does not end.
# Usage: feedback.sh <vantrel executable> <source dir> <startupwatch executable> <mapper executable>
source "$(dirname "$0")/lib.sh"
[ $# -eq 4 ] || fail "usage: $0 <vantrel executable> <source dir> <startupwatch> <mapper>"
e2e_init "$1" "$2"
cp "$4" "$E2E_TMP/mapper"
heard=$E2E_TMP/heard
pids=$E2E_TMP/pids
: >"$pids"

feedback_cleanup()
{
    local status=$?
    set +e
    # The mappers end with the X server too; these are the ones the test made.
    while read -r pid; do kill "$pid" 2>/dev/null; done <"$pids"
    (exit "$status")
    e2e_cleanup
}
trap feedback_cleanup EXIT

e2e_start_startupwatch "$3"

mapper="$E2E_TMP/mapper $pids"
e2e_write_list "Own pid,$mapper --pid" "Child,$mapper --child" \
    "Apart,$mapper --startup-id --apart" "No window,$mapper --no-window" "Ends,/bin/true"
e2e_start_program
e2e_wait_window

# new_id TITLE: the ID a receiver reads in the newest new: message whose NAME is TITLE.
new_id()
{
    awk -v name="$1" '
        /^message new:/ { reading = 1; id = ""; title = ""; next }
        reading && /^field ID=/ { id = substr($0, 10) }
        reading && /^field NAME=/ { title = substr($0, 12) }
        reading && /^field / { if (title == name && id != "") found = id; next }
        { reading = 0 }
        END { print found }' "$heard"
}
removed() { grep -qx "message remove: ID=$1" "$heard"; }
maps() { grep -c '^map ' "$heard" || true; }

# launch SLOT TITLE: clicks the slot, waits for its new: and sets ID and CLICKED (microseconds).
launch()
{
    LAUNCHED=$2
    PREVIOUS=$(new_id "$2")
    CLICKED=$(e2e_now)
    e2e_click_slot "$1"
    announced() { ID=$(new_id "$LAUNCHED") && [ -n "$ID" ] && [ "$ID" != "$PREVIOUS" ]; }
    e2e_wait_for "$E2E_WAIT" "new: of \"$2\"" announced
}

# ended_within ID FROM TO: the remove: of ID comes between FROM and TO ms after the click.
ended_within()
{
    e2e_wait_for "$E2E_WAIT" "remove: of $1" removed "$1"
    local after=$((($(e2e_now) - CLICKED) / 1000))
    [ "$after" -ge "$2" ] && [ "$after" -le "$3" ] \
        || fail "remove: of $1 $after ms after the click, not between $2 and $3 ms"
    ENDED_AFTER=$after
}

# The feedback's limit is 5 s: a window's map must end it well before.
for row in "1:Own pid:_NET_WM_PID" "2:Child:the X client's process, a child's" \
    "3:Apart:_NET_STARTUP_ID alone"; do
    IFS=: read -r slot title how <<<"$row"
    check "a window of \"$title\" ends its launch once it maps ($how)"
    mapped=$(maps)
    launch "$slot" "$title"
    ended_within "$ID" 0 2500
    [ "$(maps)" -gt "$mapped" ] || fail "no window mapped before the end"
    pass "remove: ID=$ID $ENDED_AFTER ms after the click"
done

check "a program that maps no window: its launch ends 5 s after the click, not at another program's window"
launch 4 "No window"
sleep 1
# A window of a program Vantrel did not start, with an id of its own.
mapped=$(maps)
DESKTOP_STARTUP_ID=another-launch "$E2E_TMP/mapper" "$pids" --pid --startup-id &
e2e_wait_for "$E2E_WAIT" "the other program's window" eval '[ "$(maps)" -gt $mapped ]'
sleep 0.5
! removed "$ID" || fail "another program's window ended the launch"
# The limit is a coarse timer of Qt's, which may fire up to 5 % early.
ended_within "$ID" 4700 6500
pass "remove: ID=$ID $ENDED_AFTER ms after the click"

check "a program that ends: its launch ends with it"
launch 5 Ends
ended_within "$ID" 0 2500
pass "remove: ID=$ID $ENDED_AFTER ms after the click"
