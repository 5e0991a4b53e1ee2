# Sourced by the tests of --record-keys: the recorded keys, replayed headless, end the run as
# the interface's run ended, on the same screen.
#   check_replay INTERFACE SCREEN_FILE KEYS
# INTERFACE names the run in the words of a failure; SCREEN_FILE is its screen dump; KEYS, in
# printf form, the bytes keys.txt must hold. The run's status is in `status`, its lesson
# lesson.tvk, its clock $clock; the test's `fail` says what went wrong.
check_replay() {
    local interface=$1 screen=$2 keys=$3 replayed
    "$tovek" --headless --clock "$clock" --dump-screen=headless.txt lesson.tvk < keys.txt > /dev/null
    replayed=$?
    [ "$replayed" = "$(cat status)" ] ||
        fail "replayed status $replayed, the $interface's $(cat status)"
    grep -q "Hello " "$screen" || fail "the $interface run: $(cat "$screen")"
    # shellcheck disable=SC2059 # the keys are in printf form
    printf "$keys" | cmp -s - keys.txt || fail "the keys recorded: $(od -c keys.txt)"
    cmp -s "$screen" headless.txt || fail "the screens differ: $(diff "$screen" headless.txt)"
}
