# Shared steps of the Wayland end-to-end tests, sourced after lib.sh (whose printing and waiting
# they use):
#   source lib.sh; source wayland.sh; wl_init <built vantrel> <tools>...; (start a compositor);
#   wl_wait_socket <its socket>; wl_start_program
# Each test runs its own headless compositor on a socket of its own, in a temporary runtime
# folder (mode 0700), with a copy of the built program in a temporary program folder. sway
# refuses to run as root, so as root the compositor, the program and the tools all run as the
# unprivileged user 65534, who owns the temporary folder; otherwise they run as the caller.

wl_cleanup()
{
    local status=$? pid
    set +e
    for pid in ${WL_PIDS:-}; do kill "$pid" 2>/dev/null; done
    for pid in ${WL_PIDS:-}; do
        for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    [ -n "${E2E_TMP:-}" ] && rm -rf "$E2E_TMP"
    exit "$status"
}

# What runs a command as the test's user; the command is executed in its place, so the process
# id of a command started in the background is the command's own.
if [ "$(id -u)" -eq 0 ]; then
    WL_AS=(setpriv --reuid=65534 --regid=65534 --clear-groups --inh-caps=-all)
else
    WL_AS=()
fi

# wl_as COMMAND...: runs COMMAND as the test's user.
wl_as() { "${WL_AS[@]}" "$@"; }

# wl_background LOG COMMAND...: starts COMMAND as the test's user, in the background, with its
# output in LOG; its process id is added to those the clean-up stops and is left in WL_LAST_PID.
wl_background()
{
    local log=$1
    shift
    "${WL_AS[@]}" "$@" </dev/null >"$log" 2>&1 &
    WL_LAST_PID=$!
    WL_PIDS="${WL_PIDS:-} $WL_LAST_PID"
}

# wl_init EXECUTABLE TOOL...: the temporary folders and the environment; fails when one of the
# tools the test needs is missing.
wl_init()
{
    E2E_EXE=$1
    shift
    local tool missing=""
    for tool in setpriv "$@"; do
        command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
    done
    [ -z "$missing" ] || fail "missing:$missing (install them with: bash scripts/setup)"
    [ -x "$E2E_EXE" ] || fail "no executable at $E2E_EXE"
    E2E_DEADLINE=$(($(e2e_now) + E2E_BUDGET * 1000000))
    WL_PIDS=""
    E2E_TMP=""
    trap wl_cleanup EXIT
    trap 'exit 130' INT TERM HUP

    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-wl.XXXXXX")
    mkdir "$E2E_TMP/home" "$E2E_TMP/runtime" "$E2E_TMP/program" "$E2E_TMP/cwd"
    cp "$E2E_EXE" "$E2E_TMP/program/vantrel"
    # The activation tokens' module, which the program loads from beside itself on Wayland.
    cp "$(dirname "$E2E_EXE")/vantrel-wayland.so" "$E2E_TMP/program/"
    E2E_LIST=$E2E_TMP/program/vantrel.ini
    [ "$(id -u)" -ne 0 ] || chown -R 65534:65534 "$E2E_TMP"
    chmod 0700 "$E2E_TMP/runtime"

    unset DISPLAY WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI \
        QT_WAYLAND_DECORATION QT_WAYLAND_DISABLE_WINDOWDECORATION QT_STYLE_OVERRIDE \
        QT_QPA_PLATFORMTHEME
    export HOME=$E2E_TMP/home XDG_RUNTIME_DIR=$E2E_TMP/runtime
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
    export QT_QPA_PLATFORM=wayland
}

# wl_write_list LINE...: the list file, one entry a line, each ended by CR LF.
wl_write_list()
{
    wl_as sh -c 'printf "%s\r\n" "$@" >"$0"' "$E2E_LIST" "$@"
}

# wl_wait_socket NAME: waits until the compositor listens on XDG_RUNTIME_DIR/NAME.
wl_wait_socket()
{
    wl_socket_there()
    {
        kill -0 "$WL_COMPOSITOR_PID" 2>/dev/null \
            || fail "the compositor ended: $(tail -n 5 "$E2E_TMP/compositor.log")"
        [ -S "$XDG_RUNTIME_DIR/$1" ]
    }
    e2e_wait_for "$E2E_WAIT" "the compositor's socket $1" wl_socket_there "$1"
    export WAYLAND_DISPLAY=$1
}

# Starts the program from its temporary folder on the compositor's socket.
wl_start_program()
{
    (cd "$E2E_TMP/cwd" && exec "${WL_AS[@]}" "$E2E_TMP/program/vantrel" \
        </dev/null >"$E2E_TMP/vantrel.out" 2>&1) &
    E2E_PID=$!
    WL_PIDS="$WL_PIDS $E2E_PID"
}

# wl_start_sway [CONFIG-LINE...]: headless sway on a socket of its own, 1280 by 1024, floating
# windows without borders, and the lines given; sets SWAYSOCK and WAYLAND_DISPLAY once both
# sockets are there.
wl_start_sway()
{
    wl_as sh -c 'shift; printf "%s\n" "output HEADLESS-1 resolution 1280x1024" \
        "default_floating_border none" "$@" >"$0"' "$E2E_TMP/sway.conf" - "$@"
    export WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
    wl_background "$E2E_TMP/compositor.log" sway --config "$E2E_TMP/sway.conf"
    WL_COMPOSITOR_PID=$WL_LAST_PID
    wl_ipc_found()
    {
        SWAYSOCK=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'sway-ipc.*' -print -quit)
        [ -S "$SWAYSOCK" ]
    }
    e2e_wait_for "$E2E_WAIT" "sway's IPC socket" wl_ipc_found
    export SWAYSOCK
    wl_socket_named()
    {
        WL_SOCKET=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'wayland-*' -type s -printf '%f\n' -quit)
        [ -n "$WL_SOCKET" ]
    }
    e2e_wait_for "$E2E_WAIT" "sway's Wayland socket" wl_socket_named
    wl_wait_socket "$WL_SOCKET"
}

# wl_start_weston SOCKET: headless weston on that socket, 1024 by 768, with no panel, a plain
# background and no animations, so that everything on the screen but the background is the
# program's and a screenshot shows its pixels as drawn (--debug lets weston take screenshots).
wl_start_weston()
{
    wl_as sh -c 'cat >"$0"' "$E2E_TMP/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff204060
animation=none
startup-animation=none
focus-animation=none
INI
    wl_background "$E2E_TMP/compositor.log" weston --config="$E2E_TMP/weston.ini" \
        --backend=headless-backend.so --use-pixman --debug --socket="$1" --width=1024 --height=768
    WL_COMPOSITOR_PID=$WL_LAST_PID
    wl_wait_socket "$1"
}

# wl_screenshot NAME: a screenshot of weston's whole output as NAME.png (weston-screenshooter
# names its file after the second, so each one is taken in a folder of its own).
wl_screenshot()
{
    local folder=$E2E_TMP/shot-$1
    wl_as mkdir "$folder"
    (cd "$folder" && wl_as weston-screenshooter >/dev/null 2>&1) || return 1
    local taken=("$folder"/*.png)
    [ -f "${taken[0]}" ] && mv "${taken[0]}" "$E2E_TMP/$1.png"
}

# wl_wait_window_shot IMAGEDIFF: waits until a screenshot of weston's output shows a window.
wl_wait_window_shot()
{
    local shots=0
    wl_window_shown()
    {
        kill -0 "$E2E_PID" 2>/dev/null || fail "the program ended: $(cat "$E2E_TMP/vantrel.out")"
        shots=$((shots + 1))
        wl_screenshot "wait-$shots" || return 1
        [[ $("$1" "$E2E_TMP/wait-$shots.png" "$E2E_TMP/wait-$shots.png") == "window "[0-9]* ]]
    }
    e2e_wait_for "$E2E_WAIT" "the window on the screen" wl_window_shown "$1"
}
