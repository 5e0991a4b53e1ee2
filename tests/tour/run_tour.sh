#!/usr/bin/env bash
# The bundled tour, run as `make run` runs it (from the top folder), with scripted answers:
# it must end with the thank-you and leave the record sheet exactly as expected.
set -u
binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
cp -r "$here/../../examples" "$run/examples"
rm -f "$run/examples/tour-record.txt"
cd "$run" || exit 1
printf 'Ann\n\n\nAnn\ngreen\n6\nmars\nyes\nN\nx' |
    TOVEK_PATH="" "$binary" --headless --clock="06-15-2026 09:30:00" --dump-screen=screen.txt \
        examples/tour.tvk > transcript.txt 2> errors.txt
status=$?
failed=0
[ "$status" = 0 ] || { echo "tour ended with status $status"; cat errors.txt; failed=1; }
grep -q "Thank-you for using TOVEK" screen.txt || { echo "no thank-you on the last screen"; failed=1; }
cmp -s "$here/expected-record.txt" examples/tour-record.txt ||
    { echo "record sheet differs"; diff "$here/expected-record.txt" examples/tour-record.txt; failed=1; }
exit $failed
