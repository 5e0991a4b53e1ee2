#!/usr/bin/env bash
# tovek --check on the command line: the examples check clean, no lesson of the golden set
# makes the check fail in its own right, and the exit status says errors, warnings and usage.
#   check_test.sh TOVEK SOURCE_DIR
set -u
tovek=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "--- $1"; failed=1; }

# The examples are run from the top folder, so they are checked from there.
out=$(cd "$source_dir" && "$tovek" --check examples/*.tvk 2>&1)
status=$?
[ "$status" = 0 ] && [ -z "$out" ] || fail "examples: status $status, said: $out"
out=$(cd "$source_dir" && "$tovek" --check --strict examples/tour.tvk 2>&1) ||
    fail "examples under --strict: $out"

# Golden lessons: errors are expected of many, but the check itself must end as a check does
# (0 or 1, findings on standard output only). A folder lesson is checked from its folder.
while IFS= read -r lesson; do
    folder=$(dirname "$lesson")
    errors=$(cd "$folder" && "$tovek" --check "$(basename "$lesson")" 2>&1 > /dev/null)
    status=$?
    { [ "$status" -le 1 ] && [ -z "$errors" ]; } ||
        fail "$lesson: status $status, standard error: $errors"
done < <(find "$source_dir/tests/lessons" -type f \( -name '*.tvk' -o -name '*.TVK' \) | sort)

# A lesson as a teacher first writes it says each of its mistakes at its line; the same lesson
# mended checks clean, even under --strict.
out=$(cd "$source_dir/tests/authoring/check" && "$tovek" --check teacher.tvk 2>&1)
diff "$source_dir/tests/authoring/check/teacher.expected" - <<< "$out" > /dev/null ||
    fail "the teacher's lesson: $(diff "$source_dir/tests/authoring/check/teacher.expected" - <<< "$out")"
out=$(cd "$source_dir/tests/authoring/check" && "$tovek" --check --strict corrected.tvk 2>&1) ||
    fail "the corrected lesson under --strict: $out"

# Exit status: warnings alone 0, or 1 with --strict; an error 1; usage 2.
cd "$work" || exit 1
printf '.acept\n' > warn.tvk
printf '.goto nowhere\n' > error.tvk
printf 'all well\n' > clean.tvk
expect_status() {
    local want=$1
    shift
    "$@" > "$work/out" 2> "$work/err"
    local got=$?
    [ "$got" = "$want" ] || fail "$* gave $got, not $want: $(cat "$work/out" "$work/err")"
}
expect_status 0 "$tovek" --check clean.tvk
expect_status 0 "$tovek" --check warn.tvk
expect_status 1 "$tovek" --check --strict warn.tvk
expect_status 1 "$tovek" --check clean.tvk error.tvk
expect_status 1 "$tovek" --check missing.tvk
mkdir drive_x && printf 'in the drive\n' > drive_x/PART.TVK && printf '.call X:PART.TVK\n' > mounted.tvk
expect_status 0 "$tovek" --check --mount=X:drive_x mounted.tvk # the drives a run would have
expect_status 1 "$tovek" --check mounted.tvk
mkdir unit && printf '.copy part.txt\n.call two\n' > unit/lesson.tvk && printf 'x\n' > unit/part.txt
printf '.textfile notes.txt\n' > unit/TWO.TVK && printf 'notes\n' > unit/notes.txt
expect_status 0 "$tovek" --check unit/lesson.tvk # a lesson's files are found from its folder
# A record sheet's folder is looked for where the run writes it, in the records folder, in any
# letter case; and the check writes nothing there.
mkdir -p records/Nosuch && printf '.response nosuch\\ann.txt\n' > sheet.tvk
expect_status 0 "$tovek" --check --strict --records-dir=records sheet.tvk
expect_status 0 env TOVEK_RECORDS_DIR=records "$tovek" --check --strict sheet.tvk
expect_status 1 "$tovek" --check --strict sheet.tvk
[ -z "$(ls -A records/Nosuch)" ] || fail "the check wrote in the records folder: $(ls -A records/Nosuch)"
expect_status 2 "$tovek" --check
expect_status 2 "$tovek" --strict clean.tvk
expect_status 2 "$tovek" --json clean.tvk

# The findings of several programs, in order, as text and as JSON lines.
"$tovek" --check warn.tvk error.tvk > out
printf '%s\n' "warn.tvk:1: warning: '.acept' is no command word: the line is shown as text" \
    "error.tvk:1: error: no label is named 'nowhere': the run ends with LABEL NAME NOT FOUND" |
    diff - out > /dev/null || fail "text findings: $(cat out)"
"$tovek" --check --json warn.tvk > out
printf '%s\n' '{"file":"warn.tvk","line":1,"severity":"warning","code":"unknown-command","message":"'"'"'.acept'"'"' is no command word: the line is shown as text"}' |
    diff - out > /dev/null || fail "JSON findings: $(cat out)"

# Files are named by the host paths that opened, for an editor to open: a copied file and a
# program named the DOS way, in a folder of another letter case.
mkdir -p Sub
printf '.copy sub\\part.txt\n' > top.tvk
printf 'hi\n.acept\n' > Sub/part.txt
printf '.acept\n' > Sub/PP.TVK
"$tovek" --check top.tvk 'sub\pp.tvk' > out
printf '%s\n' "Sub/part.txt:2: warning: '.acept' is no command word: the line is shown as text" \
    "Sub/PP.TVK:1: warning: '.acept' is no command word: the line is shown as text" |
    diff - out > /dev/null || fail "host paths: $(cat out)"

exit $failed
