#!/usr/bin/env bash
# Starts that cannot go ahead say so in a "Vantrel" box and end with status 1: when the window
# already open for the list is stopped and does not answer (and no second window opens), and
# when the program folder is deeper than the system's path limit (and no other folder is used
# in its place). Without a display to show the box in, the same reason goes to stderr.
# Usage: instancefaults.sh <vantrel executable> <source dir>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

first_pid=""
faults_cleanup()
{
    local status=$?
    set +e
    if [ -n "$first_pid" ]; then
        kill -CONT "$first_pid" 2>/dev/null
        kill -9 "$first_pid" 2>/dev/null
    fi
    (exit "$status")
    e2e_cleanup
}
trap faults_cleanup EXIT

# start_failing: starts ./vantrel of the working folder as the program whose box the test waits
# for. Through env, which runs it by that relative name: bash's exec would make it absolute,
# too long a path for the deep folder.
start_failing()
{
    (exec env ./vantrel </dev/null >"$E2E_TMP/vantrel.out" 2>&1) &
    E2E_PID=$!
}

# closed_with_status_1 TEXT: closes the box; the program ended with 1, TEXT alone on stderr.
closed_with_status_1()
{
    e2e_close_failure_box
    [ "$E2E_STATUS" -eq 1 ] || fail "status $E2E_STATUS"
    local said
    said=$(cat "$E2E_TMP/vantrel.out")
    [ "$said" = "vantrel: $1" ] || fail "it printed: $said"
}
# nothing_in_root: no list, scratch or save file of the program in /.
nothing_in_root()
{
    local name
    for name in vantrel.ini temp .vantrel.ini.saving; do
        [ ! -e "/$name" ] || fail "/$name is there"
    done
}

e2e_write_list "One,/usr/bin/true"
e2e_start_program
e2e_wait_window
first_pid=$E2E_PID
first_win=$E2E_WIN

# wait_own_box: waits for the box of the program started last, the only other window beside
# the first; sets E2E_BOX.
wait_own_box()
{
    E2E_BOX=""
    own_box_shown()
    {
        e2e_running || fail "the program ended without a message box"
        E2E_BOX=$(e2e_find_visible --all --pid "$E2E_PID" --name '^Vantrel$')
        [ -n "$E2E_BOX" ]
    }
    e2e_wait_for "$E2E_WAIT" "the message box" own_box_shown
    local visible
    visible=$(xdotool search --onlyvisible --class '^vantrel$' 2>/dev/null | sort | tr '\n' ' ')
    [ "$visible" = "$(printf '%s\n' "$first_win" "$E2E_BOX" | sort | tr '\n' ' ')" ] \
        || fail "besides the first window and the box, windows $visible show"
}

check "a start while the open window is stopped shows a \"Vantrel\" box and ends with status 1"
kill -STOP "$first_pid"
cd "$E2E_DIR"
start_failing
wait_own_box
closed_with_status_1 "This list is open in another Vantrel (process $first_pid), which does not answer. End that Vantrel or wait until it answers, then start again."
visible=$(xdotool search --onlyvisible --class '^vantrel$' 2>/dev/null | tr '\n' ' ')
[ "$visible" = "$first_win " ] || fail "visible windows: $visible"
pass "box closed, status 1, the reason on stderr, no second window"

check "once the window goes on, a start is answered again and ends with 0"
kill -CONT "$first_pid"
status=0
(cd "$E2E_DIR" && exec timeout 10 ./vantrel </dev/null >"$E2E_TMP/again.out" 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "status $status: $(cat "$E2E_TMP/again.out")"
kill "$first_pid"
wait "$first_pid" 2>/dev/null || true
first_pid=""
pass "status 0"

check "a program folder deeper than the path limit: a \"Vantrel\" box, status 1, no other folder"
nothing_in_root
deep=$E2E_TMP/deep
mkdir "$deep"
cd "$deep"
part=$(printf 'd%.0s' {1..200})
for _ in $(seq 22); do mkdir "$part" && cd "$part"; done # 4,400 characters and more
cp "$E2E_DIR/vantrel" ./vantrel
status=0
(exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ./vantrel </dev/null \
    >"$E2E_TMP/nodisplay.out" 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "without a display: status $status"
[ "$(cat "$E2E_TMP/nodisplay.out")" = "vantrel: Cannot find the program folder: its path is longer than the system allows (4095 bytes)." ] \
    || fail "without a display, it printed: $(cat "$E2E_TMP/nodisplay.out")"
start_failing
e2e_wait_failure_box
closed_with_status_1 "Cannot find the program folder: its path is longer than the system allows (4095 bytes)."
nothing_in_root
[ "$(ls -A .)" = "vantrel" ] || fail "the deep folder holds $(ls -A .)"
cd "$E2E_TMP"
pass "box closed, status 1, the reason on stderr, nothing created in / or in the folder"
