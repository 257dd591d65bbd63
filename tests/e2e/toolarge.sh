#!/usr/bin/env bash
# A list file far larger than any list: a sparse "vantrel.ini" of 200 GB is refused before it is
# read. The program shows one message box titled "Vantrel" naming the file and the reason, and
# once the box is closed it ends with status 1, its memory small, the file as it was.
# Usage: toolarge.sh <vantrel executable> <source dir>
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

e2e_write_list "One,/usr/bin/true"
truncate -s 200GB "$E2E_LIST" || fail "this file system cannot hold a sparse file of 200 GB"

e2e_start_program

check "a message box titled \"Vantrel\" shows, and no main window"
e2e_wait_failure_box
box=$E2E_BOX
rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$E2E_PID/status")
[ "$rss" -lt 200000 ] || fail "the program holds $rss kB"
pass "box $box, $rss kB resident"

check "stderr names the list file and the reason"
grep -F "$E2E_LIST" "$E2E_TMP/vantrel.out" | grep -qF "larger than 64 MiB" \
    || fail "stderr: $(cat "$E2E_TMP/vantrel.out")"
pass "$(grep -F "$E2E_LIST" "$E2E_TMP/vantrel.out")"

check "Return closes the box and the program ends with status 1"
e2e_close_failure_box
[ "$E2E_STATUS" -eq 1 ] || fail "exit status $E2E_STATUS"
pass "exit status 1"

check "the list file is as it was and no scratch file was made"
[ "$(stat -c %s "$E2E_LIST")" = 200000000000 ] || fail "size now $(stat -c %s "$E2E_LIST")"
[ ! -e "$E2E_SCRATCH" ] || fail "a scratch file was made"
pass "200 GB, no scratch file"
