#!/usr/bin/env bash
# Runs one golden lesson: the folder holds lesson.tvk and the files it uses, and says what
# must come of the run in its expected.* files:
#   keys             the bytes typed (standard input); none when absent
#   args             the command line after the binary (default: lesson.tvk); one line,
#                    split as the shell splits it
#   env              lines NAME=VALUE exported for the run; $RUN is the run's folder; without
#                    it TOVEK_PATH is set empty, so nothing is searched for along PATH
#   expected.screen  the screen dump when the run ends
#   expected.out     the transcript (standard output)
#   expected.err     standard error
#   expected.status  the exit status (default 0)
#   expected.files/  files that must exist in the run's folder afterwards, byte for byte
#   expected.absent  names of files that must not exist afterwards, one a line
#   expected.png     the --screenshot picture when the run ends, compared pixel for pixel
# Unless args sets --clock, the clock is frozen at 06-15-2026 09:30:00.
set -u
binary=$(realpath "$1")
lesson=$(cd "$2" && pwd)
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
cp -r "$lesson"/. "$run"/
rm -rf "$run"/expected.*
cd "$run" || exit 1

args="lesson.tvk"
[ -f "$lesson/args" ] && args=$(cat "$lesson/args")
if [ -f "$lesson/env" ]; then
    while IFS= read -r assignment || [ -n "$assignment" ]; do
        [ -n "$assignment" ] && export "${assignment//\$RUN/$run}"
    done < "$lesson/env"
else
    export TOVEK_PATH="" # an empty search path, whatever the machine's PATH holds
fi
keys=/dev/null
[ -f "$lesson/keys" ] && keys="$lesson/keys"

picture=()
[ -f "$lesson/expected.png" ] && picture=(--screenshot="$run/.png")
eval "set -- $args"
case " $args" in *" --clock"*) ;; *) set -- --clock="06-15-2026 09:30:00" "$@" ;; esac
"$binary" --headless --dump-screen="$run/.screen" "${picture[@]}" "$@" < "$keys" > "$run/.out" 2> "$run/.err"
status=$?

# BLESS=1 writes what the run did as the expectation; read every blessed file before keeping it.
if [ "${BLESS:-}" = 1 ]; then
    [ -f "$run/.screen" ] && cp "$run/.screen" "$lesson/expected.screen"
    [ -f "$lesson/expected.err" ] && cp "$run/.err" "$lesson/expected.err"
    [ -f "$lesson/expected.out" ] && cp "$run/.out" "$lesson/expected.out"
    [ "$status" != 0 ] && echo "$status" > "$lesson/expected.status"
    [ -f "$lesson/expected.png" ] && [ -f "$run/.png" ] && cp "$run/.png" "$lesson/expected.png"
fi

failed=0
expect_same() { # expected actual what
    if ! cmp -s "$1" "$2"; then
        echo "--- $3 differs (expected, then actual):"
        diff "$1" "$2" | head -40
        failed=1
    fi
}
expected_status=0
[ -f "$lesson/expected.status" ] && expected_status=$(cat "$lesson/expected.status")
if [ "$status" != "$expected_status" ]; then
    echo "--- exit status $status, expected $expected_status"
    cat "$run/.err"
    failed=1
fi
[ -f "$lesson/expected.screen" ] && expect_same "$lesson/expected.screen" "$run/.screen" "screen dump"
[ -f "$lesson/expected.out" ] && expect_same "$lesson/expected.out" "$run/.out" "transcript"
[ -f "$lesson/expected.err" ] && expect_same "$lesson/expected.err" "$run/.err" "standard error"
if [ -f "$lesson/expected.png" ]; then
    "$(dirname "$binary")/png_compare" "$lesson/expected.png" "$run/.png" || failed=1
fi
if [ -d "$lesson/expected.files" ]; then
    for want in "$lesson"/expected.files/*; do
        expect_same "$want" "$run/$(basename "$want")" "file $(basename "$want")"
    done
fi
if [ -f "$lesson/expected.absent" ]; then
    while IFS= read -r name; do
        [ -e "$run/$name" ] && { echo "--- $name should not exist"; failed=1; }
    done < "$lesson/expected.absent"
fi
exit $failed
