#!/usr/bin/env bash
# Runs tovek in a real terminal emulator on an X server of the test's own (Xvfb): the X
# terminal set to answer the device attributes query with sixel graphics (4 in the list), and
# the PC's 8 x 16 cells. Types into it with xdotool and looks at its window with ImageMagick,
# as the student would see it.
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
# Each mode's picture in its own shape (the 200-row modes shown 1.6 wide to 1 high, 640 x 480
# 4 to 3), and nothing of the mode before left around it, for the modes in turn that the case
# names (SIZE:MODE-MODE-...): a white picture in 640 x 200 or 320 x 200; in 640 x 480 a full
# block at its first cell and one at the 80th column of its 24th row. The window's pixels are
# read white or not; black is the terminal's own, around.
sixel_keeps_each_modes_shape:*)
    resources=(-bg black -fg gray66)
    size_and_modes=${case_name#*:}
    IFS=- read -r -a modes <<< "${size_and_modes#*:}"
    printf '\xfd\x00\xb8\x00\x00\x00\x40' > "$work/white.scr"
    head -c 16384 /dev/zero | tr '\0' '\377' >> "$work/white.scr"
    {
        echo .mon=colour
        for mode in "${modes[@]}"; do
            case "$mode" in
            HIGR | MEDG) printf '.mod=%s\n.scr=white.scr\n.acc\n' "$mode" ;;
            SUPR) printf '.mod=SUPR\n.pos(1,1)\n\xdb\n.pos(24,80)\n\xdb+\n.pos(12,40)\n.acc\n' ;;
            *) fail "no mode named $mode" ;;
            esac
        done
    } > "$work/modes.tvk"
    start_terminal "${size_and_modes%%:*}" modes.tvk
    typed "Ann"
    keys Return
    # The white pixels' box and their count, as "WIDTH HEIGHT COUNT".
    white() {
        import -window "$window" "$work/window.png" 2> /dev/null || return 1
        convert "$work/window.png" -fuzz 20% -fill black +opaque white -fill white -opaque white \
            -format '%@ %[fx:round(mean*w*h)]' info: 2> /dev/null | sed 's/[x+]/ /g' |
            awk '{print $1, $2, $5}'
    }
    # Waits for the picture of a mode: its width to height `ratio` within 3% when the white
    # box is `fraction` of its height, and as many white pixels as `fill` says ("full": the
    # whole box, "blocks": no more than three cells' worth, the two blocks and the cursor).
    expect_picture() {
        local ratio=$1 fraction=$2 fill=$3 seen=""
        for _ in $(seq 50); do
            sleep 0.2
            seen=$(white) || continue
            awk -v ratio="$ratio" -v fraction="$fraction" -v fill="$fill" '{
                shape = $1 / ($2 / fraction)
                cell = ($1 / 80) * ($2 / fraction / 25)
                ok = shape > ratio * 0.97 && shape < ratio * 1.03
                ok = ok && (fill == "full" ? $3 >= 0.97 * $1 * $2 : $3 <= 3 * cell)
                exit !ok
            }' <<< "$seen" && return 0
        done
        fail "not a picture of $ratio to 1 ($fill): white box and count $seen"
    }
    for ((step = 0; step < ${#modes[@]}; step++)); do
        [ "$step" -gt 0 ] && keys Return
        case "${modes[step]}" in
        HIGR | MEDG) expect_picture 1.6 1 full ;;
        SUPR) expect_picture 1.3333 0.8 blocks ;;
        esac
    done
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
