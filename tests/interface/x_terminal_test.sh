#!/usr/bin/env bash
# Runs tovek in a real terminal emulator on an X server of the test's own (Xvfb): the X
# terminal as a VT340, with sixel graphics, and the PC's 8 x 16 cells. Types into it with
# xdotool and looks at its window with ImageMagick, as the student would see it.
# usage: x_terminal_test.sh TOVEK CASE
# Every tool the cases use must be there: a missing one fails the case, it is never skipped.
set -u
tovek=$(realpath "$1")
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../support/x_server.sh
source "$here/../support/x_server.sh"
work=$(mktemp -d)
xvfb_pid=""
terminal_pid=""

cleanup() {
    [ -n "$terminal_pid" ] && kill "$terminal_pid" 2> /dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL ($case_name): $*"
    [ -f "$work/xvfb.log" ] && echo "--- xvfb.log:" && cat "$work/xvfb.log"
    exit 1
}

for tool in Xvfb xdpyinfo xterm xdotool xwininfo import convert compare; do
    command -v "$tool" > /dev/null 2>&1 || fail "$tool is not installed"
done

# The X terminal of COLUMNSxROWS, no border or scroll bar, running tovek with the arguments,
# its window found and given the keyboard's focus.
start_terminal() {
    local size=$1
    shift
    (cd "$work" && exec xterm -ti vt340 -fn 8x16 -b 0 +sb -geometry "$size" "${resources[@]}" \
        -e "$tovek" "$@") &
    terminal_pid=$!
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --pid "$terminal_pid" 2> /dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no terminal window was shown"
    xdotool windowfocus --sync "$window" || fail "the terminal cannot take the focus"
}

typed() { xdotool type --delay 30 "$1"; }
keys() { xdotool key --delay 30 "$@"; }
title() { xdotool getwindowname "$window"; }
window_height() { xwininfo -id "$window" | sed -n 's/^ *Height: *//p'; }

start_x_server "$work" 1280x1024
cp -r "$here/../../examples" "$work/examples"
resources=()
case "$case_name" in
# The tour's picture as real pixels: the window's top 640 x 400 (80 x 25 cells of 8 x 16) is
# the screenshot of the same moment, but for the typed-line cursor (16 x 2 pixels). Half
# blocks, or the terminal's own letters, would differ in tens of thousands.
sixel_shows_the_tour_picture)
    (cd "$work" && printf 'Ann\n\n' |
        "$tovek" --headless --screenshot=expected.png examples/tour.tvk > /dev/null 2>&1)
    [ -s "$work/expected.png" ] || fail "no screenshot of the tour's picture"
    start_terminal 80x26 examples/tour.tvk
    typed "Ann"
    keys Return
    sleep 0.5
    keys Return
    differing=""
    for _ in $(seq 50); do
        sleep 0.2
        import -window "$window" "$work/window.png" 2> /dev/null || continue
        convert "$work/window.png" -crop 640x400+0+0 +repage "$work/picture.png"
        differing=$(compare -metric AE -fuzz 3% "$work/picture.png" "$work/expected.png" null: 2>&1)
        [[ "$differing" =~ ^[0-9]+$ ]] && [ "$differing" -le 64 ] && break
    done
    [[ "$differing" =~ ^[0-9]+$ ]] && [ "$differing" -le 64 ] ||
        fail "the window's picture differs from the screenshot in $differing pixels"
    ;;
# A terminal of 80 x 24 that honours the window-size request is asked for its 25th row.
grows_to_25_rows)
    resources=(-xrm "XTerm*allowWindowOps: true")
    start_terminal 80x24 examples/tour.tvk
    for _ in $(seq 50); do
        [ "$(window_height)" = 400 ] && break
        sleep 0.1
    done
    [ "$(window_height)" = 400 ] || fail "the window is $(window_height) pixels high, not 25 rows"
    for _ in $(seq 50); do
        [ "$(title)" = "tovek: 80×25 text · Ctrl-C ends the run" ] && break
        sleep 0.1
    done
    [ "$(title)" = "tovek: 80×25 text · Ctrl-C ends the run" ] ||
        fail "the title says '$(title)', not that all 25 rows are shown"
    ;;
*)
    echo "no case named $case_name"
    exit 2
    ;;
esac
echo "ok: $case_name"
