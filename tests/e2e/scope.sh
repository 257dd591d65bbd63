#!/usr/bin/env bash
# Each started program in a scope of its own: with a stand-in for the systemd user manager on
# the test's session bus, every click asks once for a transient scope app-vantrel-<program>-
# <random>.scope in app.slice holding the started process, which is still held by vantrel-exec,
# before its exec, when the manager is asked. Without a manager on the bus, with one that
# refuses and with one that never ends the job, the program starts all the same and the window
# shows nothing; with the launch's logging on, the refusal is told on stderr.
# Usage: scope.sh <vantrel executable> <source dir> <launchprobe executable>
source "$(dirname "$0")/lib.sh"
[ $# -eq 3 ] || fail "usage: $0 <vantrel executable> <source dir> <launchprobe executable>"
e2e_init "$1" "$2"
STANDIN=$E2E_SOURCE/tests/e2e/systemdstandin.py
# A program whose file name holds a "-", which a unit name keeps apart with its "-".
cp "$3" "$E2E_TMP/launchprobe"
cp "$3" "$E2E_TMP/launch-probe"
calls=$E2E_TMP/calls
: >"$calls"

standin_pid=""
scope_cleanup()
{
    local status=$?
    set +e
    [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null && wait "$standin_pid" 2>/dev/null
    (exit "$status")
    e2e_cleanup
}
trap scope_cleanup EXIT

# start_standin MODE: the stand-in owns org.freedesktop.systemd1 and answers MODE.
start_standin()
{
    /usr/bin/python3 "$STANDIN" "$calls" "$1" >"$E2E_TMP/standin.out" 2>&1 </dev/null &
    standin_pid=$!
    e2e_wait_for "$E2E_WAIT" "the stand-in manager on the bus" grep -qx ready "$E2E_TMP/standin.out"
}

stop_standin()
{
    kill "$standin_pid"
    wait "$standin_pid" 2>/dev/null || true
    standin_pid=""
}

# click_and_record SLOT RECORD: clicks the slot and waits for its probe's record.
click_and_record()
{
    rm -f "$2"
    e2e_click_slot "$1"
    e2e_wait_for "$E2E_WAIT" "the record $2 of slot $1's program" test -e "$2"
}

probe_pid() { sed -n 's/^pid=//p' "$1"; }
call_count() { wc -l <"$calls"; }
# call_field N EXPRESSION: a field of the N-th recorded call, read by Python's json.
call_field()
{
    /usr/bin/python3 -c 'import json, sys
call = json.loads(open(sys.argv[1]).read().splitlines()[int(sys.argv[2]) - 1])
print(eval(sys.argv[3], {"c": call}))' "$calls" "$1" "$2"
}
only_main_window()
{
    local visible
    visible=$(xdotool search --onlyvisible --class '^vantrel$' 2>/dev/null | sort -u | tr '\n' ' ')
    [ "$visible" = "$E2E_WIN " ] || fail "visible windows besides the main one: $visible"
}

e2e_write_list "Probe,$E2E_TMP/launchprobe $E2E_TMP/one" "Dashed,$E2E_TMP/launch-probe $E2E_TMP/two"
e2e_start_program
e2e_wait_window

check "without a manager on the bus, a click starts its program and shows nothing"
click_and_record 1 "$E2E_TMP/one"
sleep 0.3
only_main_window
[ ! -s "$E2E_TMP/vantrel.out" ] || fail "the program printed: $(cat "$E2E_TMP/vantrel.out")"
pass "pid $(probe_pid "$E2E_TMP/one") started, no box, nothing printed"

check "with a manager, each click asks for one scope of its own, in app.slice, holding the started process"
start_standin accept
click_and_record 1 "$E2E_TMP/one"
first_pid=$(probe_pid "$E2E_TMP/one")
e2e_wait_for "$E2E_WAIT" "the first call" eval '[ "$(call_count)" -ge 1 ]'
click_and_record 2 "$E2E_TMP/two"
second_pid=$(probe_pid "$E2E_TMP/two")
e2e_wait_for "$E2E_WAIT" "the second call" eval '[ "$(call_count)" -ge 2 ]'
sleep 0.3
[ "$(call_count)" -eq 2 ] || fail "$(call_count) calls for two starts: $(cat "$calls")"
first_name=$(call_field 1 'c["name"]')
second_name=$(call_field 2 'c["name"]')
[[ $first_name =~ ^app-vantrel-launchprobe-[0-9a-f]{8}\.scope$ ]] || fail "first unit name $first_name"
[[ $second_name =~ ^app-vantrel-launch\\x2dprobe-[0-9a-f]{8}\.scope$ ]] \
    || fail "second unit name $second_name (the program is launch-probe)"
for n in 1 2; do
    [ "$(call_field $n 'c["slice"]')" = app.slice ] || fail "call $n: slice $(call_field $n 'c["slice"]')"
    [ "$(call_field $n 'c["mode"]')" = fail ] || fail "call $n: mode $(call_field $n 'c["mode"]')"
    [ "$(call_field $n 'c["aux"]')" = 0 ] || fail "call $n: auxiliary units"
done
[ "$(call_field 1 'c["pids"]')" = "[$first_pid]" ] || fail "first call's PIDs $(call_field 1 'c["pids"]'), started $first_pid"
[ "$(call_field 2 'c["pids"]')" = "[$second_pid]" ] || fail "second call's PIDs $(call_field 2 'c["pids"]'), started $second_pid"
for n in 1 2; do
    [ "$(call_field $n 'c["running"]')" = "['vantrel-exec']" ] \
        || fail "call $n: the process ran $(call_field $n 'c["running"]') when its scope was asked"
done
pass "$first_name with [$first_pid], $second_name with [$second_pid], both in app.slice, each asked before its exec"

check "a second click on the same slot gets a scope of another name"
click_and_record 1 "$E2E_TMP/one"
e2e_wait_for "$E2E_WAIT" "the third call" eval '[ "$(call_count)" -ge 3 ]'
third_name=$(call_field 3 'c["name"]')
[[ $third_name =~ ^app-vantrel-launchprobe-[0-9a-f]{8}\.scope$ ]] && [ "$third_name" != "$first_name" ] \
    || fail "third unit name $third_name after $first_name"
pass "$third_name"

check "a manager that refuses the scope: the program starts all the same and nothing shows"
stop_standin
start_standin refuse
click_and_record 1 "$E2E_TMP/one"
e2e_wait_for "$E2E_WAIT" "the refused call" eval '[ "$(call_count)" -ge 4 ]'
[ "$(call_field 4 'c["answer"]')" = refuse ] || fail "the fourth call was not the refused one"
sleep 0.3
e2e_running || fail "the program ended"
only_main_window
[ ! -s "$E2E_TMP/vantrel.out" ] || fail "the program printed: $(cat "$E2E_TMP/vantrel.out")"
pass "pid $(probe_pid "$E2E_TMP/one") started; refused, no box, nothing printed"

check "a manager that never ends the job: the program starts at the wait's limit"
stop_standin
start_standin silent
click_and_record 1 "$E2E_TMP/one"
e2e_wait_for "$E2E_WAIT" "the fifth call" eval '[ "$(call_count)" -ge 5 ]'
[ "$(call_field 5 'c["running"]')" = "['vantrel-exec']" ] || fail "not held when asked"
pass "pid $(probe_pid "$E2E_TMP/one") started"

check "with vantrel.launch's logging on: an accepted scope is waited for to its job's end, a refusal told"
stop_standin
start_standin accept
kill "$E2E_PID"
wait "$E2E_PID" 2>/dev/null || true
QT_LOGGING_RULES="vantrel.launch.info=true" e2e_start_program
e2e_wait_window
click_and_record 1 "$E2E_TMP/one"
e2e_wait_for "$E2E_WAIT" "the sixth call" eval '[ "$(call_count)" -ge 6 ]'
sleep 0.4
! grep -q '^vantrel.launch' "$E2E_TMP/vantrel.out" || fail "$(cat "$E2E_TMP/vantrel.out")"
stop_standin
start_standin refuse
click_and_record 1 "$E2E_TMP/one"
e2e_wait_for "$E2E_WAIT" "the logged refusal" \
    grep -q '^vantrel.launch: No scope for .*launchprobe: the manager refused it' "$E2E_TMP/vantrel.out"
pass "$(grep -m 1 '^vantrel.launch: No scope' "$E2E_TMP/vantrel.out")"
