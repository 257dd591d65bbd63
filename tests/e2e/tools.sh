#!/usr/bin/env bash
# Runs before the end-to-end tests: finds Xvfb, xdotool, xclip, dbus-daemon, the accessibility
# bus launcher and pyatspi and, as root, installs what is missing once, so the tests themselves do
# not all install at the same time.
# Fails when a tool is missing and cannot be installed.
# Usage: tools.sh <vantrel executable> <source dir>
source "$(dirname "$0")/lib.sh"
[ $# -eq 2 ] || fail "usage: $0 <vantrel executable> <source dir>"
E2E_EXE=$1
E2E_SOURCE=$2
check "Xvfb, xdotool, xclip, dbus-daemon, at-spi-bus-launcher and pyatspi are there"
e2e_require_tools
pass "$(command -v Xvfb xdotool xclip dbus-daemon | tr '\n' ' ')"
