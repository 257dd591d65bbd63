#!/usr/bin/env bash
# Applications started over the session bus (DBusActivatable), in the real window on X11, with
# stand-ins for them on the test's own bus. Chosen from the drop-down, an entry whose Exec would
# leave a mark is added as "gapplication launch NAME"; its slot's click announces a fresh startup
# id of the click's time (new:) and sends Activate with that id as desktop-startup-id, and the
# Exec never runs; the launch ends at the feedback's limit, as the stand-in maps no window. An
# entry without Exec is started the same way. A name that nothing on the bus answers to is a
# failed start, told with the bus's reason. The line runs the same in a shell.
# Usage: busactivation.sh <vantrel executable> <source dir> <startupwatch executable>
source "$(dirname "$0")/lib.sh"
[ $# -eq 3 ] || fail "usage: $0 <vantrel executable> <source dir> <startupwatch>"
e2e_init "$1" "$2"
e2e_start_startupwatch "$3"
heard=$HEARD

export XDG_DATA_DIRS=$E2E_TMP/system
apps=$XDG_DATA_DIRS/applications
mkdir -p "$apps"
marker=$E2E_TMP/made-by-exec
printf '%s\n' '[Desktop Entry]' 'Type=Application' 'Name=Bus Editor' 'DBusActivatable=true' \
    "Exec=/usr/bin/touch $marker" >"$apps/org.vantrel.Test.Editor.desktop"
printf '%s\n' '[Desktop Entry]' 'Type=Application' 'Name=Bus Only Tool' 'DBusActivatable=true' \
    >"$apps/org.vantrel.Test.Tool.desktop"
standin=$E2E_SOURCE/tests/e2e/appstandin.py
pids=()
for name in Editor Tool; do
    "$standin" "$E2E_TMP/calls-$name" "org.vantrel.Test.$name" accept >"$E2E_TMP/standin-$name" 2>&1 &
    pids+=($!)
done
trap 'kill "${pids[@]}" 2>/dev/null; e2e_cleanup' EXIT
for name in Editor Tool; do
    e2e_wait_for "$E2E_WAIT" "the stand-in for $name" grep -qx ready "$E2E_TMP/standin-$name"
done

e2e_write_list "Gone,gapplication launch org.vantrel.Test.Gone"
e2e_start_program
e2e_wait_window
e2e_click_show_details

heard_line() { grep -n -x -F "message $1" "$heard" | head -n 1 | cut -d: -f1; }
release_before() { head -n "$(($1 - 1))" "$heard" | sed -n 's/^release //p' | tail -n 1; }
# activate_id NAME: the desktop-startup-id of the one Activate the stand-in for NAME recorded.
activate_id()
{
    python3 - "$E2E_TMP/calls-$1" <<'PY'
import json, sys
calls = [json.loads(line) for line in open(sys.argv[1])]
assert len(calls) == 1, calls
assert calls[0]["method"] == "Activate", calls
print(calls[0]["platform_data"].get("desktop-startup-id", ""))
PY
}
# choose TEXT: TEXT typed into Short Title, the first offer chosen with Down and Return.
choose()
{
    e2e_click_short_name
    xdotool key ctrl+a BackSpace
    xdotool type --delay 30 "$1"
    local popup=""
    e2e_wait_for "$E2E_WAIT" "the drop-down under Short Title" \
        eval 'for w in $(xdotool search --onlyvisible --class "^vantrel$" 2>/dev/null); do [ "$w" = "$E2E_WIN" ] || popup=$w; done; [ -n "$popup" ]'
    xdotool key Down Return
}
# clicked_and_activated SLOT NAME TITLE: a click on SLOT sends NAME's stand-in Activate with
# a startup id announced for TITLE, of the click's time, whose launch then ends.
clicked_and_activated()
{
    e2e_click_slot "$1"
    e2e_wait_for "$E2E_WAIT" "Activate for $2" test -s "$E2E_TMP/calls-$2"
    local id line released
    id=$(activate_id "$2") || fail "the stand-in's calls: $(cat "$E2E_TMP/calls-$2")"
    [ -n "$id" ] || fail "Activate without desktop-startup-id: $(cat "$E2E_TMP/calls-$2")"
    line=$(heard_line "new: ID=$id NAME=\"$3\" BIN=org.vantrel.Test.$2 WMCLASS=org.vantrel.Test.$2 SCREEN=0")
    [ -n "$line" ] || fail "no new: for $id; heard: $(grep '^message' "$heard")"
    released=$(release_before "$line")
    [ "${id##*_TIME}" = "$released" ] || fail "_TIME ${id##*_TIME}, the click's release $released"
    e2e_wait_for "$E2E_WAIT" "remove: of $id" eval '[ -n "$(heard_line "remove: ID=$id")" ]'
    activated_id=$id
}

check "chosen from the drop-down, the entry over the bus is kept as GLib's own command"
choose "bus editor"
e2e_click_add_it
e2e_wait_for "$E2E_WAIT" "the list file to gain the entry" \
    e2e_file_is "$E2E_LIST" "Gone,gapplication launch org.vantrel.Test.Gone" \
    "Bus Editor,gapplication launch org.vantrel.Test.Editor"
pass "Bus Editor,gapplication launch org.vantrel.Test.Editor"

check "its slot activates it over the bus with the click's startup id; its Exec never runs"
clicked_and_activated 2 Editor "Bus Editor"
[ ! -e "$marker" ] || fail "the entry's Exec ran"
pass "Activate with desktop-startup-id $activated_id, announced and ended; no Exec"

check "an entry without Exec is started the same way"
choose "bus only"
e2e_click_add_it
e2e_wait_for "$E2E_WAIT" "the list file to gain the entry" \
    e2e_file_is "$E2E_LIST" "Gone,gapplication launch org.vantrel.Test.Gone" \
    "Bus Editor,gapplication launch org.vantrel.Test.Editor" \
    "Bus Only Tool,gapplication launch org.vantrel.Test.Tool"
clicked_and_activated 3 Tool "Bus Only Tool"
pass "Activate with desktop-startup-id $activated_id"

check "a name nothing on the bus answers to is a failed start, with the bus's reason"
e2e_click_slot 1
expected='Cannot start "gapplication launch org.vantrel.Test.Gone": The name org.vantrel.Test.Gone was not provided by any .service files.'
e2e_wait_for "$E2E_WAIT" "the failure on stderr" grep -qF "$expected" "$E2E_TMP/vantrel.out"
box=$(xdotool search --onlyvisible --pid "$E2E_PID" --name '^Vantrel$' 2>/dev/null \
    | grep -vx "$E2E_WIN" | head -n 1 || true)
[ -n "$box" ] || fail "no box"
gone=$(sed -n 's/^message new: ID=\([^ ]*\) NAME=Gone .*/\1/p' "$heard" | head -n 1)
[ -n "$gone" ] || fail "no new: for the start of Gone"
e2e_wait_for "$E2E_WAIT" "remove: of $gone" eval '[ -n "$(heard_line "remove: ID=$gone")" ]'
pass "$expected (and its launch ended)"

check "the line runs the same in a shell"
rm "$E2E_TMP/calls-Editor"
DESKTOP_STARTUP_ID=from-a-shell_TIME5 sh -c 'gapplication launch org.vantrel.Test.Editor' \
    || fail "gapplication failed"
[ "$(activate_id Editor)" = from-a-shell_TIME5 ] || fail "calls: $(cat "$E2E_TMP/calls-Editor")"
pass "Activate with desktop-startup-id from-a-shell_TIME5"
