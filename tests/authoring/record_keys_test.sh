#!/usr/bin/env bash
# --record-keys: a run in the terminal interface (tmux) with the keys recorded, replayed
# headless from the recording, ends with the same screen and status. Exits 77 (skipped) when
# tmux is missing.
#   record_keys_test.sh TOVEK
set -u
command -v tmux > /dev/null 2>&1 || {
    echo "tmux is not installed: skipped"
    exit 77
}
tovek=$(realpath "$1")
# shellcheck source=SCRIPTDIR/replay_check.sh
source "$(dirname "$0")/replay_check.sh"
work=$(mktemp -d)
tm() { tmux -S "$work/tmux.socket" -f /dev/null "$@"; }
trap 'tm kill-server 2> /dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() {
    echo "--- $*"
    tm capture-pane -t test -p 2> /dev/null
    exit 1
}
wait_for() {
    for _ in $(seq 100); do
        tm capture-pane -t test -p | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "the pane never showed '$1'"
}

printf '.cle\r\nYour friend?+\r\n.acc <f>\r\nHello <f>!\r\nReady?+\r\n.acc\r\n.mat (1),1  yes\r\n.print 1\r\n.sto\r\n' > lesson.tvk
clock='03-14-2026 09:15:00'
tm new-session -d -s test -x 80 -y 25 -c "$work" "env PS1='ready\$ ' bash --norc --noprofile"
tm send-keys -t test "($tovek --interface=terminal --clock '$clock' --record-keys=keys.txt --dump-screen=terminal.txt lesson.tvk; echo \$? > status)" Enter
wait_for "ENTER YOUR NAME"
tm send-keys -t test -l "Ann"
tm send-keys -t test Enter
wait_for "Your friend?"
tm send-keys -t test -l "Bx"
tm send-keys -t test BSpace Left Right
tm send-keys -t test -l "ob"
tm send-keys -t test Enter
wait_for "Ready?"
tm send-keys -t test -l "yes"
tm send-keys -t test Enter
for _ in $(seq 100); do
    [ -s status ] && break
    tm capture-pane -t test -p | grep -q "Thank-you" && tm send-keys -t test Enter
    sleep 0.1
done
[ -s status ] || fail "the terminal run did not end"

# The keys as typed: Enter as a line feed, Backspace as 8, the arrows as 0 and their scan codes.
check_replay terminal terminal.txt 'Ann\nBx\b\0K\0Mob\nyes\n'
exit 0
