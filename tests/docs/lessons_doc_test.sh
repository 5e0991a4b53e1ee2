#!/usr/bin/env bash
# Every example of the lesson reference (docs/lessons.md) runs as the page says it does.
#   lessons_doc_test.sh TOVEK PAGE
# The page marks its examples with HTML comments, which neither the page's readers nor the
# manual page see:
#   ```tovek block              the lesson of the next run (lesson.tvk)
#   <!-- file: NAME -->         the next block is the file NAME beside the lesson
#   <!-- run: KEYS -->          run it headless: the student's name Ann, then KEYS (printf)
#   <!-- status: N -->          the run's exit status (0 when not said)
#   <!-- screen -->             the next block is the last screen (trailing empty rows left out)
#   <!-- result: NAME -->       the next block is the file NAME after the run (CR LF as LF)
#   the next block otherwise    what the run wrote after the name prompt, as the student saw it
#                               line by line (trailing blanks and the last empty lines left out,
#                               and text after a clear on a line of its own)
#   <!-- not run -->            the last tovek block is a fragment, not a lesson
# A tovek block that is neither run nor marked as a fragment is a failure of its own.
set -u
tovek=$(realpath "$1")
page=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Splits the page into examples: work/N/ holds the files, "run" (the keys), and the expected
# results: expect.transcript, expect.screen, expect.status, expect.result/NAME; "line" is where
# the example starts on the page.
awk -v work="$work" '
function start_example() {
    examples++; dir = work "/" examples; system("mkdir -p \"" dir "/files\" \"" dir "/expect.result\"")
    print NR > (dir "/line"); close(dir "/line"); ran = 0; lesson_open = 0; fresh = 0
}
BEGIN { fresh = 1 }
function directive(text) {
    sub(/^<!-- */, "", text); sub(/ *-->$/, "", text); return text
}
/^<!-- file: .* -->$/ { d = directive($0); sub(/^file: /, "", d); target = "file:" d; next }
/^<!-- run:.* -->$/ {
    d = directive($0); sub(/^run: ?/, "", d)
    if (fresh) { print "keys without a lesson at line " NR > "/dev/stderr"; exit 1 }
    printf "%s", d > (dir "/run"); close(dir "/run"); ran = 1; lesson_open = 0; fresh = 1; next
}
/^<!-- status: [0-9]+ -->$/ { d = directive($0); sub(/^status: /, "", d); print d > (dir "/expect.status"); close(dir "/expect.status"); next }
/^<!-- screen -->$/ { target = "screen"; next }
/^<!-- result: .* -->$/ { d = directive($0); sub(/^result: /, "", d); target = "result:" d; next }
/^<!-- not run -->$/ { if (lesson_open) { system("rm -rf \"" dir "\""); examples--; lesson_open = 0; fresh = 1 }; next }
/^```/ && !fence {
    fence = 1; language = substr($0, 4); content = ""
    if (target ~ /^file:/) {
        if (fresh) start_example()
        out = dir "/files/" substr(target, 6)
    } else if (language == "tovek" && target == "") {
        if (lesson_open) { print "lesson at line " line_of_lesson " is neither run nor marked <!-- not run -->" > "/dev/stderr"; failed = 1 }
        if (fresh) start_example()
        out = dir "/files/lesson.tvk"; lesson_open = 1; line_of_lesson = NR
    } else if (ran && target == "screen") {
        out = dir "/expect.screen"
    } else if (ran && target ~ /^result:/) {
        out = dir "/expect.result/" substr(target, 8)
    } else if (ran && target == "" && !has_transcript[examples]) {
        out = dir "/expect.transcript"; has_transcript[examples] = 1
    } else {
        out = ""
    }
    target = ""
    if (out != "") printf "" > out
    next
}
/^```$/ && fence { fence = 0; if (out != "") close(out); next }
fence && out != "" { print > out; next }
END {
    if (lesson_open) { print "lesson at line " line_of_lesson " is neither run nor marked <!-- not run -->" > "/dev/stderr"; failed = 1 }
    exit failed
}
' "$page" || exit 1

failed=0
checked=0
# Lines as the student reads them: trailing blanks and the empty lines at the end left out.
tidy() { sed -e 's/[[:space:]]*$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }
for dir in "$work"/*/; do
    [ -f "$dir/run" ] || continue
    at="example at line $(cat "$dir/line")"
    cd "$dir/files" || exit 1
    keys=$(cat "$dir/run")
    # shellcheck disable=SC2059 # the keys are a printf format, written so on the page
    printf "Ann\\n$keys" | TOVEK_PATH="" "$tovek" --headless --clock="06-15-2026 09:30:00" \
        --dump-screen="$dir/screen" lesson.tvk > "$dir/transcript" 2> "$dir/errors"
    status=$?
    expected_status=$(cat "$dir/expect.status" 2> /dev/null || echo 0)
    if [ "$status" != "$expected_status" ]; then
        echo "--- $at: status $status, expected $expected_status"
        cat "$dir/errors"
        failed=1
    fi
    if [ -f "$dir/expect.transcript" ]; then
        # A clear starts the next text on a line of its own.
        sed -e '1,/^ENTER YOUR NAME ? /d' -e 's/^\f*//' -e 's/\f\f*/\n/g' "$dir/transcript" |
            tidy > "$dir/got"
        tidy < "$dir/expect.transcript" > "$dir/want"
        if ! cmp -s "$dir/want" "$dir/got"; then
            echo "--- $at: the student sees (+) instead of what the page says (-):"
            diff "$dir/want" "$dir/got"
            failed=1
        fi
    fi
    if [ -f "$dir/expect.screen" ]; then
        tidy < "$dir/screen" > "$dir/got"
        tidy < "$dir/expect.screen" > "$dir/want"
        if ! cmp -s "$dir/want" "$dir/got"; then
            echo "--- $at: the last screen is (+) instead of what the page says (-):"
            diff "$dir/want" "$dir/got"
            failed=1
        fi
    fi
    for want in "$dir"/expect.result/*; do
        [ -f "$want" ] || continue
        name=$(basename "$want")
        if ! tr -d '\r' < "$name" 2> /dev/null | diff "$want" - > "$dir/diff"; then
            echo "--- $at: $name is (+) instead of what the page says (-):"
            cat "$dir/diff"
            failed=1
        fi
    done
    checked=$((checked + 1))
done
if [ "$checked" = 0 ]; then
    echo "--- no example of $page was run"
    failed=1
fi
exit $failed
