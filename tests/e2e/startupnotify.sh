#!/usr/bin/env bash
# Startup notification on X11. Vantrel is started with a startup id of its own start (and a
# token of a Wayland start): its window carries that id and the launch ends once it shows. A
# click and a key press each start the program with a fresh startup id: a "new:" message on the
# root window announces it before the process runs (its window class the program's file name),
# its _TIME is the X server time of the event that asked for the start, the program finds it in
# DESKTOP_STARTUP_ID (and neither spent id), and a "remove:" follows once the program, which
# maps no window, has ended. A second
# start from the same folder, with a startup id of its own, has the first window ask to be
# activated with that id's time, carry that id, and end that launch.
# Usage: startupnotify.sh <vantrel executable> <source dir> <startupwatch executable>
#        <launchprobe executable>
source "$(dirname "$0")/lib.sh"
[ $# -eq 4 ] || fail "usage: $0 <vantrel executable> <source dir> <startupwatch> <launchprobe>"
e2e_init "$1" "$2"
WATCH=$3
cp "$4" "$E2E_TMP/launchprobe"
record=$E2E_TMP/record
e2e_start_startupwatch "$WATCH"
heard=$HEARD

# A title with a blank, which a message quotes, and a quote and a backslash, which it escapes.
e2e_write_list "Probe \"Tool\" \\,$E2E_TMP/launchprobe $record"
DESKTOP_STARTUP_ID=spent-id_TIME42 XDG_ACTIVATION_TOKEN=spent-token e2e_start_program
e2e_wait_window

probe_env() { sed -n "s/^env:$1=//p" "$record"; }
# heard_line TEXT: the line number of the message TEXT, or nothing.
heard_line() { grep -n -x -F "message $1" "$heard" | head -n 1 | cut -d: -f1; }
# fields_after LINE: the fields a receiver reads of the message on that line, one a line.
fields_after() { tail -n +"$(($1 + 1))" "$heard" | sed -n '/^field /!q; s/^field //p'; }
# The new: message of the probe's start, as sent.
probe_new() { printf 'new: ID=%s NAME="Probe \\"Tool\\" \\\\" BIN=launchprobe WMCLASS=launchprobe SCREEN=0' "$1"; }
# release_before LINE: the time of the last key or button release heard before that line.
release_before() { head -n "$(($1 - 1))" "$heard" | sed -n 's/^release //p' | tail -n 1; }

check "the window carries the startup id of Vantrel's own start, and that launch ends"
e2e_wait_for "$E2E_WAIT" "remove: of the spent id" eval '[ -n "$(heard_line "remove: ID=spent-id_TIME42")" ]'
property=$(xprop -id "$E2E_WIN" _NET_STARTUP_ID)
[ "$property" = '_NET_STARTUP_ID(UTF8_STRING) = "spent-id_TIME42"' ] || fail "$property"
pass "$property; remove: heard"

# start_and_check WHAT: after the start, the probe's id was announced before it ran, its _TIME
# is the last release heard before the announcement, and no spent id reached the probe; sets
# started_id.
start_and_check()
{
    e2e_wait_for "$E2E_WAIT" "the probe's record" test -e "$record"
    started_id=$(probe_env DESKTOP_STARTUP_ID)
    [ -n "$started_id" ] || fail "$1: the probe got no DESKTOP_STARTUP_ID"
    [ "$started_id" != spent-id_TIME42 ] || fail "$1: the probe got the spent id"
    [ -z "$(probe_env XDG_ACTIVATION_TOKEN)" ] || fail "$1: the probe got XDG_ACTIVATION_TOKEN"
    local line
    line=$(heard_line "$(probe_new "$started_id")")
    [ -n "$line" ] || fail "$1: no new: message for $started_id; heard: $(grep '^message' "$heard")"
    local read expected
    read=$(fields_after "$line")
    expected=$(printf 'ID=%s\nNAME=Probe "Tool" \\\nBIN=launchprobe\nWMCLASS=launchprobe\nSCREEN=0' "$started_id")
    [ "$read" = "$expected" ] || fail "$1: a receiver reads \"$read\""
    local time=${started_id##*_TIME} released
    released=$(release_before "$line")
    [ -n "$released" ] && [ "$time" = "$released" ] \
        || fail "$1: _TIME $time, the last release before it at $released"
    pass "$started_id announced, _TIME the release at $released"
}

check "a click starts the program with a fresh id, announced first"
e2e_click_slot 1
start_and_check click
clicked_id=$started_id

check "the click's launch ends once its program, which maps no window, has ended"
e2e_wait_for "$E2E_WAIT" "remove: of $clicked_id" eval '[ -n "$(heard_line "remove: ID=$clicked_id")" ]'
[ "$(heard_line "remove: ID=$clicked_id")" -gt "$(heard_line "$(probe_new "$clicked_id")")" ] \
    || fail "remove: before new:"
pass "remove: ID=$clicked_id heard"

check "Space on the clicked slot starts it with another id, of the key's time"
rm "$record"
xdotool key space
start_and_check key
[ "$started_id" != "$clicked_id" ] || fail "the key's start got the click's id"

check "a second start with a startup id of its own brings the first window forward with it"
status=0
(cd "$E2E_TMP/cwd" && DESKTOP_STARTUP_ID=second-start_TIME${started_id##*_TIME} \
    exec timeout 10 "$E2E_DIR/vantrel" </dev/null >"$E2E_TMP/second.out" 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with $status: $(cat "$E2E_TMP/second.out")"
e2e_wait_for "$E2E_WAIT" "remove: of the second start's id" \
    eval '[ -n "$(heard_line "remove: ID=second-start_TIME${started_id##*_TIME}")" ]'
asked=$(printf 'active 0x%x 1 %s' "$E2E_WIN" "${started_id##*_TIME}")
grep -q -x "$asked" "$heard" || fail "no \"$asked\"; heard: $(grep '^active' "$heard")"
property=$(xprop -id "$E2E_WIN" _NET_STARTUP_ID)
[ "$property" = "_NET_STARTUP_ID(UTF8_STRING) = \"second-start_TIME${started_id##*_TIME}\"" ] \
    || fail "$property"
pass "$asked; $property; that launch ended"

check "--launch 1 with a startup id of its own hands that id to the program, announced by its launcher"
rm "$record"
(cd "$E2E_TMP/cwd" && DESKTOP_STARTUP_ID=menu-launch_TIME77 \
    exec timeout 10 "$E2E_DIR/vantrel" --launch 1 </dev/null >"$E2E_TMP/second.out" 2>&1) \
    || fail "vantrel --launch 1 failed: $(cat "$E2E_TMP/second.out")"
e2e_wait_for "$E2E_WAIT" "the probe's record" test -e "$record"
[ "$(probe_env DESKTOP_STARTUP_ID)" = menu-launch_TIME77 ] \
    || fail "the probe got DESKTOP_STARTUP_ID=$(probe_env DESKTOP_STARTUP_ID)"
! grep -q '^message new: ID=menu-launch_TIME77' "$heard" || fail "Vantrel announced the request's id"
pass "DESKTOP_STARTUP_ID=menu-launch_TIME77, no new: of Vantrel's for it"

check "--launch 1 without an id: a fresh id, announced, with no input event's time"
rm "$record"
(cd "$E2E_TMP/cwd" && exec timeout 10 "$E2E_DIR/vantrel" --launch 1 </dev/null \
    >"$E2E_TMP/second.out" 2>&1) || fail "vantrel --launch 1 failed: $(cat "$E2E_TMP/second.out")"
e2e_wait_for "$E2E_WAIT" "the probe's record" test -e "$record"
requested_id=$(probe_env DESKTOP_STARTUP_ID)
[[ $requested_id == vantrel-* ]] && [[ $requested_id != *_TIME* ]] \
    || fail "the probe got DESKTOP_STARTUP_ID=$requested_id"
[ -n "$(heard_line "$(probe_new "$requested_id")")" ] || fail "no new: for $requested_id"
pass "$requested_id announced"

check "--launch of a blank slot with a startup id of its own ends that launch at once"
(cd "$E2E_TMP/cwd" && DESKTOP_STARTUP_ID=menu-blank_TIME78 \
    exec timeout 10 "$E2E_DIR/vantrel" --launch 7 </dev/null >"$E2E_TMP/second.out" 2>&1) \
    || fail "vantrel --launch 7 failed: $(cat "$E2E_TMP/second.out")"
e2e_wait_for "$E2E_WAIT" "remove: of menu-blank_TIME78" \
    eval '[ -n "$(heard_line "remove: ID=menu-blank_TIME78")" ]'
pass "remove: ID=menu-blank_TIME78 heard"
