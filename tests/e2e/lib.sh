# Shared steps of the end-to-end tests, sourced by each test script:
#   source lib.sh; e2e_init <built vantrel> <source dir>; e2e_write_list ...; e2e_start_program
# Each test gets its own X server (Xvfb picks a free display itself with -displayfd, so tests
# running in parallel never share one), its own D-Bus session, and a temporary program folder
# holding a copy of the built program and its vantrel-exec (the executable links the project
# libraries statically, so a copy runs; the module it loads on Wayland alone is copied by
# wayland.sh). Everything is
# stopped and removed by the EXIT trap.
#
# Where the tests click. There is no window manager, so the window that xdotool finds is the
# program's own top-level window: no frame and no caption bar, its top left corner is the top
# left corner of the menu bar. The program places every control at pixels(twips) =
# round(twips * dpi / 1440 * scale) in the area below the menu bar, and makes the window exactly
# that area (7290 twips wide, outer height less 660 twips high) plus the menu bar. The scale is
# the layout's growth for the fonts it is given, a number of sixteenths from 16 up, which
# e2e_wait_window finds from the window's width (E2E_LAYOUT). The X server has no Xft.dpi
# resource and the Qt scaling variables are cleared, so Qt's logical resolution is 96 DPI,
# 15 twips a pixel at a scale of 1. The menu bar's height is the window's height less pixels(2705 - 660) while the
# window is collapsed, as it is when it first maps; the editor test checks it again against the
# expanded height and against where the File menu opens (its popup starts at the menu bar's
# lower edge). A control is clicked at the centre of its pixel rectangle, moved down by the menu
# bar's height, relative to the window (xdotool mousemove --window), so the window's place on
# the screen does not matter.
#
# Every wait polls with a timeout, and all waits of a script end by one overall deadline that
# lies well inside CTest's TIMEOUT, so the EXIT trap always gets to clean up.

set -euo pipefail

E2E_DPI=96
E2E_LAYOUT=16    # the layout's scale in sixteenths, found from the window's width
E2E_POLL=0.05
E2E_WAIT=15      # seconds, the longest any one wait may take
E2E_BUDGET=45    # seconds for the whole script
E2E_ATSPI_LAUNCHER=/usr/libexec/at-spi-bus-launcher

# Printing ---------------------------------------------------------------------------------------

check() { printf 'CHECK %s\n' "$*"; }
pass() { printf '  ok: %s\n' "$*"; }
fail()
{
    printf 'FAIL: %s\n' "$*" >&2
    if [ -n "${E2E_TMP:-}" ] && [ -s "$E2E_TMP/vantrel.out" ]; then
        printf -- '--- program output ---\n' >&2
        cat "$E2E_TMP/vantrel.out" >&2
    fi
    exit 1
}

# Waiting ----------------------------------------------------------------------------------------

# Microseconds since the epoch.
e2e_now() { local t=${EPOCHREALTIME/./}; echo "$t"; }

# e2e_wait_for SECONDS DESCRIPTION COMMAND...: runs COMMAND every E2E_POLL seconds until it
# succeeds; fails the test with DESCRIPTION when SECONDS (or the script's budget) run out.
e2e_wait_for()
{
    local seconds=$1 what=$2
    shift 2
    local until=$(($(e2e_now) + seconds * 1000000))
    [ "$until" -le "$E2E_DEADLINE" ] || until=$E2E_DEADLINE
    while ! "$@"; do
        [ "$(e2e_now)" -lt "$until" ] || fail "timed out waiting for $what"
        sleep "$E2E_POLL"
    done
}

# Tools ------------------------------------------------------------------------------------------

e2e_missing_tools()
{
    local tool
    for tool in Xvfb xdotool xclip dbus-daemon; do
        command -v "$tool" >/dev/null 2>&1 || printf '%s ' "$tool"
    done
    # What the screen-reader tests use: the accessibility bus and Debian's Python bindings.
    [ -x "$E2E_ATSPI_LAUNCHER" ] || printf 'at-spi-bus-launcher '
    /usr/bin/python3 -c 'import pyatspi' >/dev/null 2>&1 || printf 'pyatspi '
}

# Finds the tools; as root, installs what is missing with the project's setup script (one
# installation at a time, other tests wait on the lock); otherwise, or if that fails, the test
# fails: it never skips.
e2e_require_tools()
{
    local missing
    missing=$(e2e_missing_tools)
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        fail "missing: $missing(install them with: bash scripts/setup)"
    fi
    echo "installing the missing $missing with scripts/setup"
    flock "$(dirname "$E2E_EXE")/e2e-setup.lock" bash "$E2E_SOURCE/scripts/setup" </dev/null \
        || fail "scripts/setup could not install $missing"
    missing=$(e2e_missing_tools)
    [ -z "$missing" ] || fail "still missing after scripts/setup: $missing"
}

# Set-up and clean-up ----------------------------------------------------------------------------

e2e_cleanup()
{
    local status=$?
    set +e
    if [ -n "${E2E_PID:-}" ] && kill -0 "$E2E_PID" 2>/dev/null; then
        kill "$E2E_PID" 2>/dev/null
        for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$E2E_PID" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$E2E_PID" 2>/dev/null
        wait "$E2E_PID" 2>/dev/null
    fi
    [ -n "${E2E_OTHER_PID:-}" ] && kill -9 "$E2E_OTHER_PID" 2>/dev/null
    [ -n "${E2E_WATCH_PID:-}" ] && kill "$E2E_WATCH_PID" 2>/dev/null
    [ -n "${E2E_WM_PID:-}" ] && kill "$E2E_WM_PID" 2>/dev/null
    [ -n "${E2E_ATSPI_PID:-}" ] && kill "$E2E_ATSPI_PID" 2>/dev/null
    [ -n "${E2E_DBUS_PID:-}" ] && kill "$E2E_DBUS_PID" 2>/dev/null
    if [ -n "${E2E_XVFB_PID:-}" ]; then
        kill "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
    fi
    [ -n "${E2E_TMP:-}" ] && rm -rf "$E2E_TMP"
    exit "$status"
}

# e2e_init EXECUTABLE SOURCE_DIR: checks the tools, makes the temporary folders, starts the X
# server and the D-Bus session and sets the environment the program will run in.
e2e_init()
{
    [ $# -eq 2 ] || fail "usage: $0 <vantrel executable> <source dir>"
    E2E_EXE=$1
    E2E_SOURCE=$2
    [ -x "$E2E_EXE" ] || fail "no executable at $E2E_EXE"
    E2E_DEADLINE=$(($(e2e_now) + E2E_BUDGET * 1000000))
    E2E_PID=""
    E2E_DBUS_PID=""
    E2E_WATCH_PID=""
    E2E_OTHER_PID=""
    E2E_WM_PID=""
    E2E_ATSPI_PID=""
    E2E_XVFB_PID=""
    E2E_TMP=""
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM HUP

    e2e_require_tools
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-e2e.XXXXXX")
    mkdir -m 0700 "$E2E_TMP/home" "$E2E_TMP/runtime"
    E2E_DIR=$E2E_TMP/program
    mkdir "$E2E_DIR"
    cp "$E2E_EXE" "$E2E_DIR/vantrel"
    # The gate that holds a started program until its scope is there lives beside the program.
    cp "$(dirname "$E2E_EXE")/vantrel-exec" "$E2E_DIR/"
    E2E_LIST=$E2E_DIR/vantrel.ini
    E2E_SCRATCH=$E2E_DIR/temp

    e2e_set_environment
    e2e_start_xvfb
    e2e_start_dbus
}

e2e_set_environment()
{
    export HOME=$E2E_TMP/home
    export XDG_RUNTIME_DIR=$E2E_TMP/runtime
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
    export XDG_CACHE_HOME=$HOME/.cache
    export QT_QPA_PLATFORM=xcb
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI \
        QT_ENABLE_HIGHDPI_SCALING QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME LANGUAGE
    # The caption clock follows the locale; a US English one where the system has it.
    if locale -a 2>/dev/null | grep -ix 'en_US.utf-\?8' >/dev/null; then
        E2E_LOCALE=en_US.UTF-8
    else
        E2E_LOCALE=C.UTF-8
    fi
    export LANG=$E2E_LOCALE LC_ALL=$E2E_LOCALE
}

# The screen is 1280 by 1024 unless the test sets E2E_SCREEN (WxHxDEPTH) before e2e_init.
e2e_start_xvfb()
{
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1280x1024x24}" -dpi "$E2E_DPI" -nolisten tcp \
        -noreset \
        3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    e2e_xvfb_ready()
    {
        kill -0 "$E2E_XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
        grep -qx '[0-9][0-9]*' "$E2E_TMP/display"
    }
    e2e_wait_for "$E2E_WAIT" "Xvfb to report its display" e2e_xvfb_ready
    DISPLAY=:$(cat "$E2E_TMP/display")
    export DISPLAY
    echo "X server on display $DISPLAY"
}

# e2e_start_startupwatch STARTUPWATCH: hears, from now on, the startup messages, input times,
# activation requests and maps on the display (startupwatch.c) into $E2E_TMP/heard, whose path
# it sets as HEARD, once it listens.
e2e_start_startupwatch()
{
    HEARD=$E2E_TMP/heard
    "$1" >"$HEARD" 2>&1 </dev/null &
    E2E_WATCH_PID=$!
    e2e_wait_for "$E2E_WAIT" "startupwatch to listen" grep -qx ready "$HEARD"
}

# e2e_start_openbox: a window manager that frames windows, as a desktop's does; it is running
# once it has announced itself on the root window.
e2e_start_openbox()
{
    mkdir -p "$XDG_CONFIG_HOME"
    openbox --sm-disable </dev/null >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_WM_PID=$!
    e2e_wm_ready()
    {
        kill -0 "$E2E_WM_PID" 2>/dev/null || fail "openbox ended: $(cat "$E2E_TMP/openbox.log")"
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
    }
    e2e_wait_for "$E2E_WAIT" "openbox to manage the screen" e2e_wm_ready
}

# e2e_frame_extents: E2E_FRAME_L, _R, _T, _B, the frame the window manager draws around the main
# window, from _NET_FRAME_EXTENTS; fails while it has set none.
e2e_frame_extents()
{
    local extents
    extents=$(xprop -id "$E2E_WIN" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p')
    [ -n "$extents" ] || return 1
    IFS=', ' read -r E2E_FRAME_L E2E_FRAME_R E2E_FRAME_T E2E_FRAME_B <<<"$extents"
}

# Qt looks for a session bus at start; without one, libdbus would autolaunch a bus daemon tied to
# this display that outlives the test. A private bus keeps the test to itself.
e2e_start_dbus()
{
    dbus-daemon --session --fork --nosyslog --print-address=3 --print-pid=4 \
        3>"$E2E_TMP/dbus.address" 4>"$E2E_TMP/dbus.pid" </dev/null \
        || fail "dbus-daemon did not start"
    E2E_DBUS_PID=$(cat "$E2E_TMP/dbus.pid")
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$E2E_TMP/dbus.address")
}

# e2e_start_atspi: starts the accessibility bus on the test's own session bus, where the program
# and the test's screen-reader side (pyatspi) both find it, and has the program always serve it.
e2e_start_atspi()
{
    "$E2E_ATSPI_LAUNCHER" --launch-immediately </dev/null >"$E2E_TMP/atspi.log" 2>&1 &
    E2E_ATSPI_PID=$!
    e2e_atspi_ready()
    {
        kill -0 "$E2E_ATSPI_PID" 2>/dev/null \
            || fail "at-spi-bus-launcher ended: $(cat "$E2E_TMP/atspi.log")"
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null \
            | grep -q 'boolean true'
    }
    e2e_wait_for "$E2E_WAIT" "the accessibility bus" e2e_atspi_ready
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# The program ------------------------------------------------------------------------------------

# e2e_write_list LINE...: the list file with one entry a line, each ended by CR LF.
e2e_write_list()
{
    if [ $# -eq 0 ]; then
        : >"$E2E_LIST"
    else
        printf '%s\r\n' "$@" >"$E2E_LIST"
    fi
}

# Starts the program from its temporary folder, from a working folder that is not the program
# folder (the list lives beside the executable, wherever the program is started from).
e2e_start_program()
{
    mkdir -p "$E2E_TMP/cwd"
    (cd "$E2E_TMP/cwd" && exec "$E2E_DIR/vantrel" </dev/null >"$E2E_TMP/vantrel.out" 2>&1) &
    E2E_PID=$!
    E2E_STARTED=$(e2e_now)
}

e2e_running() { kill -0 "$E2E_PID" 2>/dev/null; }

# e2e_start_other_folder: a Vantrel of another program folder, which runs beside the test's own
# with a list of its own; waits for its window. Sets E2E_OTHER_PID and E2E_OTHER_WIN; the
# clean-up ends it unless the test has (and cleared E2E_OTHER_PID).
e2e_start_other_folder()
{
    local folder=$E2E_TMP/other
    mkdir "$folder"
    cp "$E2E_DIR/vantrel" "$folder/vantrel"
    printf 'Else,/usr/bin/true\r\n' >"$folder/vantrel.ini"
    "$folder/vantrel" </dev/null >"$E2E_TMP/other.out" 2>&1 &
    E2E_OTHER_PID=$!
    disown "$E2E_OTHER_PID" # ended by the script, not reported by the shell
    E2E_OTHER_WIN=""
    e2e_other_shown()
    {
        kill -0 "$E2E_OTHER_PID" 2>/dev/null || fail "the other folder's Vantrel ended"
        E2E_OTHER_WIN=$(e2e_find_visible --all --pid "$E2E_OTHER_PID" --class '^vantrel$')
        [ -n "$E2E_OTHER_WIN" ]
    }
    e2e_wait_for "$E2E_WAIT" "the other folder's window" e2e_other_shown
}

# e2e_watch_titles TITLEWATCH: records, from now on, every title each new window takes
# (titlewatch.c), so a test can tell which caption a window had when it first showed.
e2e_watch_titles()
{
    [ -x "$1" ] || fail "no titlewatch at $1"
    "$1" >"$E2E_TMP/titles" 2>&1 </dev/null &
    E2E_WATCH_PID=$!
    e2e_wait_for "$E2E_WAIT" "titlewatch to watch the display" grep -qx ready "$E2E_TMP/titles"
}

# e2e_title_at_map: the title the main window had when it first mapped (Qt creates the window
# with an empty title and names it before it maps it).
e2e_title_at_map()
{
    awk -v w="$E2E_WIN" '$1 == w && $2 == "title" { t = substr($0, length(w) + 8) }
                         $1 == w && $2 == "map" { print t; exit }' "$E2E_TMP/titles"
}

# e2e_titles_after_map: the titles the main window took after it first mapped, in order, each
# once in a row.
e2e_titles_after_map()
{
    awk -v w="$E2E_WIN" '$1 == w && $2 == "map" { mapped = 1 }
                         mapped && $1 == w && $2 == "title" { print substr($0, length(w) + 8) }' \
        "$E2E_TMP/titles" | uniq
}

# e2e_wait_titles COUNT: waits until titlewatch, which runs on its own, has seen the main window
# map and recorded at least COUNT titles after that.
e2e_wait_titles()
{
    e2e_wait_for "$E2E_WAIT" "titlewatch to see the window map" \
        grep -qx "$E2E_WIN map" "$E2E_TMP/titles"
    e2e_wait_for "$E2E_WAIT" "titlewatch to record $1 titles after the map" \
        eval '[ "$(e2e_titles_after_map | wc -l)" -ge '"$1"' ]'
}

# e2e_find_visible SEARCH-ARGS...: prints the first visible window that xdotool finds.
e2e_find_visible()
{
    xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1 || true
}

# Waits until the program shows a message box titled "Vantrel" and no main window beside it, as
# when start-up fails; sets E2E_BOX.
e2e_wait_failure_box()
{
    E2E_BOX=""
    e2e_box_shown()
    {
        e2e_running || fail "the program ended without a message box"
        E2E_BOX=$(e2e_find_visible --name '^Vantrel$')
        [ -n "$E2E_BOX" ]
    }
    e2e_wait_for "$E2E_WAIT" "the message box" e2e_box_shown
    local visible
    visible=$(xdotool search --onlyvisible --class '^vantrel$' 2>/dev/null | sort -u || true)
    [ "$visible" = "$E2E_BOX" ] || fail "besides the box, windows $visible show"
}

# e2e_window_box_shown: whether the running window shows a message box titled "Vantrel" beside
# itself; sets E2E_BOX to it, or to nothing.
e2e_window_box_shown()
{
    E2E_BOX=$(xdotool search --onlyvisible --pid "$E2E_PID" --name '^Vantrel$' 2>/dev/null \
        | grep -vx "$E2E_WIN" | head -n 1 || true)
    [ -n "$E2E_BOX" ]
}

# Clicks File in the main window's menu bar and waits for its menu; sets E2E_POPUP.
e2e_open_file_menu()
{
    xdotool mousemove --window "$E2E_WIN" 12 $((E2E_MENU_H / 2)) click 1
    E2E_POPUP=""
    e2e_popup_shown()
    {
        local window
        for window in $(xdotool search --onlyvisible --class '^vantrel$' 2>/dev/null); do
            [ "$window" = "$E2E_WIN" ] || { E2E_POPUP=$window; return 0; }
        done
        return 1
    }
    e2e_wait_for "$E2E_WAIT" "the File menu to open" e2e_popup_shown
}

# Waits until the main window maps; sets E2E_WIN and the window's geometry (E2E_X, E2E_Y, E2E_W,
# E2E_H) and E2E_MENU_H, the height of the menu bar.
e2e_wait_window()
{
    E2E_WIN=""
    e2e_window_mapped()
    {
        e2e_running || fail "the program ended before its window showed"
        E2E_WIN=$(e2e_find_visible --class '^vantrel$')
        [ -n "$E2E_WIN" ]
    }
    e2e_wait_for "$E2E_WAIT" "the window to show" e2e_window_mapped
    E2E_MAPPED_MS=$((($(e2e_now) - E2E_STARTED) / 1000))
    e2e_geometry
    e2e_find_layout "$E2E_W"
    E2E_MENU_H=$((E2E_H - $(e2e_px $((2705 - 660)))))
    [ "$E2E_MENU_H" -ge 10 ] && [ "$E2E_MENU_H" -le 80 ] \
        || fail "window height $E2E_H leaves an implausible menu bar of $E2E_MENU_H pixels"
    echo "window $E2E_WIN at $E2E_X,$E2E_Y, $E2E_W x $E2E_H pixels, menu bar $E2E_MENU_H pixels," \
        "layout at $E2E_LAYOUT/16, found $E2E_MAPPED_MS ms after the start"
}

# e2e_find_layout WIDTH: sets E2E_LAYOUT to the scale at which the window is WIDTH pixels wide,
# pixels(7290); fails where none gives that width, as a frame around the window would.
e2e_find_layout()
{
    for E2E_LAYOUT in $(seq 16 64) none; do
        [ "$E2E_LAYOUT" != none ] || fail "window is $1 pixels wide, not pixels(7290) at" \
            "$E2E_DPI DPI at any scale: click points would be off"
        [ "$1" -ne "$(e2e_px 7290)" ] || break
    done
}

# e2e_geometry [WINDOW]: E2E_X, E2E_Y, E2E_W, E2E_H of the window (the main one by default).
e2e_geometry()
{
    local key value
    while IFS='=' read -r key value; do
        case $key in
            X) E2E_X=$value ;;
            Y) E2E_Y=$value ;;
            WIDTH) E2E_W=$value ;;
            HEIGHT) E2E_H=$value ;;
        esac
    done < <(xdotool getwindowgeometry --shell "${1:-$E2E_WIN}")
}

# e2e_place WINDOW: E2E_PLACE_X, _Y, _W, _H, where a window's own area lies on the screen, as
# xwininfo tells it: under a window manager, xdotool adds a framed window's place in its frame once
# more.
e2e_place()
{
    local info
    info=$(xwininfo -id "$1")
    E2E_PLACE_X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    E2E_PLACE_Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    E2E_PLACE_W=$(sed -n 's/^ *Width: *//p' <<<"$info")
    E2E_PLACE_H=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

e2e_title() { xdotool getwindowname "${1:-$E2E_WIN}"; }

# e2e_px TWIPS: pixels at the layout's scale, rounded the way the program rounds them.
e2e_px() { echo $((($1 * E2E_DPI * E2E_LAYOUT * 2 + 23040) / 46080)); }

# e2e_click LEFT TOP WIDTH HEIGHT [CLICKS]: clicks the control at that place (twips, in the area
# below the menu bar) at its centre; CLICKS 2 makes a double-click.
e2e_click()
{
    local x=$(($(e2e_px "$1") + $(e2e_px "$3") / 2))
    local y=$((E2E_MENU_H + $(e2e_px "$2") + $(e2e_px "$4") / 2))
    xdotool mousemove --window "$E2E_WIN" "$x" "$y"
    if [ "${5:-1}" -eq 2 ]; then
        xdotool click --repeat 2 --delay 60 1
    else
        xdotool click 1
    fi
}

# e2e_click_slot N: the launch button of slot N (1..10).
e2e_click_slot()
{
    local lefts=(120 1560 3000 4440 5880) n=$1
    local top=120
    [ "$n" -le 5 ] || top=720
    e2e_click "${lefts[$(((n - 1) % 5))]}" "$top" 1215 495
}

e2e_click_show_details() { e2e_click 120 1440 1215 255; } # Command16; Command17 once expanded
e2e_click_short_name() { e2e_click 120 3960 1215 285; }   # TxtShortName
e2e_click_path() { e2e_click 1560 3960 5415 285; }        # TxtPath
e2e_click_add_it() { e2e_click 1560 4320 5415 375; }      # Command11
e2e_double_click_notice() { e2e_click 1560 1320 5535 495 2; } # Label1

# e2e_close_failure_box: presses Return in the box e2e_wait_failure_box found and waits for the
# program to end; sets E2E_STATUS.
e2e_close_failure_box()
{
    xdotool mousemove --window "$E2E_BOX" 1 1
    xdotool windowfocus "$E2E_BOX"
    xdotool key Return
    e2e_wait_exit
}

# e2e_wait_exit: waits for the program to end; sets E2E_STATUS to its exit status.
e2e_wait_exit()
{
    e2e_wait_for "$E2E_WAIT" "the program to end" eval '! e2e_running'
    E2E_STATUS=0
    wait "$E2E_PID" || E2E_STATUS=$?
    E2E_PID=""
}

# Files ------------------------------------------------------------------------------------------

# e2e_file_is PATH LINE...: the file holds exactly these lines, each ended by CR LF.
e2e_file_is()
{
    local path=$1
    shift
    [ -f "$path" ] || return 1
    if [ $# -eq 0 ]; then
        [ ! -s "$path" ]
    else
        cmp -s "$path" <(printf '%s\r\n' "$@")
    fi
}

# Shows a file's bytes for a failure message.
e2e_bytes() { od -c "$1" 2>&1 | head -n 20; }

# The caption clock ------------------------------------------------------------------------------

# e2e_caption_matches TITLE: the title is the caption clock's text for now or for a moment up to
# five seconds ago (the caption is rebuilt once a second, a loaded machine may be late, and a day
# may have ended in between):
# "Vantrel", four blanks, the day name, three blanks, the short date, a blank and the long time
# (no time at exactly midnight), six blanks, "Week Number: " and the week (weeks begin on
# Sunday, week 1 holds 1 January).
e2e_caption_matches()
{
    local title=$1 now stamp day date time week yday jan1 re nnbsp=$'\u202f'
    now=$(date +%s)
    for stamp in "$now" $((now - 1)) $((now - 2)) $((now - 3)) $((now - 4)) $((now - 5)); do
        day=$(LC_ALL=C date -d "@$stamp" +%a)
        yday=$(date -d "@$stamp" +%-j)
        jan1=$(date -d "$(date -d "@$stamp" +%Y)-01-01" +%w)
        week=$(((yday - 1 + jan1) / 7 + 1))
        if [ "$E2E_LOCALE" = en_US.UTF-8 ]; then
            date=$(date -d "@$stamp" +%-m/%-d/%y)
            time="[0-9]{1,2}:[0-9]{2}:[0-9]{2}( |${nnbsp})(AM|PM)"
        else
            date=$(LC_ALL=C date -d "@$stamp" '+%-d %b %Y')
            time="[0-9]{2}:[0-9]{2}:[0-9]{2}"
        fi
        re="^Vantrel    ${day}   ${date}( ${time})?      Week Number: ${week}\$"
        [[ $title =~ $re ]] && return 0
    done
    echo "  the caption \"$title\" does not match ${re}" >&2
    return 1
}
