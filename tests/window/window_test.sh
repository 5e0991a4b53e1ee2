#!/usr/bin/env bash
# Runs tovek in its window on an X server of the test's own (Xvfb), types into the window with
# xdotool and looks at it with ImageMagick, as a student's desktop would show it; a window
# manager (openbox) is started where the window goes full screen or its frame counts.
# usage: window_test.sh TOVEK CLOSE_REQUEST CASE
#   CLOSE_REQUEST asks a window to close as a window manager's close button does.
# png_compare is found beside TOVEK. Every tool the cases use must be there: a missing one
# fails the case, it is never skipped.
set -u
tovek=$(realpath "$1")
close_request=$(realpath "$2")
case_name=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../support/x_server.sh
source "$here/../support/x_server.sh"
lessons=$here/lessons
examples=$here/../../examples
png_compare=$(dirname "$tovek")/png_compare
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
window=""

cleanup() {
    if [ -s "$work/pid" ] && [ ! -s "$work/status" ]; then
        kill -KILL "$(cat "$work/pid")" 2> /dev/null
    fi
    [ -n "$wm_pid" ] && kill "$wm_pid" 2> /dev/null && wait "$wm_pid" 2> /dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL ($case_name): $*"
    echo "DISPLAY=${DISPLAY:-}; X sockets: $(ls /tmp/.X11-unix 2> /dev/null | tr '\n' ' ')"
    for file in err.txt dump.txt xvfb.log; do
        [ -f "$work/$file" ] && echo "--- $file:" && cat "$work/$file"
    done
    exit 1
}

# In a sanitizer build, what the desktop's libraries allocate for good is passed over
# (lsan.supp); a full unwind lets the leak report see through libraries without frame pointers.
LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS ASAN_OPTIONS

for tool in Xvfb xdpyinfo xprop xwininfo xdotool openbox import convert compare identify md5sum; do
    command -v "$tool" > /dev/null 2>&1 || fail "$tool is not installed"
done
[ -x "$png_compare" ] || fail "no png_compare beside $tovek"

start_x() { start_x_server "$work" 1600x1200; }

# A small laptop's screen, its desktop's work area 28 pixels short of it for a panel.
start_small_laptop_x() {
    start_x_server "$work" 1366x768
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0,0,1366,740" ||
        fail "cannot set the work area"
}

# A window manager, which full screen needs; it takes over a window shown before it. With a
# PANEL height, it keeps that many rows at the screen's bottom for a panel, out of the work area.
start_window_manager() { # [PANEL]
    if [ -n "${1:-}" ]; then
        mkdir -p "$work/openbox"
        local margins="<margins><bottom>$1</bottom></margins>"
        echo "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">$margins</openbox_config>" \
            > "$work/openbox/rc.xml"
    fi
    XDG_CONFIG_HOME=$work XDG_CACHE_HOME=$work openbox --sm-disable > "$work/wm.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && return 0
        sleep 0.1
    done
    fail "the window manager did not start: $(cat "$work/wm.log")"
}

# tovek in its window, in the work folder, noting its pid and then its exit status.
run_tovek() {
    (
        cd "$work" || exit 1
        "$tovek" --interface=window --dump-screen=dump.txt --screenshot=shot.png "$@" \
            > out.txt 2> err.txt &
        echo $! > pid
        wait $!
        echo $? > status
    ) &
    for _ in $(seq 100); do
        [ -s "$work/pid" ] && break
        sleep 0.1
    done
    pid=$(cat "$work/pid")
}

# The window once it is shown (within 30 seconds), with the keyboard's focus.
find_window() {
    window=""
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --pid "$pid" 2> /dev/null | head -n 1)
        [ -n "$window" ] && break
        [ -s "$work/status" ] && fail "the run ended with $(cat "$work/status") before its window"
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window was shown"
    xdotool windowfocus --sync "$window" || fail "the window cannot take the focus"
}

keys() { xdotool key --delay 30 "$@"; }
typed() { xdotool type --delay 30 "$1"; }
# A character the keyboard has no key for: xdotool lends it a spare key for half the delay,
# which must outlast the time the window takes to read the key.
accented() { xdotool type --delay 1000 "$1"; }
title() { xdotool getwindowname "$window"; }

# Waits up to ten seconds for the window's title to hold a text.
wait_for_title() {
    for _ in $(seq 100); do
        title | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "the title never said '$1' (it says '$(title)')"
}

sign_on() {
    find_window
    typed "Ann"
    keys Return
}

wait_for_end() {
    for _ in $(seq 200); do
        [ -s "$work/status" ] && return 0
        sleep 0.1
    done
    fail "the run did not end"
}

expect_status() {
    wait_for_end
    [ "$(cat "$work/status")" = "$1" ] || fail "exit status $(cat "$work/status"), not $1"
}

expect_interrupted() {
    expect_status 130
    [ "$(cat "$work/err.txt")" = "tovek: interrupted" ] ||
        fail "standard error is not the one message"
    [ -s "$work/shot.png" ] || fail "no screenshot"
}

capture() {
    import -window "$window" "$work/$1.png" 2> /dev/null || fail "cannot capture the window"
}
size_of() { identify -format '%wx%h' "$work/$1.png"; }
window_size() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "${WIDTH}x$HEIGHT"
}
same_pictures() { "$png_compare" "$work/$1.png" "$work/$2.png" > /dev/null; }
# The number of pixels in which two pictures of one size differ.
pixels_apart() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1; }
# A part of a capture, as WIDTHxHEIGHT+X+Y in the window's pixels, by its colours' checksum.
part_of() { convert "$work/$1.png" -crop "$2" +repage rgb:- | md5sum | cut -d' ' -f1; }

crop() { convert "$work/$1.png" -crop "$2" +repage "$work/$3.png"; } # CAPTURE GEOMETRY PART
colours_of() { convert "$work/$1.png" -unique-colors txt:- | awk 'NR > 1 {print $3}' | sort -u; }

# The screenshot the run wrote, enlarged as the window shows it: every pixel a square of 2.
enlarged_screenshot() {
    [ -s "$work/shot.png" ] || fail "no screenshot"
    convert "$work/shot.png" -sample 200% "$work/enlarged.png"
}

# The end's bar under the picture, at GEOMETRY in the capture: the words, dark, on light grey.
expect_end_bar() { # CAPTURE GEOMETRY
    crop "$1" "$2" bar
    [ "$(colours_of bar | tr '\n' ' ')" = "#000000 #AAAAAA " ] ||
        fail "the bar at $2 is not dark words on light grey: $(colours_of bar | tr '\n' ' ')"
    [ "$(convert "$work/bar.png" -format '%[fx:mean > 0.4]' info:)" = 1 ] ||
        fail "the bar at $2 is mostly dark"
}

# The last screen: the screenshot twice over, and under it the bar, one row of characters.
expect_end_is_screenshot_and_bar() {
    enlarged_screenshot
    local width=${2%x*} height=${2#*x}
    [ "$(size_of "$1")" = "$2" ] || fail "the window is $(size_of "$1"), not $2"
    crop "$1" "${width}x$((height - 32))+0+0" picture
    [ "$(size_of picture)" = "$(size_of enlarged)" ] ||
        fail "the window shows $(size_of picture), the screenshot twice over is $(size_of enlarged)"
    same_pictures enlarged picture ||
        fail "the window differs from the screenshot in $(pixels_apart enlarged picture) pixels"
    expect_end_bar "$1" "${width}x32+0+$((height - 32))"
}

# The picture at GEOMETRY (WIDTHxHEIGHT+X+Y) in the capture is the screenshot at that size,
# each pixel taken from its nearest, but for at most 1% of its pixels (the two may round a
# pixel's edge apart; a picture of another size or place differs in far more), and it shows
# no colour the screenshot has not (blurring would make new ones).
expect_screenshot_at() { # CAPTURE GEOMETRY
    [ -s "$work/shot.png" ] || fail "no screenshot"
    local size=${2%%+*} apart blended
    crop "$1" "$2" picture
    convert "$work/shot.png" -sample "$size!" "$work/expected.png"
    apart=$(pixels_apart expected picture)
    [ "$((apart * 100))" -le "$((${size%x*} * ${size#*x}))" ] ||
        fail "the window differs from the screenshot at $2 in $apart pixels"
    blended=$(comm -23 <(colours_of picture) <(colours_of shot) | head -n 5 | tr '\n' ' ')
    [ -z "$blended" ] || fail "the picture at $2 has colours of no PC's pixel: $blended"
}

# The window's size once it has turned to SIZE (within five seconds).
wait_for_window_size() {
    for _ in $(seq 50); do
        [ "$(window_size)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "the window is $(window_size), not $1"
}

# A text screen image (the PC's BSAVE form: FD, segment B800, offset 0, length 4000, then a
# character and an attribute for each of the 80 x 25 cells): boxes in both line styles, every
# foreground on every background, all 256 characters; with "blink", a row of blinking ones.
cells=()
put() { # ROW COLUMN CHARACTER ATTRIBUTE (1-based; numbers)
    local at=$(((($1 - 1) * 80 + $2 - 1) * 2))
    cells[at]=$3
    cells[at + 1]=$4
}
put_text() { # ROW COLUMN TEXT ATTRIBUTE
    local i
    for ((i = 0; i < ${#3}; i++)); do
        put "$1" $(($2 + i)) "$(printf '%d' "'${3:i:1}")" "$4"
    done
}
put_row_of() { # ROW FROM TO CHARACTER ATTRIBUTE
    local column
    for ((column = $2; column <= $3; column++)); do
        put "$1" "$column" "$4" "$5"
    done
}
text_screen_image() { # FILE [blink]
    local i column background foreground character
    cells=()
    for ((i = 0; i < 4000; i += 2)); do
        cells[i]=32
        cells[i + 1]=7
    done
    put 1 1 0xC9 0x1E && put_row_of 1 2 79 0xCD 0x1E && put 1 80 0xBB 0x1E
    put 2 1 0xBA 0x1E && put_row_of 2 2 79 32 0x1E && put 2 80 0xBA 0x1E
    put_text 2 22 "Colours and boxes on the text screen" 0x1F
    put 3 1 0xC8 0x1E && put_row_of 3 2 79 0xCD 0x1E && put 3 80 0xBC 0x1E
    for ((background = 0; background < 8; background++)); do
        for ((foreground = 0; foreground < 16; foreground++)); do
            column=$((foreground * 5 + 1))
            for character in 0xDB 0xB2 0xB1 0xB0 $((65 + foreground)); do
                put $((5 + background)) "$column" "$character" $((background * 16 + foreground))
                column=$((column + 1))
            done
        done
    done
    put 14 10 0xDA 0x4F && put_row_of 14 11 39 0xC4 0x4F && put 14 40 0xBF 0x4F
    put 15 10 0xB3 0x4F && put_row_of 15 11 39 32 0x4F && put 15 40 0xB3 0x4F
    put_text 15 12 "Single lines, white on red" 0x4E
    put 16 10 0xC0 0x4F && put_row_of 16 11 39 0xC4 0x4F && put 16 40 0xD9 0x4F
    for ((i = 0; i < 256; i++)); do
        put $((18 + i / 64)) $((9 + i % 64)) "$i" 0x0A
    done
    if [ "${2:-}" = blink ]; then
        put_text 23 1 "Blinking:" 0x07
        put_text 23 11 " BLINK " 0x8E
        put_text 23 19 " ALSO ON RED " 0xCF
    fi
    local bytes='\xfd\x00\xb8\x00\x00\xa0\x0f' hex
    for ((i = 0; i < 4000; i++)); do
        printf -v hex '\\x%02x' "${cells[i]}"
        bytes+=$hex
    done
    printf "$bytes" > "$1"
}

case "$case_name" in
# The tour's 320 x 200 picture, at its typed line: the cursor blinks under the text, so one of
# the captures over a blink is the still picture the screenshot is, and the others differ from
# it in the cursor alone (2 of its cell's 16 picture rows, 16 wide, each pixel 2 x 2).
tour_picture_as_screenshot)
    start_x
    mkdir "$work/examples"
    cp "$examples"/tour* "$work/examples/"
    run_tovek examples/tour.tvk
    sign_on
    wait_for_title "tovek — examples/tour.tvk"
    keys Return
    sleep 1
    for i in 1 2 3 4 5 6; do
        capture "picture$i"
        sleep 0.12
    done
    keys ctrl+c
    expect_interrupted
    enlarged_screenshot
    matches=0
    for i in 1 2 3 4 5 6; do
        [ "$(size_of "picture$i")" = 1280x800 ] || fail "the window is $(size_of "picture$i")"
        apart=$(pixels_apart enlarged "picture$i")
        if [ "$apart" = 0 ]; then
            matches=$((matches + 1))
        elif [ "$apart" -gt $((16 * 2 * 4)) ]; then
            fail "capture $i differs from the screenshot in $apart pixels, more than a cursor"
        fi
    done
    [ "$matches" -gt 0 ] || fail "no capture shows the picture the screenshot has"
    ;;
# Colours and box characters on a text screen the lesson ends with: while the last screen
# waits for a key nothing blinks, so the window stays the same and is the screenshot.
text_colours_as_screenshot)
    start_x
    cp "$lessons"/colours.tvk "$work"/
    text_screen_image "$work/colours.scr"
    run_tovek colours.tvk
    sign_on
    wait_for_title "The run has ended: press any key to leave"
    sleep 0.3
    capture still1
    sleep 0.6
    capture still2
    sleep 0.6
    capture still3
    same_pictures still1 still2 && same_pictures still2 still3 ||
        fail "the window changed while nothing on it blinks"
    [ -s "$work/status" ] && fail "the run ended before a key was pressed"
    keys space
    expect_status 0
    expect_end_is_screenshot_and_bar still3 1280x832
    grep -qF "╔══" "$work/dump.txt" || fail "the screen dump has no box"
    ;;
# The 640 x 480 mode: the window grows to keep the scale of 2, and at the end by the bar.
picture_640x480_as_screenshot)
    start_x
    cp "$lessons"/wide.tvk "$work"/
    run_tovek wide.tvk
    sign_on
    wait_for_title "press any key to leave"
    sleep 0.5
    capture wide
    keys Return
    expect_status 0
    expect_end_is_screenshot_and_bar wide 1280x992
    ;;
# On a small laptop the window opens as large as the work area allows, the picture's shape
# kept and each of its pixels a block of one colour; full screen fills the screen's height.
small_laptop_open_and_full_screen)
    start_small_laptop_x
    mkdir "$work/examples"
    cp "$examples"/tour* "$work/examples/"
    run_tovek examples/tour.tvk
    sign_on
    wait_for_title "tovek — examples/tour.tvk"
    sleep 0.5
    [ "$(window_size)" = 1184x740 ] || fail "the window opened at $(window_size), not 1184x740"
    capture open
    start_window_manager
    xdotool windowactivate --sync "$window" || fail "the window cannot be made active"
    keys F11
    wait_for_window_size 1366x768
    sleep 0.5
    capture full
    keys ctrl+c
    expect_interrupted
    expect_screenshot_at open 1184x740+0+0
    expect_screenshot_at full 1229x768+68+0
    ;;
# With a window manager and a panel, the window opens with its frame (title bar and borders)
# in the work area too, as large as that leaves room for, all of its picture on the screen.
small_laptop_frame_in_work_area)
    start_x_server "$work" 1366x768
    start_window_manager 28
    mkdir "$work/examples"
    cp "$examples"/tour* "$work/examples/"
    run_tovek examples/tour.tvk
    sign_on
    wait_for_title "tovek — examples/tour.tvk"
    sleep 0.5
    area=$(xprop -root _NET_WORKAREA | sed 's/.*= //' | cut -d, -f1-4 | tr -d ' ')
    [ "$area" = 0,0,1366,740 ] || fail "the work area is $area, not the panel's 0,0,1366,740"
    IFS=', ' read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
        sed 's/.*= //')
    eval "$(xwininfo -id "$window" | awk -F: '/Absolute upper-left X/ {print "x=" $2 + 0}
        /Absolute upper-left Y/ {print "y=" $2 + 0} /Width/ {print "width=" $2 + 0}
        /Height/ {print "height=" $2 + 0}')"
    frame="$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))"
    [ "$((x - left))" -ge 0 ] && [ "$((y - top))" -ge 0 ] &&
        [ "$((x + width + right))" -le 1366 ] && [ "$((y + height + bottom))" -le 740 ] ||
        fail "the window's frame $frame leaves the work area 1366x740+0+0"
    [ "$((height + top + bottom))" = 740 ] ||
        fail "the window's frame $frame is not as tall as the work area"
    import -window root "$work/desktop.png" 2> /dev/null || fail "cannot capture the screen"
    keys ctrl+c
    expect_interrupted
    expect_screenshot_at desktop "${width}x$height+$x+$y"
    ;;
# At the end in full screen, which hides the title, the bar under the picture says what the
# title says; the picture is still the screenshot's.
end_bar_in_full_screen)
    start_small_laptop_x
    cp "$lessons"/colours.tvk "$work"/
    text_screen_image "$work/colours.scr"
    run_tovek colours.tvk
    sign_on
    wait_for_title "The run has ended: press any key to leave"
    start_window_manager
    xdotool windowactivate --sync "$window" || fail "the window cannot be made active"
    keys F11
    wait_for_window_size 1366x768
    sleep 0.5
    capture end
    keys space
    expect_status 0
    expect_screenshot_at end 1182x738+92+0
    expect_end_bar end 1182x30+92+738
    ;;
# The line editor's keys do their work, keys it has no use for type nothing (not even a
# letter of their own), and F1 and an accented letter are keys the pager's bar takes.
typed_keys_reach_lesson)
    start_x
    cp "$lessons"/keys.tvk "$lessons"/short.txt "$work"/
    run_tovek keys.tvk
    sign_on
    wait_for_title "tovek — keys.tvk"
    typed "fiv"
    keys BackSpace BackSpace BackSpace
    typed "four"
    keys Return
    typed "wrong"
    keys Escape
    typed "abx"
    keys Left
    typed "c"
    keys Up Right Home End Prior Next Insert Delete Tab shift+Tab F2 KP_Up
    accented "é"
    typed "d"
    keys Return
    keys F1
    accented "é"
    wait_for_title "The run has ended: press any key to leave"
    [ -s "$work/status" ] && fail "the run ended before a key was pressed"
    keys Return
    expect_status 0
    for line in "After the second bar." "You said four." "Second answer: abcd." \
        "Thank-you for using TOVEK"; do
        grep -qxF "$line" <(sed 's/ *$//' "$work/dump.txt") || fail "the screen has no '$line'"
    done
    ;;
# The close button, Ctrl-C and a stop signal end the run as interrupted: the files closed
# (the record sheet whole), the screen dump and the screenshot written.
close_button_ends_run | ctrl_c_ends_run | terminate_ends_run)
    start_x
    cp "$lessons"/closing.tvk "$work"/
    run_tovek closing.tvk
    sign_on
    wait_for_title "tovek — closing.tvk"
    sleep 0.3
    case "$case_name" in
    close_button_ends_run) "$close_request" "$window" || fail "the close request was not sent" ;;
    ctrl_c_ends_run) keys ctrl+c ;;
    terminate_ends_run) kill -TERM "$pid" ;;
    esac
    expect_interrupted
    grep -qF "NAME.....Ann" "$work/SHEET.TXT" || fail "the record sheet was not written"
    grep -qF "Waiting to be closed." "$work/dump.txt" || fail "no screen dump"
    ;;
# While the lesson loops without a wait, Ctrl-C is still seen, between its lines.
ctrl_c_while_looping)
    start_x
    cp "$lessons"/looping.tvk "$work"/
    run_tovek looping.tvk
    sign_on
    for _ in $(seq 100); do
        [ -s "$work/SHEET.TXT" ] && break
        sleep 0.1
    done
    [ -s "$work/SHEET.TXT" ] || fail "the loop never marked the sheet"
    sleep 0.3
    keys ctrl+c
    expect_interrupted
    grep -qF "Looping now." "$work/dump.txt" || fail "no screen dump"
    ;;
# The last screen waits for a key; the close button there ends the run as interrupted.
close_button_at_the_end)
    start_x
    cp "$lessons"/colours.tvk "$work"/
    text_screen_image "$work/colours.scr"
    run_tovek colours.tvk
    sign_on
    wait_for_title "press any key to leave"
    "$close_request" "$window" || fail "the close request was not sent"
    expect_interrupted
    ;;
# So does a stop signal, though nothing blinks there and the wait has no end of its own.
stop_signals_at_the_end)
    start_x
    cp "$lessons"/colours.tvk "$work"/
    text_screen_image "$work/colours.scr"
    for signal in TERM INT HUP; do
        rm -f "$work"/pid "$work"/status
        run_tovek colours.tvk
        sign_on
        wait_for_title "press any key to leave"
        sleep 0.3
        kill -"$signal" "$pid"
        expect_interrupted
    done
    ;;
# Blinking characters and the typed line's cursor turn on and off, about twice a second.
blink_turns)
    start_x
    cp "$lessons"/blink.tvk "$work"/
    text_screen_image "$work/blink.scr" blink
    run_tovek blink.tvk
    sign_on
    sleep 0.5
    # Row 23 holds the blinking characters, row 5 the cursor after "Type here:" (in columns
    # 11 to 14, whose characters do not blink); the rows above them never change. Captures
    # come at uneven times, so that a slow capture on a busy machine cannot keep in step with
    # the blink and see one half only; they stop once both halves have been seen.
    looks_of() { for ((i = 1; i <= captures; i++)); do part_of "blink$i" "$1"; done | sort -u | wc -l; }
    captures=0
    for pause in 0.07 0.13 0.2 0.31 0.07 0.13 0.2 0.31 0.07 0.13 0.2 0.31 0.07 0.13 0.2 0.31; do
        captures=$((captures + 1))
        capture "blink$captures"
        [ "$captures" -ge 4 ] && [ "$(looks_of 1280x32+0+704)" -ge 2 ] &&
            [ "$(looks_of 64x32+160+128)" -ge 2 ] && break
        sleep "$pause"
    done
    keys ctrl+c
    expect_interrupted
    for part in "1280x32+0+704" "64x32+160+128" "1280x128+0+0"; do
        looks=$(looks_of "$part")
        expected=2
        [ "$part" = "1280x128+0+0" ] && expected=1
        [ "$looks" = "$expected" ] ||
            fail "the part $part of the window had $looks looks in $captures captures, not $expected"
    done
    ;;
# A lesson waiting at a prompt, its cursor blinking, takes next to no processor time: under
# 1% of one core, 100 ms in 10 seconds.
idle_at_prompt_uses_no_processor)
    start_x
    cp "$lessons"/closing.tvk "$work"/
    run_tovek closing.tvk
    find_window
    sleep 1
    ticks_per_second=$(getconf CLK_TCK)
    used() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
    before=$(used)
    sleep 10
    after=$(used)
    used_ms=$(((after - before) * 1000 / ticks_per_second))
    [ "$used_ms" -lt 100 ] || fail "waiting 10 seconds took $used_ms ms of processor time"
    keys ctrl+c
    expect_interrupted
    ;;
# Without a display the window cannot be had: status 2 and one line saying so, before the
# lesson is opened (nothing written, not even the screen dump).
no_display_fails_before_lesson)
    cp "$lessons"/closing.tvk "$work"/
    for display in unset ":4095"; do
        rm -f "$work"/status "$work"/err.txt
        (
            cd "$work" || exit 1
            if [ "$display" = unset ]; then
                unset DISPLAY
            else
                export DISPLAY=$display
            fi
            unset WAYLAND_DISPLAY SDL_VIDEODRIVER
            "$tovek" --interface=window --dump-screen=dump.txt closing.tvk > out.txt 2> err.txt
            echo $? > status
        )
        [ "$(cat "$work/status")" = 2 ] || fail "DISPLAY $display: status $(cat "$work/status")"
        [ "$(wc -l < "$work/err.txt")" = 1 ] && grep -q "^tovek: no display: ." "$work/err.txt" ||
            fail "DISPLAY $display: standard error is not one line of no display"
        [ -e "$work/dump.txt" ] || [ -e "$work/SHEET.TXT" ] &&
            fail "DISPLAY $display: the lesson ran"
        [ -s "$work/out.txt" ] && fail "DISPLAY $display: standard output was written"
    done
    ;;
*)
    echo "no case named $case_name"
    exit 2
    ;;
esac
echo "ok: $case_name"
