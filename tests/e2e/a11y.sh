# Reading what the window shows through its accessibility interface (AT-SPI), for the tests that
# check captions: sourced after lib.sh, e2e_start_a11y after e2e_init.

# Starts the accessibility bus on the test's own D-Bus session and has Qt serve it.
e2e_start_a11y()
{
    local launcher=/usr/libexec/at-spi-bus-launcher
    [ -x "$launcher" ] || fail "no $launcher (install at-spi2-core with: bash scripts/setup)"
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null \
        || fail "no pyatspi for /usr/bin/python3 (install python3-pyatspi with: bash scripts/setup)"
    "$launcher" --launch-immediately </dev/null >"$E2E_TMP/a11y.log" 2>&1 &
    E2E_A11Y_PID=$!
    trap e2e_a11y_cleanup EXIT
    e2e_a11y_ready()
    {
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress >/dev/null 2>&1
    }
    e2e_wait_for "$E2E_WAIT" "the accessibility bus" e2e_a11y_ready
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# e2e_captions [PID]: the ten launch-button captions of the program's window, one a line.
e2e_captions()
{
    timeout 10 /usr/bin/python3 "$E2E_SOURCE/tests/e2e/captions.py" "${1:-$E2E_PID}" 2>/dev/null
}

# e2e_captions_are TITLE...: the first captions are these titles and the rest are empty.
e2e_captions_are()
{
    local want
    want=$(printf '%s\n' "$@"; for ((i = $#; i < 10; i++)); do echo; done)
    [ "$(e2e_captions)" = "$(printf '%s' "$want")" ]
}

# Stops the accessibility bus, then cleans up as lib.sh does; e2e_start_a11y sets it as the
# EXIT trap.
e2e_a11y_cleanup()
{
    local status=$?
    set +e
    if [ -n "${E2E_A11Y_PID:-}" ]; then
        kill "$E2E_A11Y_PID" 2>/dev/null
        wait "$E2E_A11Y_PID" 2>/dev/null
    fi
    (exit "$status")
    e2e_cleanup
}
