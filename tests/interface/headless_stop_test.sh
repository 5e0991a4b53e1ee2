#!/usr/bin/env bash
# A stop signal while a headless run loops without waiting for a key, or while it waits for keys
# that do not come: the run must still end through its own way out (status 130, the message,
# and when looping the screen dump and its files whole).
# usage: headless_stop_test.sh TOVEK WHILE SIGNAL [START_WITH_STOP_PENDING]   (WHILE: looping,
# or waiting_for_keys, which needs the starter; SIGNAL as kill names it: TERM, INT, HUP)
set -u
tovek=$(realpath "$1")
while=$2
signal=$3
start=${4:+$(realpath "$4")}
work=$(mktemp -d)
cleanup() {
    exec 3>&-
    [ -s "$work/pid" ] && [ ! -s "$work/status" ] && kill -KILL "$(cat "$work/pid")" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cp "$(dirname "$0")/lessons/looping.tvk" "$work"/
cd "$work" || exit 1
fail() {
    echo "FAIL (SIG$signal, $while): $*"
    echo "--- standard error:"
    cat errors.txt
    exit 1
}

if [ "$while" = waiting_for_keys ]; then
    # Standard input a pipe that stays open and silent; the signal comes at some point of the
    # first milliseconds of the program, as it asks for the student's name and begins to wait.
    # The stop signals are held off until the program takes them, so that one sent before then
    # waits for it; the test's own shell has the run in hand once it is the program.
    mkfifo silent
    exec 3<> silent
    for round in $(seq 50); do
        "$start" none "$tovek" --headless looping.tvk < silent > transcript.txt 2> errors.txt &
        pid=$!
        until [[ /proc/$pid/exe -ef $tovek ]] || ! kill -0 $pid 2> /dev/null; do :; done
        read -rt "0.00$((RANDOM % 6))" -u 3 # no key comes: a wait of 0 to 5 ms
        kill -"$signal" $pid
        for _ in $(seq 100); do
            kill -0 $pid 2> /dev/null || break
            sleep 0.05
        done
        if kill -0 $pid 2> /dev/null; then
            kill -KILL $pid
            fail "round $round: the run did not end within 5 seconds of the signal"
        fi
        wait $pid
        status=$?
        [ $status = 130 ] || fail "round $round: exit status $status, not 130"
        [ "$(cat errors.txt)" = "tovek: interrupted" ] || fail "round $round: standard error is not the one message"
    done
    echo "ok: SIG$signal while waiting for keys"
    exit 0
fi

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
