#!/usr/bin/env bash
# --record-keys in the window interface (under Xvfb): the keys typed into the window, replayed
# headless from the recording, end with the same screen and status. A missing tool fails the
# test, as in the window's own tests.
#   record_keys_window_test.sh TOVEK
set -u
for tool in Xvfb xdpyinfo xdotool; do
    command -v "$tool" > /dev/null 2>&1 || {
        echo "FAIL: $tool is not installed"
        exit 1
    }
done
tovek=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../support/x_server.sh
source "$here/../support/x_server.sh"
# shellcheck source=SCRIPTDIR/replay_check.sh
source "$here/replay_check.sh"
work=$(mktemp -d)
# In a sanitizer build, what the desktop's libraries keep for good is passed over, as the
# window's own tests do.
LSAN_OPTIONS="suppressions=$here/../window/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS ASAN_OPTIONS
cleanup() {
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
fail() {
    echo "--- $*"
    exit 1
}

start_x_server "$work" 1280x1024

printf '.cle\r\nYour friend?+\r\n.acc <f>\r\nHello <f>!\r\n.mat (1),1  Bob\r\n.print 1\r\n' > lesson.tvk
clock='03-14-2026 09:15:00'
("$tovek" --interface=window --clock "$clock" --record-keys=keys.txt --dump-screen=window.txt \
    lesson.tvk > out.txt 2> err.txt &
    echo $! > pid
    wait $!
    echo $? > status) &
for _ in $(seq 100); do
    [ -s pid ] && break
    sleep 0.1
done
window=""
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --pid "$(cat pid)" 2> /dev/null | head -n 1)
    [ -n "$window" ] && break
    [ -s status ] && fail "the run ended with $(cat status) before its window: $(cat err.txt)"
    sleep 0.1
done
[ -n "$window" ] || fail "no window was shown"
xdotool windowfocus --sync "$window" || fail "the window cannot take the focus"
xdotool type --delay 50 "Ann"
xdotool key --delay 50 Return
sleep 0.5
xdotool type --delay 50 "Box"
xdotool key --delay 50 BackSpace Left Right
xdotool type --delay 50 "b"
xdotool key --delay 50 Return
for _ in $(seq 100); do
    [ -s status ] && break
    xdotool key --window "$window" Return 2> /dev/null # the key that closes the last screen
    sleep 0.2
done
[ -s status ] || fail "the window run did not end"

check_replay window window.txt 'Ann\nBox\b\0K\0Mb\n'
exit 0
