#!/usr/bin/env bash
# A program folder that can no longer be written, with an old line left in the scratch file
# "temp": each launch button still starts its own entry's command, never the old line's. Only
# the folder has lost its write permission; the list file and "temp" inside it can still be
# written, so the window starts, but no file can be removed or made there. Root, which file
# modes do not stop, runs the program as nobody.
# Usage: stalescratch.sh <vantrel executable> <source dir>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

markers=$E2E_TMP/markers
mkdir -m 0777 "$markers"
printf 'One,/usr/bin/touch %s\r\nTwo,/usr/bin/touch %s\r\n' "$markers/1" "$markers/2" >"$E2E_LIST"
printf 'Stale,/usr/bin/touch %s\r\n' "$markers/stale" >"$E2E_SCRATCH"
chmod 0666 "$E2E_LIST" "$E2E_SCRATCH"
cp "$E2E_SCRATCH" "$E2E_TMP/scratch-before"

run_as=()
if [ "$(id -u)" -eq 0 ]; then
    run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chmod 0755 "$E2E_TMP"
    chown 65534:65534 "$HOME" "$XDG_RUNTIME_DIR"
fi
chmod 0555 "$E2E_DIR"
# The clean-up must be able to empty the folder again, and still end with the script's status.
restore_folder_then_clean_up()
{
    local status=$?
    set +e
    chmod 0755 "$E2E_DIR" 2>/dev/null
    (exit "$status")
    e2e_cleanup
}
trap restore_folder_then_clean_up EXIT

check "the program folder cannot be written by the program"
if "${run_as[@]}" touch "$E2E_DIR/probe" 2>/dev/null; then
    rm -f "$E2E_DIR/probe"
    fail "a file could be made in $E2E_DIR"
fi
pass "no new file can be made there"

mkdir -p "$E2E_TMP/cwd"
(cd "$E2E_TMP/cwd" && exec "${run_as[@]}" "$E2E_DIR/vantrel" </dev/null >"$E2E_TMP/vantrel.out" 2>&1) &
E2E_PID=$!
E2E_STARTED=$(e2e_now)
e2e_wait_window

check "a click on slot 1 starts slot 1's command"
e2e_click_slot 1
e2e_wait_for "$E2E_WAIT" "the marker of slot 1" test -e "$markers/1"
if [ ${#run_as[@]} -gt 0 ]; then
    [ "$(stat -c %u "$markers/1")" = 65534 ] || fail "the command did not run as nobody"
fi
pass "marker 1 created"

check "a click on slot 2 starts slot 2's command"
e2e_click_slot 2
e2e_wait_for "$E2E_WAIT" "the marker of slot 2" test -e "$markers/2"
pass "marker 2 created"

check "the old line in the scratch file started nothing and was not written to"
[ ! -e "$markers/stale" ] || fail "the stale entry's command ran"
cmp -s "$E2E_SCRATCH" "$E2E_TMP/scratch-before" || fail "temp now: $(e2e_bytes "$E2E_SCRATCH")"
[ "$(ls -A "$E2E_DIR" | sort | tr '\n' ' ')" = "temp vantrel vantrel-exec vantrel.ini " ] \
    || fail "the program folder now holds: $(ls -A "$E2E_DIR")"
pass "no stale marker, temp unchanged, nothing new in the folder"

check "the program still runs"
e2e_running || fail "the program ended"
pass "running"
