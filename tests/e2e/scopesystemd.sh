#!/usr/bin/env bash
# The scope with a real systemd user manager, for a program that forks at once: Vantrel runs as a
# unit of the manager, a click starts a wrapper script that starts a helper in the background
# and then execs its main program; both end up in the program's own scope, and stopping the
# unit Vantrel runs in ends neither. The manager runs in a private mount namespace of its own,
# with a cgroup2 hierarchy beside the machine's (see DESKTOPS.md); that needs root, so the test
# is skipped without it.
# Usage: scopesystemd.sh <vantrel executable> <source dir>
if [ "${1:-}" != --inside ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: a user manager in a mount namespace of its own needs root"
        exit 77
    fi
    exec unshare -m --propagation private bash "$0" --inside "$@"
fi
shift
source "$(dirname "$0")/lib.sh"
[ $# -eq 2 ] || fail "usage: $0 <vantrel executable> <source dir>"
E2E_BUDGET=50
e2e_init "$1" "$2"

# A cgroup of the test's own in the cgroup2 hierarchy, which outlives the namespace: removed by
# the clean-up once the manager and all it ran have ended.
group=""
manager_pid=""
scope_cleanup()
{
    local status=$?
    set +e
    for file in "$E2E_TMP"/*.pid; do
        [ -e "$file" ] && kill "$(cat "$file")" 2>/dev/null
    done
    if [ -n "$manager_pid" ]; then
        kill "$manager_pid" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$manager_pid" 2>/dev/null || break; sleep 0.1; done
    fi
    if [ -n "$group" ] && [ -d "$group" ]; then
        echo $$ >/sys/fs/cgroup/cgroup.procs 2>/dev/null
        find "$group" -depth -type d -exec rmdir {} + 2>/dev/null
    fi
    (exit "$status")
    e2e_cleanup
}
trap scope_cleanup EXIT

mount -t tmpfs tmpfs /sys/fs/cgroup || fail "no tmpfs on /sys/fs/cgroup"
mount -t cgroup2 none /sys/fs/cgroup || fail "no cgroup2 hierarchy"
group=/sys/fs/cgroup/vantrel-e2e-$$
mkdir "$group" && echo $$ >"$group/cgroup.procs" || fail "no cgroup of the test's own"
mount -t tmpfs tmpfs /run && mkdir -p /run/systemd/system || fail "no /run of the test's own"

# The session bus is the manager's own, not the one e2e_init started.
kill "$E2E_DBUS_PID" && E2E_DBUS_PID=""
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
/lib/systemd/systemd --user </dev/null >"$E2E_TMP/manager.log" 2>&1 &
manager_pid=$!
manager_running()
{
    kill -0 "$manager_pid" 2>/dev/null || fail "systemd --user ended: $(cat "$E2E_TMP/manager.log")"
    [ "$(systemctl --user is-system-running 2>/dev/null)" = running ]
}
e2e_wait_for "$E2E_WAIT" "the user manager" manager_running
# As in a session: the bus (started by its first client) and the manager's name on it.
manager_on_bus()
{
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetNameOwner string:org.freedesktop.systemd1 >/dev/null 2>&1
}
e2e_wait_for "$E2E_WAIT" "the manager on the session bus" manager_on_bus

# The wrapper: a helper in the background at once, then the main program in its place.
cat >"$E2E_TMP/wrapper" <<SCRIPT
#!/bin/sh
sleep 300 &
echo \$! >"$E2E_TMP/helper.pid"
echo \$\$ >"$E2E_TMP/main.pid"
exec sleep 301
SCRIPT
chmod +x "$E2E_TMP/wrapper"
e2e_write_list "Wrapper,$E2E_TMP/wrapper"

unit=vantrel-under-test
mkdir -p "$E2E_TMP/cwd"
systemd-run --user --unit="$unit" --working-directory="$E2E_TMP/cwd" \
    -p StandardOutput="file:$E2E_TMP/vantrel.out" -p StandardError="file:$E2E_TMP/vantrel.out" \
    -E DISPLAY="$DISPLAY" -E HOME="$HOME" -E XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
    -E DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" -E QT_QPA_PLATFORM=xcb \
    -E LANG="$LANG" -E LC_ALL="$LC_ALL" -E PATH="$PATH" -E XDG_CONFIG_HOME="$XDG_CONFIG_HOME" \
    -E XDG_DATA_HOME="$XDG_DATA_HOME" -E XDG_CACHE_HOME="$XDG_CACHE_HOME" \
    -E QT_LOGGING_RULES=vantrel.launch.info=true \
    "$E2E_DIR/vantrel" >/dev/null 2>"$E2E_TMP/run.err" || fail "systemd-run: $(cat "$E2E_TMP/run.err")"
E2E_STARTED=$(e2e_now)
main_pid() { systemctl --user show -p MainPID --value "$unit" 2>/dev/null || echo 0; }
e2e_wait_for "$E2E_WAIT" "Vantrel's unit to run" eval '[ "$(main_pid)" -gt 0 ]'
E2E_PID=$(main_pid)
e2e_wait_window

cgroup_of() { sed -n 's/^0:://p' "/proc/$1/cgroup" 2>/dev/null; }

check "Vantrel runs in its own unit"
[[ $(cgroup_of "$E2E_PID") == */app.slice/$unit.service ]] || fail "Vantrel in $(cgroup_of "$E2E_PID")"
pass "$(cgroup_of "$E2E_PID")"

check "a click starts the wrapper: its helper and its main program both in the program's scope"
e2e_click_slot 1
e2e_wait_for "$E2E_WAIT" "the wrapper's two processes" \
    eval '[ -s "$E2E_TMP/helper.pid" ] && [ -s "$E2E_TMP/main.pid" ]'
helper=$(cat "$E2E_TMP/helper.pid")
main=$(cat "$E2E_TMP/main.pid")
e2e_wait_for "$E2E_WAIT" "the main program's exec" eval '[ "$(cat /proc/$main/comm)" = sleep ]'
for pid in "$helper" "$main"; do
    [[ $(cgroup_of "$pid") == */app.slice/app-vantrel-wrapper-*.scope ]] \
        || fail "process $pid in $(cgroup_of "$pid"); the log: $(cat "$E2E_TMP/vantrel.out")"
done
[ "$(cgroup_of "$helper")" = "$(cgroup_of "$main")" ] || fail "two scopes"
pass "helper $helper and main $main in $(cgroup_of "$main")"

check "stopping the unit Vantrel runs in ends neither"
systemctl --user stop "$unit" || fail "the unit did not stop"
e2e_wait_for "$E2E_WAIT" "Vantrel to end" eval '! kill -0 "$E2E_PID" 2>/dev/null'
E2E_PID=""
kill -0 "$helper" 2>/dev/null || fail "the helper ended with Vantrel's unit"
kill -0 "$main" 2>/dev/null || fail "the main program ended with Vantrel's unit"
! grep -q '^vantrel.launch: No scope' "$E2E_TMP/vantrel.out" \
    || fail "$(grep '^vantrel.launch' "$E2E_TMP/vantrel.out")"
pass "both still run in $(cgroup_of "$main")"
