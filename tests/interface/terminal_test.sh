#!/usr/bin/env bash
# Runs tovek in a tmux pane as a student would, types keys and reads the pane.
# usage: terminal_test.sh TOVEK CASE. Exits 77 (skipped) when tmux is missing.
set -u
command -v tmux > /dev/null 2>&1 || {
    echo "tmux is not installed: skipped"
    exit 77
}
tovek=$(realpath "$1")
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)
lessons=$here/lessons
work=$(mktemp -d)
tm() { tmux -S "$work/tmux.socket" -f /dev/null "$@"; }
cleanup() {
    tm kill-server 2> /dev/null
    tmux -S "$work/inner.socket" kill-server 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT

pane_text() { tm capture-pane -t test -p; }
# Every cell, trailing blanks too: a coloured blank is part of the picture.
pane_with_colours() { tm capture-pane -t test -p -e -N; }
pane_title() { tm display-message -p -t test '#{pane_title}'; }
keys() { tm send-keys -t test "$@"; }
# Text typed as it stands (send-keys alone would read "right" as the arrow key).
typed() { tm send-keys -t test -l "$1"; }
fail() {
    echo "FAIL ($case_name): $*"
    echo "--- the pane:"
    pane_text
    exit 1
}
# Waits up to ten seconds for the pane to show a text.
wait_for() {
    for _ in $(seq 100); do
        pane_text | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "the pane never showed '$1'"
}
wait_for_title() {
    for _ in $(seq 100); do
        pane_title | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "the title never said '$1' (it says '$(pane_title)')"
}
wait_for_end() {
    for _ in $(seq 100); do
        [ -s "$work/status" ] && return 0
        sleep 0.1
    done
    fail "the run did not end"
}
expect_status() {
    wait_for_end
    [ "$(cat "$work/status")" = "$1" ] || fail "exit status $(cat "$work/status"), not $1"
}
expect_modes_restored() {
    diff "$work/before" "$work/after" > /dev/null || fail "stty -a differs after the run"
}

# Starts a shell in a pane of COLUMNSxROWS and runs tovek in it with the given arguments; the
# shell notes the terminal modes before and after, and the exit status.
start() {
    local size=$1
    shift
    cp "$lessons"/* "$work"/
    tm new-session -d -s test -x "${size%x*}" -y "${size#*x}" -c "$work" \
        "env PS1='ready\$ ' bash --norc --noprofile"
    title_before=$(pane_title)
    # A subshell, so that the status is noted only when tovek has really ended (a stopped
    # job lets an interactive shell's command list go on).
    keys "(stty -a > before; $* ; echo \$? > status; stty -a > after)" Enter
}
# The same with tovek a job of the shell itself, for job control: the shell then reports the
# job stopped only once tovek has stopped. The test notes the status and modes afterwards.
start_as_job() {
    cp "$lessons"/* "$work"/
    tm new-session -d -s test -x 100 -y 30 -c "$work" "env PS1='ready\$ ' bash --norc --noprofile"
    keys "stty -a > before; $*" Enter
}
note_status_and_modes() {
    wait_for 'ready$ '
    keys "echo \$? > status; stty -a > after" Enter
}
sign_on() {
    wait_for "ENTER YOUR NAME ?"
    typed "Ann"
    keys Enter
}
# looping.tvk is running its loop once it has marked the sheet.
wait_for_loop() {
    wait_for "Looping now."
    for _ in $(seq 100); do
        [ -s "$work/SHEET.TXT" ] && return 0
        sleep 0.1
    done
    fail "the loop never marked the sheet"
}

case "$case_name" in
answers_and_thank_you)
    start 100x30 "$tovek" --dump-screen=dump.txt answer.tvk
    wait_for "PC-TOVEK 3.1"
    wait_for "╔════════════════════╗"
    sign_on
    wait_for "What is two and two?"
    typed "fiv"
    keys BSpace BSpace BSpace
    typed "four"
    keys Enter
    wait_for "You said four."
    typed "wrong"
    keys Escape
    typed "right"
    keys Enter
    wait_for "Second answer: right."
    wait_for "Thank-you for using TOVEK"
    wait_for "press any key"
    [ -s "$work/status" ] && fail "the run ended before a key was pressed"
    keys Space
    expect_status 0
    expect_modes_restored
    wait_for 'ready$'
    pane_text | grep -qF "Thank-you for using TOVEK" || fail "the last screen was not left"
    grep -qF "You said four." "$work/dump.txt" || fail "no screen dump"
    ;;
pager_bars_colour_and_f1)
    start 100x30 COLORTERM=truecolor "$tovek" pager.tvk
    sign_on
    wait_for "N-NEXT PAGE  F-FIRST PAGE  X-END"
    bar=$(pane_with_colours | grep -F "N-NEXT PAGE")
    # Black on light grey, as the lesson's bar is.
    grep -qF $'\e[38;2;0;0;0m\e[48;2;170;170;170m' <<< "$bar" || fail "the bar's colours: $bar"
    pane_text | grep -qF "page line 21" || fail "no 21st line on the first page"
    keys n
    wait_for "page line 25"
    wait_for "HIT ANY KEY TO RETURN TO TOVEK"
    keys F1
    wait_for "After the text."
    keys C-c
    expect_status 130
    ;;
no_colour_bar_in_reverse)
    start 100x30 NO_COLOR=1 "$tovek" pager.tvk
    sign_on
    wait_for "N-NEXT PAGE  F-FIRST PAGE  X-END"
    bar=$(pane_with_colours | grep -F "N-NEXT PAGE")
    grep -qF $'\e[7m' <<< "$bar" || fail "the bar is not in reverse video: $bar"
    grep -qE $'\e\\[(3[0-7]|4[0-7]|9[0-7]|10[0-7])m|\e\\[[34]8;' <<< "$(pane_with_colours)" &&
        fail "colours shown although NO_COLOR is set"
    keys C-c
    expect_status 130
    ;;
# Without colours a text screen keeps its characters, and a picture its shapes: the tour's
# picture in blocks of light and dark, its words over them as words.
no_colour_picture_in_blocks)
    cp -r "$here/../../examples" "$work/examples"
    start 100x30 NO_COLOR=1 "$tovek" examples/tour.tvk
    sign_on
    wait_for "press Enter to see one."
    keys Enter
    wait_for "A screen image in 320x200 graphics."
    wait_for "320×200 graphics in quarter blocks"
    blocks=$(pane_text | head -n 25 | grep -o '[▘▝▀▖▌▞▛▗▚▐▜▄▙▟█]' | wc -l)
    [ "$blocks" -ge 300 ] || fail "only $blocks cells of blocks where the picture is"
    grep -qE $'\e\\[(3[0-7]|4[0-7]|9[0-7]|10[0-7])m|\e\\[[34]8;' <<< "$(pane_with_colours)" &&
        fail "colours shown although NO_COLOR is set"
    keys C-c
    expect_status 130
    ;;
interrupt_restores_terminal)
    start 100x30 "$tovek" waiting.tvk
    sign_on
    wait_for "The lesson waits for an answer."
    typed "half an ans"
    keys C-c
    expect_status 130
    expect_modes_restored
    wait_for 'ready$'
    wait_for "tovek: interrupted"
    ;;
# The loop never waits for a key, so the stop must be seen between lesson lines: Ctrl-C typed
# at the terminal, or SIGTERM from elsewhere (tovek started by a shell that notes its pid).
interrupt_while_looping | terminate_while_looping)
    if [ "$case_name" = interrupt_while_looping ]; then
        start 100x30 "$tovek" looping.tvk
    else
        start 100x30 sh -c "'echo \$\$ > tovek.pid; exec $tovek looping.tvk'"
    fi
    sign_on
    wait_for_loop
    if [ "$case_name" = interrupt_while_looping ]; then
        keys C-c
    else
        kill -TERM "$(cat "$work/tovek.pid")"
    fi
    expect_status 130
    expect_modes_restored
    wait_for 'ready$'
    wait_for "tovek: interrupted"
    ;;
controls_shown_as_characters)
    start 100x30 "$tovek" controls.tvk
    sign_on
    wait_for "A←[2JB•C←]2;taken over•D←[31mE"
    pane_text | grep -qF "Before the controls." || fail "the screen was cleared by the lesson"
    title=$(pane_title)
    [ "$title" != "taken over" ] || fail "the lesson set the terminal's title"
    keys C-c
    expect_status 130
    ;;
# Keys typed while the terminal is too small wait for the lesson: the name typed at once.
small_terminal_then_resize)
    start 70x20 "$tovek" waiting.tvk
    wait_for "tovek needs 80×20"
    wait_for "this terminal is 70×20"
    typed "Ann"
    keys Enter
    typed "yes"
    keys Enter
    sleep 0.3
    pane_text | grep -qF "tovek needs 80×20" || fail "the notice did not stay"
    tm resize-window -t test -x 100 -y 30
    # The name and the answer were both kept: the lesson has gone past them.
    wait_for "Answered."
    wait_for "80×25 text"
    keys C-c
    expect_status 130
    ;;
# One row short: the window of 24 rows follows the row being written or typed on, the title
# says which rows are shown, and keys typed ahead, before the lesson asks, are all kept.
rows_follow_the_cursor_at_80x24)
    start 80x24 "$tovek" rows.tvk
    typed "Ann"
    keys Enter
    typed "abcdefghij"
    keys Enter
    wait_for "Top row, after abcdefghij."
    [ "$(pane_text | head -n 1)" = "Top row, after abcdefghij." ] || fail "the top row is not shown"
    wait_for_title "tovek: rows 1–24 of 25"
    keys C-c
    expect_status 130
    # Again, stopping where the answer is typed on the 25th row.
    tm kill-server
    rm -f "$work/status"
    start 80x24 "$tovek" rows.tvk
    sign_on
    wait_for "Type here:"
    [ "$(pane_text | head -n 1)" = "line 2" ] || fail "the rows shown are not 2 to 25"
    [[ "$(pane_text | sed -n 24p)" == "Type here:"* ]] || fail "the 25th row is not the last shown"
    wait_for_title "tovek: rows 2–25 of 25 · 80×25 text"
    typed "xyz"
    wait_for "Type here: xyz"
    keys C-c
    expect_status 130
    ;;
# Fewer rows still: tmux's own status line takes the last row of an 80x24 terminal (tovek in
# a tmux of its own inside the test's pane), or the terminal has only 20. The rows that fit are
# shown, ending at the row typed on, and never the notice.
rows_follow_the_cursor_in_fewer_rows:*)
    rows=${case_name#*:}
    if [ "$rows" = 23 ]; then
        start 80x24 env -u TMUX tmux -S inner.socket -f /dev/null new-session "'$tovek rows.tvk'"
    else
        start "80x$rows" "$tovek" rows.tvk
    fi
    sign_on
    wait_for "Type here:"
    first=$((25 - rows + 1))
    [ "$(pane_text | head -n 1)" = "line $first" ] || fail "the rows shown are not $first to 25"
    [[ "$(pane_text | sed -n "${rows}p")" == "Type here:"* ]] ||
        fail "the 25th row is not the last shown"
    pane_text | grep -qF "tovek needs" && fail "the notice is shown"
    typed "xyz"
    keys Enter
    wait_for "Top row, after xyz."
    [ "$(pane_text | head -n 1)" = "Top row, after xyz." ] || fail "the top row is not shown"
    ;;
# At 80x25 the status line has no row: the end still waits for a key, and says so in the title
# where the terminal takes one, else over the 25th row.
end_waits_for_a_key_at_80x25:*)
    term=${case_name#*:}
    start 80x25 TERM="$term" "$tovek" answer.tvk
    sign_on
    wait_for "What is two and two?"
    typed "four"
    keys Enter
    typed "right"
    keys Enter
    wait_for "Thank-you for using TOVEK"
    if [ "$term" = vt100 ]; then
        wait_for "The run has ended: press any key to leave"
        [ "$(pane_text | sed -n 25p)" = "The run has ended: press any key to leave" ] ||
            fail "the note is not on the 25th row"
    else
        wait_for_title "tovek: The run has ended: press any key to leave"
    fi
    sleep 0.5
    [ -s "$work/status" ] && fail "the run ended before a key was pressed"
    keys Space
    expect_status 0
    expect_modes_restored
    ;;
# A terminal that cannot place the cursor gets one line on standard error and nothing on the
# screen: no escape codes, no alternate screen, the modes untouched. `script` keeps every byte
# written to the terminal.
cannot_show_the_screen:*)
    term=${case_name#*:}
    printf 'nocup|a printing terminal,\n\tcols#80, lines#24, bel=^G, cr=\\r,\n' > "$work/nocup.src"
    tic -o "$work/terminfo" "$work/nocup.src" || fail "tic could not compile the description"
    start 100x30 TERMINFO="$work/terminfo" TERM="$term" \
        script -qfec "'$tovek answer.tvk 2> err.txt'" typescript
    expect_status 2
    expect_modes_restored
    [ "$(wc -l < "$work/err.txt")" = 1 ] || fail "not one line: $(cat "$work/err.txt")"
    grep -qF "cannot show the lesson's screen; --headless runs the lesson line by line" \
        "$work/err.txt" || fail "the line says: $(cat "$work/err.txt")"
    grep -qF "TERM=$term" "$work/err.txt" || fail "the line does not name the terminal"
    sed 1d "$work/typescript" | grep -q $'\e' &&
        fail "escape codes written: $(cat -v "$work/typescript")"
    [ "$(tm display-message -p -t test '#{alternate_on}')" = 0 ] ||
        fail "the alternate screen is on"
    pane_text | grep -qF "stty -a > before" || fail "the screen was cleared"
    ;;
suspend_and_continue)
    start_as_job "$tovek" waiting.tvk
    sign_on
    wait_for "The lesson waits for an answer."
    keys C-z
    wait_for "Stopped"
    pane_text | grep -qF "The lesson waits" && fail "the terminal was not given back"
    typed "fg"
    keys Enter
    wait_for "The lesson waits for an answer."
    typed "yes"
    keys Enter
    wait_for "Answered."
    keys C-c
    wait_for "tovek: interrupted"
    note_status_and_modes
    expect_status 130
    expect_modes_restored
    ;;
# Without pixels, graphics are half blocks at 80x25 and up, the words written in the mode
# drawn over them as words, every colour one of the PC's (a mean of two would be none).
graphics_picture_or_characters)
    start 80x25 COLORTERM=truecolor "$tovek" --graphics=cells graphics.tvk
    sign_on
    wait_for "Drawn in graphics."
    wait_for_title "tovek: 320×200 graphics in half blocks"
    tm resize-window -t test -x 100 -y 30
    wait_for "320×200 graphics in half blocks · Ctrl-C ends the run"
    pane_text | grep -qF "Drawn in graphics." || fail "the words are not shown over the picture"
    keys C-c
    expect_status 130
    ;;
# The tour's picture as a student in a 100x30 pane sees it: its words as words, its colours
# the PC's.
tour_picture_readable_in_100x30)
    cp -r "$here/../../examples" "$work/examples"
    start 100x30 COLORTERM=truecolor "$tovek" examples/tour.tvk
    sign_on
    wait_for "press Enter to see one."
    keys Enter
    wait_for "A screen image in 320x200 graphics."
    wait_for "Press Enter to go on."
    wait_for "320×200 graphics in half blocks"
    pane_text | grep -qF "▀" || fail "no half blocks in the picture"
    colours=$(pane_with_colours | grep -oE '[34]8;2;[0-9]+;[0-9]+;[0-9]+' | cut -d';' -f3- |
        sort -u)
    pc="0;0;0 0;0;170 0;170;0 0;170;170 170;0;0 170;0;170 170;85;0 170;170;170 85;85;85 85;85;255
        85;255;85 85;255;255 255;85;85 255;85;255 255;255;85 255;255;255"
    for colour in $colours; do
        [[ " $(echo $pc) " == *" $colour "* ]] || fail "a colour that is not the PC's: $colour"
    done
    for colour in "255;85;255" "85;255;255" "255;255;255"; do
        grep -qx "$colour" <<< "$colours" || fail "the picture has no $colour"
    done
    # Everything has room: the title is the terminal's own, whatever the questions asked.
    [ "$(pane_title)" = "$title_before" ] || fail "the title became '$(pane_title)'"
    keys C-c
    expect_status 130
    ;;
*)
    echo "no case named $case_name"
    exit 2
    ;;
esac
echo "ok: $case_name"
