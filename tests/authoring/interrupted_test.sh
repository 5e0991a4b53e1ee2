#!/usr/bin/env bash
# tovek --records and --check stopped while they read an input with no end: /dev/zero, a FIFO
# that no one opens, one held open that never sends a line end. Each stop signal ends them with
# 130 (never 0, "the lesson is fine", nor 1), and --records reads in bounded memory however
# much comes; a stop in the first milliseconds, before the FIFO is opened, is not lost.
#   interrupted_test.sh TOVEK
set -u
tovek=$1
work=$(mktemp -d)
trap '[ $BASHPID = $$ ] && rm -rf "$work"' EXIT # a run stopped before its exec is no owner
cd "$work" || exit 1
failed=0
fail() { echo "--- $1"; failed=1; }
# The run `pid`, just stopped, has ended within 5 s with 130; `what` names it in a failure.
expect_stopped() {
    local what=$1 pid=$2 status
    for _ in $(seq 50); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2> /dev/null; then
        fail "$what: still running 5 s after the signal"
        kill -9 "$pid"
    fi
    wait "$pid"
    status=$?
    [ "$status" = 130 ] || fail "$what: status $status, $(cat err)"
}
mkfifo unopened.fifo silent.fifo
exec 3<> silent.fifo # a writer that stays and sends nothing

# The peak memory a run may have reached, in kB: far below what a second of /dev/zero fills.
memory_bound=200000
# mode input bounded-memory
cases=(
    "--records /dev/zero yes"
    "--records silent.fifo yes"
    "--records unopened.fifo no"
    "--check silent.fifo no"
    "--check unopened.fifo no"
)
for signal in INT TERM HUP; do
    for c in "${cases[@]}"; do
        read -r mode input bounded <<< "$c"
        what="$mode $input, SIG$signal"
        "$tovek" "$mode" "$input" > /dev/null 2> err &
        pid=$!
        sleep 0.5
        peak=$(awk '/^VmHWM:/ { print $2 }' /proc/$pid/status 2> /dev/null)
        kill -s "$signal" $pid
        expect_stopped "$what" $pid
        if [ "$bounded" = yes ] && [ "${peak:-0}" -gt $memory_bound ]; then
            fail "$what: $peak kB in memory"
        fi
    done
done
# A stop at any moment of the start, before or while the sheet's FIFO is opened, is never lost.
# Job control, so that the shell does not start the runs with SIGINT ignored.
set -m
for try in $(seq 40); do
    "$tovek" --records unopened.fifo > /dev/null 2> err &
    pid=$!
    [ $((try % 2)) = 0 ] || sleep "0.00$((try % 10))"
    kill -s INT $pid
    expect_stopped "--records unopened.fifo, early SIGINT $try" $pid
done
exit $failed
