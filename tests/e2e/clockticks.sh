#!/usr/bin/env bash
# The caption clock keeps time in a real window. For 20 seconds a title watcher stamps every
# caption with the real time at which it appeared: each one shows the second that had just
# begun, and each shows the second after the one before, none twice and none left out.
# Usage: clockticks.sh <vantrel executable> <source dir> <titlewatch executable>
source "$(dirname "$0")/lib.sh"
[ $# -eq 3 ] || fail "usage: $0 <vantrel executable> <source dir> <titlewatch executable>"
e2e_init "$1" "$2"

# How late after its second began a caption may appear: a tick comes a few milliseconds after
# the second begins, and a busy machine (other tests run alongside) may hold it up a little.
LATE_US=150000
SECONDS_WATCHED=20

[ -x "$3" ] || fail "no titlewatch at $3"
"$3" -t >"$E2E_TMP/stamped" 2>&1 </dev/null &
E2E_WATCH_PID=$!
e2e_wait_for "$E2E_WAIT" "titlewatch to watch the display" grep -qx ready "$E2E_TMP/stamped"

e2e_write_list "One,/usr/bin/true"
e2e_start_program
e2e_wait_window

# The clock captions of the main window, each once, with the moment it first appeared:
# "<seconds>.<microseconds> <caption>" (the window's two name properties both report a change).
clock_captions()
{
    awk -v w="$E2E_WIN" '$2 == w && $3 == "title" {
                             text = substr($0, length($1) + length(w) + 9)
                             if (text != last && text ~ /^Vantrel    /) print $1 " " text
                             last = text
                         }' "$E2E_TMP/stamped"
}

# seconds_of_day CAPTION: the time of day the caption shows, in seconds (US English or C forms;
# the date alone means midnight); fails when the caption shows no time it can read.
seconds_of_day()
{
    local re='([0-9]{1,2}):([0-9]{2}):([0-9]{2})(.{1,3}(AM|PM))?      Week Number: [0-9]+$'
    if [[ $1 =~ $re ]]; then
        local hour=$((10#${BASH_REMATCH[1]}))
        case ${BASH_REMATCH[5]} in
            AM) hour=$((hour % 12)) ;;
            PM) hour=$((hour % 12 + 12)) ;;
        esac
        echo $((hour * 3600 + 10#${BASH_REMATCH[2]} * 60 + 10#${BASH_REMATCH[3]}))
    elif [[ $1 =~ ^Vantrel\ {4}[^\ ]+\ {3}[^\ ]+(\ [^\ ]+\ [^\ ]+)?\ {6}Week ]]; then
        echo 0
    else
        return 1
    fi
}

check "for $SECONDS_WATCHED s every caption shows the second that had just begun ($E2E_LOCALE)"
e2e_wait_for $((SECONDS_WATCHED + 5)) "$((SECONDS_WATCHED + 1)) clock captions" \
    eval '[ "$(clock_captions | wc -l)" -ge '$((SECONDS_WATCHED + 1))' ]'
count=0 previous="" latest_us=0 late_total_us=0
while read -r stamp caption; do
    seconds=${stamp%.*}
    micros=$((10#${stamp#*.}))
    shown=$(seconds_of_day "$caption") || fail "no time in the caption \"$caption\""
    printf -v real '%(%H %M %S)T' "$seconds"
    read -r hour minute second <<<"$real"
    real=$((10#$hour * 3600 + 10#$minute * 60 + 10#$second))
    [ "$shown" -eq "$real" ] \
        || fail "\"$caption\" appeared at $(printf '%(%T)T' "$seconds").${stamp#*.}"
    [ "$micros" -lt "$LATE_US" ] \
        || fail "\"$caption\" appeared $((micros / 1000)) ms after its second began"
    if [ -n "$previous" ]; then
        [ $(((shown - previous + 86400) % 86400)) -eq 1 ] \
            || fail "\"$caption\" followed a caption of $((previous / 3600)):$((previous / 60 % 60)):$((previous % 60))"
    fi
    previous=$shown
    count=$((count + 1))
    late_total_us=$((late_total_us + micros))
    [ "$micros" -le "$latest_us" ] || latest_us=$micros
done < <(clock_captions | head -n $((SECONDS_WATCHED + 1)))
[ "$count" -eq $((SECONDS_WATCHED + 1)) ] || fail "read $count captions"
pass "$count captions one second apart, each $((late_total_us / count / 1000)) ms on average" \
    "and at most $((latest_us / 1000)) ms after its second began"

check "the program still runs"
e2e_running || fail "the program ended"
pass "running"
