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
lessons=$(cd "$(dirname "$0")/lessons" && pwd)
work=$(mktemp -d)
tm() { tmux -S "$work/tmux.socket" -f /dev/null "$@"; }
cleanup() {
    tm kill-server 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT

pane_text() { tm capture-pane -t test -p; }
pane_with_colours() { tm capture-pane -t test -p -e; }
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
    title=$(tm display-message -p -t test '#{pane_title}')
    [ "$title" != "taken over" ] || fail "the lesson set the terminal's title"
    keys C-c
    expect_status 130
    ;;
small_terminal_then_resize)
    start 70x20 "$tovek" waiting.tvk
    wait_for "tovek needs 80×25"
    wait_for "this terminal is 70×20"
    typed "Blind"
    keys Enter
    sleep 0.3 # nothing to see: the keys are dropped, if they were not they would be typed now
    tm resize-window -t test -x 100 -y 30
    wait_for "ENTER YOUR NAME ?"
    pane_text | grep -qF "Blind" && fail "keys typed blind reached the lesson"
    sign_on
    wait_for "The lesson waits for an answer."
    wait_for "80×25 text"
    keys C-c
    expect_status 130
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
graphics_picture_or_characters)
    start 100x30 "$tovek" graphics.tvk
    sign_on
    wait_for "320×200 graphics as characters (a picture needs 128×49)"
    wait_for "Drawn in graphics."
    tm resize-window -t test -x 200 -y 60
    wait_for "320×200 graphics as a picture"
    pane_text | grep -qF "▀" || fail "no half blocks in the picture"
    pane_text | grep -qF "Drawn in graphics." && fail "characters shown over the picture"
    keys C-c
    expect_status 130
    ;;
*)
    echo "no case named $case_name"
    exit 2
    ;;
esac
echo "ok: $case_name"
