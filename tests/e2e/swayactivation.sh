#!/usr/bin/env bash
# Activation tokens under headless sway, which speaks xdg-activation-v1. Vantrel is started with
# a startup id and a token of its own start, both spent by then: a program it starts on a key
# press gets a fresh token from the compositor, asked for with the serial of that key's event,
# and neither of those. A second start of Vantrel
# from the same folder, started from the first one's slot with a token of its own, brings the
# first window forward with that token while another window has the focus.
# Usage: swayactivation.sh <vantrel executable> <launchprobe executable>
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
[ $# -eq 2 ] || fail "usage: $0 <vantrel executable> <launchprobe executable>"
wl_init "$1" sway swaymsg wtype
cp "$2" "$E2E_TMP/launchprobe"
[ "$(id -u)" -ne 0 ] || chown 65534:65534 "$E2E_TMP/launchprobe"
record=$E2E_TMP/home/record
# Slot 2 starts Vantrel again from its own folder once the test has put the focus elsewhere,
# and keeps the token that start was given.
second=$E2E_TMP/second-start
wl_as sh -c 'cat >"$0"; chmod +x "$0"' "$second" <<SCRIPT
#!/bin/sh
while [ ! -e "$E2E_TMP/home/focus-moved" ]; do sleep 0.05; done
printf '%s\n' "\$XDG_ACTIVATION_TOKEN" >"$E2E_TMP/home/second-token"
exec "$E2E_TMP/program/vantrel" >"$E2E_TMP/home/second.out" 2>&1
SCRIPT
wl_as sh -c 'printf "Probe,%s %s\r\nAgain,%s\r\n" "$1" "$2" "$3" >"$0"' "$E2E_LIST" \
    "$E2E_TMP/launchprobe" "$record" "$second"
# A window asking with a valid token gets the focus, not only an urgency hint.
wl_start_sway "focus_on_window_activation focus"

# The first window's Wayland messages are written out, to see which token it activates with.
export DESKTOP_STARTUP_ID=spent-id_TIME1234 XDG_ACTIVATION_TOKEN=spent-token WAYLAND_DEBUG=1
wl_start_program
unset DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN WAYLAND_DEBUG
window_there() { swaymsg --raw --type get_tree | grep -q '"app_id": *"vantrel"'; }
e2e_wait_for "$E2E_WAIT" "the window of app id vantrel" window_there

# probe_env NAME: the value the probe was given for NAME, or "(unset)".
probe_env()
{
    grep -m 1 "^env:$1=" "$record" | sed "s/^env:$1=//" || true
    grep -q "^env:$1=" "$record" || echo "(unset)"
}

check "Space on slot 1 starts its program with a fresh token, not the spent one"
wl_as wtype -s 500 -k space || fail "wtype failed"
e2e_wait_for "$E2E_WAIT" "the probe's record" test -e "$record"
token=$(probe_env XDG_ACTIVATION_TOKEN)
[ "$token" != "(unset)" ] && [ -n "$token" ] || fail "the probe got no token"
[ "$token" != spent-token ] || fail "the probe got the token of Vantrel's own start"
[ "$(probe_env DESKTOP_STARTUP_ID)" = "(unset)" ] \
    || fail "the probe got DESKTOP_STARTUP_ID=$(probe_env DESKTOP_STARTUP_ID)"
pass "XDG_ACTIVATION_TOKEN=$token, no DESKTOP_STARTUP_ID"

check "the token is asked for the serial of the key event the start came from"
# wl_keyboard.key(serial, time, key, state): the release of Space is the click.
asked=$(grep -m 1 -n 'xdg_activation_token_v1@[0-9]*\.set_serial(' "$E2E_TMP/vantrel.out") \
    || fail "no token asked with a serial"
line=${asked%%:*}
serial=$(sed -n 's/.*set_serial(\([0-9]*\),.*/\1/p' <<<"$asked")
key_serial=$(head -n "$line" "$E2E_TMP/vantrel.out" | sed -n 's/.*wl_keyboard@[0-9]*\.key(\([0-9]*\),.*/\1/p' \
    | tail -n 1)
[ -n "$serial" ] && [ "$serial" = "$key_serial" ] \
    || fail "set_serial($serial), the last key event before it had serial $key_serial"
pass "set_serial($serial), the serial of the key's release"

check "a second press gets another token"
wl_as rm "$record"
wl_as wtype -s 200 -k space || fail "wtype failed"
e2e_wait_for "$E2E_WAIT" "the probe's second record" test -e "$record"
second=$(probe_env XDG_ACTIVATION_TOKEN)
[ "$second" != "(unset)" ] && [ "$second" != "$token" ] && [ "$second" != spent-token ] \
    || fail "the second start got \"$second\" after \"$token\""
pass "XDG_ACTIVATION_TOKEN=$second"

# focused_pid: the process id of the window that has the focus, from sway's tree.
focused_pid()
{
    swaymsg --raw --type get_tree | /usr/bin/python3 -c 'import json, sys
def walk(node):
    if node.get("focused") and node.get("pid"):
        print(node["pid"])
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}

check "a second start from the same folder brings the first window forward with its own token"
first_pid=$E2E_PID
other=$E2E_TMP/other
wl_as mkdir "$other"
wl_as cp "$E2E_TMP/program/vantrel" "$other/vantrel"
wl_as sh -c 'printf "Else,/bin/true\r\n" >"$0"' "$other/vantrel.ini"
# Tab to slot 2, then Space: its script waits for the focus to move.
wl_as wtype -s 200 -k tab -k space || fail "wtype failed"
(cd "$E2E_TMP/cwd" && exec "${WL_AS[@]}" "$other/vantrel" </dev/null >"$E2E_TMP/other.out" 2>&1) &
other_pid=$!
WL_PIDS="$WL_PIDS $other_pid"
e2e_wait_for "$E2E_WAIT" "the other folder's window to take the focus" \
    eval '[ "$(focused_pid)" = "$other_pid" ]'
wl_as touch "$E2E_TMP/home/focus-moved"
e2e_wait_for "$E2E_WAIT" "the second start's token" test -s "$E2E_TMP/home/second-token"
token=$(cat "$E2E_TMP/home/second-token")
[ -n "$token" ] && [ "$token" != spent-token ] || fail "the second start was given \"$token\""
e2e_wait_for "$E2E_WAIT" "the focus back on the first window" \
    eval '[ "$(focused_pid)" = "$first_pid" ]'
grep -q "xdg_activation_v1@[0-9]*\.activate(\"$token\", wl_surface@" "$E2E_TMP/vantrel.out" \
    || fail "the first window did not ask for activation with $token"
kill -0 "$first_pid" 2>/dev/null || fail "the first Vantrel ended"
pass "the second start's token $token activated the first window, which has the focus"
