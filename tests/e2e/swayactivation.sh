#!/usr/bin/env bash
# Activation tokens under headless sway, which speaks xdg-activation-v1. Vantrel is started with
# a startup id and a token of its own start, both spent by then: a program it starts on a key
# press gets a fresh token from the compositor and neither of those. A second start of Vantrel
# from the same folder brings the first window forward with the token of its own start.
# Usage: swayactivation.sh <vantrel executable> <launchprobe executable>
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
[ $# -eq 2 ] || fail "usage: $0 <vantrel executable> <launchprobe executable>"
wl_init "$1" sway swaymsg wtype
cp "$2" "$E2E_TMP/launchprobe"
[ "$(id -u)" -ne 0 ] || chown 65534:65534 "$E2E_TMP/launchprobe"
record=$E2E_TMP/home/record
wl_write_list "Probe,$E2E_TMP/launchprobe $record"
wl_start_sway

export DESKTOP_STARTUP_ID=spent-id_TIME1234 XDG_ACTIVATION_TOKEN=spent-token
wl_start_program
unset DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN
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

check "a second press gets another token"
wl_as rm "$record"
wl_as wtype -s 200 -k space || fail "wtype failed"
e2e_wait_for "$E2E_WAIT" "the probe's second record" test -e "$record"
second=$(probe_env XDG_ACTIVATION_TOKEN)
[ "$second" != "(unset)" ] && [ "$second" != "$token" ] && [ "$second" != spent-token ] \
    || fail "the second start got \"$second\" after \"$token\""
pass "XDG_ACTIVATION_TOKEN=$second"
