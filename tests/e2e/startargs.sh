#!/usr/bin/env bash
# The program's arguments: wrong ones are refused with one line on stderr and status 2 before
# anything starts or is saved; --help prints the usage; --launch N starts slot N, through the
# window already open for the list (the call then ends with 0 and no second window shows, and the
# program started gets the caller's startup id), or, with none open, by opening the window and
# then starting the slot (whose program never gets the startup id the window was started with).
# A --launch while the window asks to confirm a delete leaves the delete to the entry confirmed.
# Usage: startargs.sh <vantrel executable> <source dir>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

folder_state()
{
    (cd "$E2E_DIR" && find . -printf '%p %s %T@ %i\n' | sort && sha256sum -- * | sort)
}
# run_call ARGS...: runs the program with ARGS to its end; sets status, out and err.
run_call()
{
    status=0
    (cd "$E2E_TMP/cwd" && exec timeout 10 "$E2E_DIR/vantrel" "$@" </dev/null \
        >"$E2E_TMP/call.out" 2>"$E2E_TMP/call.err") || status=$?
    out=$(cat "$E2E_TMP/call.out")
    err=$(cat "$E2E_TMP/call.err")
}

mkdir -p "$E2E_TMP/cwd"
# Each slot records the environment its program was started with.
one="One,/bin/sh -c \"env >$E2E_TMP/one\""
two="Two,/bin/sh -c \"env >$E2E_TMP/two\""
e2e_write_list "$one" "$two"

check "wrong arguments: one line on stderr, status 2, nothing started or saved"
before=$(folder_state)
while IFS='|' read -r args reason; do
    read -r -a words <<<"$args"
    run_call "${words[@]}"
    [ "$status" -eq 2 ] || fail "vantrel $args: status $status"
    [ "$err" = "vantrel: $reason" ] || fail "vantrel $args: stderr \"$err\""
    [ -z "$out" ] || fail "vantrel $args: stdout \"$out\""
done <<'CASES'
--launch 0|--launch takes a slot number from 1 to 10, not "0"
--launch 11|--launch takes a slot number from 1 to 10, not "11"
--launch one|--launch takes a slot number from 1 to 10, not "one"
--launch|--launch needs a slot number from 1 to 10
--launch 1 2|unexpected argument "2" (see vantrel --help)
--bogus|unexpected argument "--bogus" (see vantrel --help)
-platform offscreen|unexpected argument "-platform" (see vantrel --help)
CASES
[ "$(folder_state)" = "$before" ] || fail "the folder changed: $(ls -la "$E2E_DIR")"
[ ! -e "$E2E_TMP/one" ] && [ ! -e "$E2E_TMP/two" ] || fail "a slot was started"
[ -z "$(xdotool search --onlyvisible --class '^vantrel$' 2>/dev/null)" ] || fail "a window showed"
pass "seven calls refused; the folder as it was, no slot started, no window"

check "--help prints the usage and ends with 0"
run_call --help
[ "$status" -eq 0 ] || fail "status $status"
[[ $out == "Usage: vantrel [--launch N]"* ]] || fail "it printed: $out"
[[ $out == *"--launch N  starts slot N (1 to 10)"* ]] || fail "it printed: $out"
[ -z "$err" ] || fail "stderr: $err"
[ "$(folder_state)" = "$before" ] || fail "the folder changed"
pass "usage on stdout, folder as it was"

check "--launch 2 with no window open: the window opens and slot 2 starts"
mkdir -p "$E2E_TMP/cwd"
(cd "$E2E_TMP/cwd" && DESKTOP_STARTUP_ID=spent-by-the-window exec "$E2E_DIR/vantrel" --launch 2 \
    </dev/null >"$E2E_TMP/vantrel.out" 2>&1) &
E2E_PID=$!
E2E_STARTED=$(e2e_now)
e2e_wait_window
e2e_wait_for "$E2E_WAIT" "slot 2's marker" test -e "$E2E_TMP/two"
[ ! -e "$E2E_TMP/one" ] || fail "slot 1 started as well"
e2e_file_is "$E2E_SCRATCH" "$two" || fail "scratch file: $(e2e_bytes "$E2E_SCRATCH")"
e2e_wait_for "$E2E_WAIT" "slot 2's environment" grep -q '^HOME=' "$E2E_TMP/two"
! grep -q spent-by-the-window "$E2E_TMP/two" || fail "slot 2 got the window's own startup id"
pass "window $E2E_WIN; slot 2 started, split through the scratch file as a click splits it," \
    "without the window's startup id"

check "--launch 1 with the window open: the window starts slot 1 with the caller's id, ends with 0"
DESKTOP_STARTUP_ID=the-callers-id run_call --launch 1
[ "$status" -eq 0 ] || fail "status $status: $err"
[ -z "$out$err" ] || fail "it printed: $out$err"
e2e_wait_for "$E2E_WAIT" "slot 1's environment" grep -q '^HOME=' "$E2E_TMP/one"
grep -qx 'DESKTOP_STARTUP_ID=the-callers-id' "$E2E_TMP/one" \
    || fail "slot 1's startup id: $(grep STARTUP "$E2E_TMP/one")"
e2e_running || fail "the window's program ended"
visible=$(xdotool search --onlyvisible --class '^vantrel$' 2>/dev/null | tr '\n' ' ')
[ "$visible" = "$E2E_WIN " ] || fail "visible windows: $visible"
pass "slot 1 started by the open window with DESKTOP_STARTUP_ID=the-callers-id, no second window"

check "--launch 7, an empty slot, with the window open: nothing starts, the call ends with 0"
rm -f "$E2E_TMP/one" "$E2E_TMP/two"
run_call --launch 7
[ "$status" -eq 0 ] || fail "status $status: $err"
sleep 0.5
[ ! -e "$E2E_TMP/one" ] && [ ! -e "$E2E_TMP/two" ] || fail "a slot was started"
e2e_running || fail "the window's program ended"
pass "nothing started"

check "--launch 1 while the window asks to confirm deleting Two: Yes then deletes Two, not One"
e2e_click_show_details
expanded_h=$((E2E_MENU_H + $(e2e_px $((5655 - 660)))))
e2e_wait_for "$E2E_WAIT" "the window to expand" eval 'e2e_geometry; [ "$E2E_H" -eq "$expanded_h" ]'
e2e_click 120 2400 6975 150 # the list's first row
xdotool key Down
e2e_click 1080 3240 495 375 # "X"
E2E_BOX=""
e2e_wait_for "$E2E_WAIT" "the confirmation" \
    eval 'E2E_BOX=$(e2e_find_visible --name "^DELETE THE ITEM\?$"); [ -n "$E2E_BOX" ]'
run_call --launch 1
[ "$status" -eq 0 ] || fail "status $status: $err"
e2e_wait_for "$E2E_WAIT" "slot 1's environment" grep -q '^HOME=' "$E2E_TMP/one"
xdotool windowfocus "$E2E_BOX"
xdotool key alt+y
e2e_wait_for "$E2E_WAIT" "the confirmation to close" \
    eval '[ -z "$(e2e_find_visible --name "^DELETE THE ITEM\?$")" ]'
e2e_wait_for "$E2E_WAIT" "the list file without Two" e2e_file_is "$E2E_LIST" "$one"
pass "slot 1 started meanwhile; the list file holds One alone"
