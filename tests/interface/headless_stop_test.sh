#!/usr/bin/env bash
# A stop signal while a headless run loops without waiting for a key: the run must still end
# through its own way out (status 130, the message, the screen dump, its files whole).
# usage: headless_stop_test.sh TOVEK SIGNAL   (SIGNAL as kill names it: TERM, INT, HUP)
set -u
tovek=$(realpath "$1")
signal=$2
work=$(mktemp -d)
cleanup() {
    [ -s "$work/pid" ] && [ ! -s "$work/status" ] && kill -KILL "$(cat "$work/pid")" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cp "$(dirname "$0")/lessons/looping.tvk" "$work"/
cd "$work" || exit 1
fail() {
    echo "FAIL (SIG$signal): $*"
    echo "--- standard error:"
    cat errors.txt
    exit 1
}

printf 'Ann\n' > keys
# tovek in the background of a subshell that notes its pid and then its exit status. A
# script's background jobs start with SIGINT ignored; a student's shell does not do that.
(
    env --default-signal=INT "$tovek" --headless --clock="06-15-2026 09:30:00" \
        --dump-screen=screen.txt looping.tvk < keys > transcript.txt 2> errors.txt &
    echo $! > pid
    wait $!
    echo $? > status
) &

# The loop is running once it has marked the sheet.
for _ in $(seq 200); do
    [ -s SHEET.TXT ] && [ -s pid ] && break
    sleep 0.1
done
[ -s SHEET.TXT ] || fail "the loop never marked the sheet"
kill -"$signal" "$(cat pid)"
for _ in $(seq 200); do
    [ -s status ] && break
    sleep 0.1
done
[ -s status ] || fail "the run did not end within 20 seconds of the signal"

[ "$(cat status)" = 130 ] || fail "exit status $(cat status), not 130"
[ "$(cat errors.txt)" = "tovek: interrupted" ] || fail "standard error is not the one message"
grep -qF "Looping now." transcript.txt || fail "the transcript was not written out"
[ -f screen.txt ] || fail "no screen dump"
[ "$(head -n 1 screen.txt)" = "Looping now." ] && [ "$(wc -l < screen.txt)" = 25 ] ||
    fail "the screen dump: $(cat screen.txt)"

# Every record the loop marked, and only whole ones: the sheet is that record over and over.
printf '%s\r\n' " " " " "NAME.....Ann" "DATE.....06-15-2026" "TIME ON..09:30:00" \
    "TIME OFF.09:30:00" " " \
    "  0       1       2       3       4       5       6       7       8       9     _____   _____   _____   _____   _____   _____   _____   _____   _____   _____       0   30000       0       0       0       0       0       0       0       0   " \
    > record
record_size=$(wc -c < record)
sheet_size=$(wc -c < SHEET.TXT)
[ $((sheet_size % record_size)) = 0 ] ||
    fail "the sheet ends inside a record: $(tail -c 100 SHEET.TXT | od -c | tail -n 4)"
for _ in $(seq $((sheet_size / record_size))); do cat record; done > whole
cmp -s whole SHEET.TXT || fail "the sheet is not the record repeated: $(cmp whole SHEET.TXT)"
echo "ok: SIG$signal while looping"
