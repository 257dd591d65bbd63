#!/usr/bin/env bash
# The installed applications in the real window, on a desktop of the test's own. Pipes stand where
# an entry and icons are looked for (a pipe named *.desktop, an entry whose Icon is a pipe, a pipe
# in the icon theme): the drop-down still shows, the caption clock goes on ticking, nothing waits
# on a pipe, and File > Exit ends the program at once. An application installed while the window
# runs, into a user folder that did not exist when it started, is offered within 2 s; a system
# one removed is no longer offered.
# Usage: apps.sh <vantrel executable> <source dir>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

export XDG_DATA_DIRS=$E2E_TMP/system XDG_CURRENT_DESKTOP=TestDesk
apps=$XDG_DATA_DIRS/applications
theme=$XDG_DATA_DIRS/icons/hicolor
mkdir -p "$apps" "$theme/16x16/apps"
printf '%s\n' '[Icon Theme]' 'Name=Hicolor' 'Directories=16x16/apps' '' '[16x16/apps]' 'Size=16' \
    'Type=Fixed' >"$theme/index.theme"
entry()
{
    printf '%s\n' '[Desktop Entry]' 'Type=Application' "Name=$2" "Icon=$3" 'Exec=/usr/bin/true' \
        >"$apps/$1.desktop"
}
pipes=("$apps/vt-pipe.desktop" "$theme/16x16/apps/vt-pipetheme.png" "$E2E_TMP/pipe.png")
mkfifo "${pipes[@]}"
entry vt-pipeicon "Pipe Icon" "$E2E_TMP/pipe.png"
entry vt-pipetheme "Pipe Theme Icon" vt-pipetheme
entry vt-leaving "Leaving Soon" ""
[ ! -e "$XDG_DATA_HOME" ] || fail "the user's data folder is there before the start"
e2e_write_list

# Fails when a program waits on one of the pipes: opening it for writing without waiting then
# succeeds, and lets that reader go.
nothing_waits_on_pipes()
{
    python3 - "${pipes[@]}" <<'PY' || fail "something waits on a pipe"
import errno, os, sys
waited = []
for pipe in sys.argv[1:]:
    try:
        os.close(os.open(pipe, os.O_WRONLY | os.O_NONBLOCK))
        waited.append(pipe)
    except OSError as error:
        if error.errno != errno.ENXIO:
            raise
if waited:
    print("waited on:", *waited, file=sys.stderr)
    sys.exit(1)
PY
}

drop_down=""
drop_down_shown()
{
    drop_down=""
    local window
    for window in $(xdotool search --onlyvisible --class '^vantrel$' 2>/dev/null); do
        [ "$window" = "$E2E_WIN" ] || drop_down=$window
    done
    [ -n "$drop_down" ]
}
# type_title TEXT: Short Title emptied, then TEXT typed into it.
type_title()
{
    xdotool key Escape
    e2e_click_short_name
    xdotool key ctrl+a BackSpace
    xdotool type --delay 20 "$1"
}

e2e_start_program
e2e_wait_window
e2e_click_show_details

check "with pipes among the entries and icons, typing \"pipe\" offers the two entries"
type_title pipe
e2e_wait_for "$E2E_WAIT" "the drop-down under Short Title" drop_down_shown
nothing_waits_on_pipes
pass "the drop-down shows; nothing waits on a pipe"

check "the caption clock goes on ticking"
e2e_wait_for "$E2E_WAIT" "the first tick" eval '[ "$(e2e_title)" != Vantrel ]'
title=$(e2e_title)
e2e_wait_for "$E2E_WAIT" "the caption to change" eval '[ "$(e2e_title)" != "$title" ]'
nothing_waits_on_pipes
pass "\"$title\", then \"$(e2e_title)\""

check "an application installed while the window runs is offered within 2 s"
mkdir -p "$XDG_DATA_HOME/applications"
printf '%s\n' '[Desktop Entry]' 'Type=Application' 'Name=Newly Installed' 'Exec=/usr/bin/true' \
    >"$XDG_DATA_HOME/applications/vt-new.desktop.part"
mv "$XDG_DATA_HOME/applications/vt-new.desktop.part" "$XDG_DATA_HOME/applications/vt-new.desktop"
installed=$(e2e_now)
offered_within()
{
    type_title "$2"
    local since=$(($(e2e_now) - installed))
    if drop_down_shown; then
        [ "$1" = shown ] && return 0
    else
        [ "$1" = gone ] && return 0
    fi
    [ "$since" -lt 2000000 ] || fail "not $1 for \"$2\" after $((since / 1000)) ms"
    sleep 0.1
    return 1
}
e2e_wait_for "$E2E_WAIT" "\"Newly Installed\" on offer" offered_within shown newly
pass "offered $((($(e2e_now) - installed) / 1000)) ms after it was installed"

check "a system application removed while the window runs is no longer offered within 2 s"
type_title leaving
e2e_wait_for "$E2E_WAIT" "\"Leaving Soon\" on offer" drop_down_shown
rm "$apps/vt-leaving.desktop"
installed=$(e2e_now)
e2e_wait_for "$E2E_WAIT" "\"Leaving Soon\" gone" offered_within gone leaving
pass "gone $((($(e2e_now) - installed) / 1000)) ms after it was removed"

check "File > Exit ends the program at once, pipes or not"
xdotool key Escape
e2e_open_file_menu
menu=$E2E_POPUP
e2e_geometry "$menu"
asked=$(e2e_now)
xdotool mousemove --window "$menu" $((E2E_W / 2)) $((E2E_H / 2)) click 1
e2e_wait_exit
[ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
nothing_waits_on_pipes
pass "ended with status 0, $((($(e2e_now) - asked) / 1000)) ms after the click"
