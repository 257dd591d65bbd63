#!/usr/bin/env bash
# A compositor without xdg-activation-v1 (headless weston): a start gets no token and starts
# all the same; the token the starting program was itself started with is not handed on.
# Usage: westonactivation.sh <launchfromwindow executable> <launchprobe executable>
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
[ $# -eq 2 ] || fail "usage: $0 <launchfromwindow executable> <launchprobe executable>"
wl_init "$1" weston
cp "$2" "$E2E_TMP/launchprobe"
[ "$(id -u)" -ne 0 ] || chown 65534:65534 "$E2E_TMP/launchprobe"
record=$E2E_TMP/home/record
wl_as sh -c 'printf "[core]\nidle-time=0\n[shell]\npanel-position=none\n" >"$0"' "$E2E_TMP/weston.ini"
wl_background "$E2E_TMP/compositor.log" weston --config="$E2E_TMP/weston.ini" \
    --backend=headless-backend.so --use-pixman --socket=vantrel-weston --width=640 --height=480
WL_COMPOSITOR_PID=$WL_LAST_PID
wl_wait_socket vantrel-weston

# The start, with the Wayland messages of the starting program written out.
status=0
XDG_ACTIVATION_TOKEN=spent-token DESKTOP_STARTUP_ID=spent-id_TIME1 WAYLAND_DEBUG=1 \
    wl_as "$E2E_EXE" "$record" "$E2E_TMP/launchprobe $record" >"$E2E_TMP/launch.out" 2>&1 || status=$?

check "weston offers no xdg-activation-v1"
grep -q 'wl_registry@[0-9]*\.global(.*"xdg_wm_base"' "$E2E_TMP/launch.out" \
    || fail "the registry shows no xdg_wm_base: the globals were not listed"
! grep -q '"xdg_activation_v1"' "$E2E_TMP/launch.out" || fail "weston offers xdg_activation_v1"
pass "no xdg_activation_v1 among the globals"

check "a start gets no token, and not the spent one of the starting program"
[ "$status" -eq 0 ] || fail "status $status: $(grep -v '^\[' "$E2E_TMP/launch.out")"
grep -q '^env:' "$record" || fail "the record holds no environment"
! grep -q '^env:XDG_ACTIVATION_TOKEN=' "$record" \
    || fail "the probe got $(grep '^env:XDG_ACTIVATION_TOKEN=' "$record")"
! grep -q '^env:DESKTOP_STARTUP_ID=' "$record" \
    || fail "the probe got $(grep '^env:DESKTOP_STARTUP_ID=' "$record")"
pass "started, no XDG_ACTIVATION_TOKEN, no DESKTOP_STARTUP_ID"
