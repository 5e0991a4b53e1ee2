#!/usr/bin/env bash
# A stop signal that is there as the program starts, before it could have installed anything:
# the run must end through its own way out (status 130, the message, the screen dump), and
# the lesson must not run.
# usage: early_stop_test.sh TOVEK START_WITH_STOP_PENDING SIGNAL   (SIGNAL: TERM, INT, HUP)
set -u
tovek=$(realpath "$1")
start=$(realpath "$2")
signal=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() {
    echo "FAIL (SIG$signal): $*"
    echo "--- standard error:"
    cat errors.txt
    exit 1
}

printf 'The lesson ran.\n' > lesson.tvk
printf 'Ann\n' > keys
# Many times over, each with every output: none may be left out, nor the status another.
for round in $(seq 20); do
    rm -f screen.txt trace.txt typed.txt
    timeout 20 "$start" "$signal" "$tovek" --headless --dump-screen=screen.txt --trace=trace.txt \
        --record-keys=typed.txt lesson.tvk < keys > transcript.txt 2> errors.txt
    status=$?
    [ "$status" = 130 ] || fail "round $round: exit status $status, not 130"
    [ "$(cat errors.txt)" = "tovek: interrupted" ] || fail "round $round: standard error is not the one message"
    [ -f screen.txt ] && [ -f trace.txt ] && [ -f typed.txt ] || fail "round $round: an output is missing"
    ! grep -qF "The lesson ran." transcript.txt || fail "round $round: the lesson ran after the stop"
done
echo "ok: SIG$signal there from the start"
