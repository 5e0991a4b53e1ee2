#!/usr/bin/env bash
# A lesson file that is a FIFO, while its other end is not there (the open waits) or sends
# nothing (the read waits): a stop signal meanwhile must end the run through its own way out
# (status 130, the message, the screen dump). And pipes must still serve as lesson files.
#   blocking_files_test.sh TOVEK KIND WAIT SIGNAL
#     KIND: lesson, copy, textfile, screen or record_sheet; WAIT: open or read;
#     SIGNAL as kill names it (TERM, INT, HUP)
#   blocking_files_test.sh TOVEK pipes
set -u
tovek=$(realpath "$1")
kind=$2
work=$(mktemp -d)
cleanup() {
    [ -s "$work/pid" ] && [ ! -s "$work/status" ] && kill -KILL "$(cat "$work/pid")" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
fail() {
    echo "FAIL ($*)"
    echo "--- standard error:"
    cat errors.txt 2> /dev/null
    exit 1
}
printf 'Ann\n' > keys

# Runs tovek in the background of a subshell that notes its pid and then its exit status.
start() { # ARGUMENT...
    (
        env --default-signal=INT "$tovek" --headless --clock="06-15-2026 09:30:00" \
            --dump-screen=screen.txt "$@" < keys > transcript.txt 2> errors.txt &
        echo $! > pid
        wait $!
        echo $? > status
    ) &
}
wait_for() { # WHAT CONDITION...
    local what=$1
    shift
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.05
    done
    fail "$what"
}

if [ "$kind" = pipes ]; then
    # Given as the shell's pipe, at once and after a while; a FIFO whose writer comes later;
    # a record sheet FIFO whose reader comes later.
    run() { "$tovek" --headless --clock="06-15-2026 09:30:00" "$@" < keys 2> errors.txt; }
    run <(printf 'From a pipe.\n') | grep -qxF "From a pipe." || fail "a pipe as the lesson"
    run <(sleep 0.5; printf 'From a slow pipe.\n') | grep -qxF "From a slow pipe." ||
        fail "a slow pipe as the lesson"
    mkfifo lesson.tvk PART.TXT SHEET.TXT
    start lesson.tvk
    wait_for "the run never asked for the name" grep -qF "ENTER YOUR NAME" transcript.txt
    printf '.copy PART.TXT\n.response SHEET.TXT\n.mark\nAll there.\n' > lesson.tvk
    sleep 0.3
    printf 'From a FIFO.\n' > PART.TXT
    sleep 0.3
    cat SHEET.TXT > sheet.txt
    wait_for "the run did not end" test -s status
    [ "$(cat status)" = 0 ] || fail "FIFOs: exit status $(cat status)"
    grep -qxF "From a FIFO." transcript.txt && grep -qxF "All there." transcript.txt ||
        fail "FIFOs: the transcript: $(cat transcript.txt)"
    grep -qaF "NAME.....Ann" sheet.txt || fail "FIFOs: the record went nowhere"
    echo "ok: pipes and FIFOs as lesson files"
    exit 0
fi

wait=$3
signal=$4
case $kind in
lesson) fifo=lesson.tvk ;;
copy) fifo=PART.TXT && printf '.copy PART.TXT\nnever shown\n' > lesson.tvk ;;
textfile) fifo=PART.TXT && printf '.tex      PART.TXT\nnever shown\n' > lesson.tvk ;;
screen) fifo=PART.SCR && printf '.scr=PART.SCR\nnever shown\n' > lesson.tvk ;;
record_sheet) fifo=SHEET.TXT && printf '.response SHEET.TXT\n.mark\nnever shown\n' > lesson.tvk ;;
*) fail "no kind of file named $kind" ;;
esac
mkfifo "$fifo"
if [ "$wait" = read ]; then
    exec 4<> "$fifo" # a writer that never writes: the open goes through, the read waits
fi
start lesson.tvk
# The name is asked for before the lesson runs; once it is taken, the run comes to the file.
wait_for "the run never asked for the name" grep -qF "ENTER YOUR NAME" transcript.txt
sleep 0.3
kill -"$signal" "$(cat pid)"
wait_for "the run did not end within 10 seconds of the signal" test -s status
exec 4>&-

what="$kind, $wait, SIG$signal"
[ "$(cat status)" = 130 ] || fail "$what: exit status $(cat status), not 130"
[ "$(cat errors.txt)" = "tovek: interrupted" ] || fail "$what: standard error is not the one message"
[ "$(wc -l < screen.txt)" = 25 ] || fail "$what: no screen dump"
! grep -qF "never shown" transcript.txt || fail "$what: the lesson went on"
echo "ok: $what"
