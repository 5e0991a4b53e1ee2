#!/usr/bin/env bash
# Faults of the command line in headless runs, each with its exit status and every line of
# standard error: a lesson that is not found keeps its program prompt and says what was tried,
# and an output asked for that cannot be written is said with the host's reason, whatever else
# the run's end says.
# usage: command_line_faults_test.sh TOVEK
set -u
tovek=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each case: its name, the exit status, the keys typed, the arguments after --headless (as the
# shell splits them), then standard error line by line. $RUN is the run's folder. The folder
# holds L.TVK, a lesson that ends at once, and ASK.TVK, one that waits for an answer.
cases=(
    "missing_lesson_input_ends_at_prompt|1|Ann\n|geo
tovek: the lesson program 'geo' was not found; tried geo (\$RUN/geo), geo.TVK (\$RUN/geo.TVK)
tovek: keyboard input ended at the program prompt that followed"
    "missing_lesson_then_typed_one|0|Ann\nL.TVK\n|geo
tovek: the lesson program 'geo' was not found; tried geo (\$RUN/geo), geo.TVK (\$RUN/geo.TVK)"
    "missing_lesson_quiet|1|Ann\n|--quiet geo
tovek: keyboard input ended at the program prompt that followed"
    "missing_typed_lesson_input_ends|1|Ann\nnowhere.tvk\n|
tovek: the lesson program 'nowhere.tvk' was not found; tried nowhere.tvk (\$RUN/nowhere.tvk)
tovek: keyboard input ended at the program prompt that followed"
    "no_lesson_named_input_ends|3|Ann\n|
tovek: keyboard input ended"
    "dump_into_missing_folder|1|Ann\n|--dump-screen=no/such/screen.txt L.TVK
tovek: cannot write the screen dump no/such/screen.txt: No such file or directory"
    "dump_into_missing_folder_input_ended|3|Ann\n|--dump-screen=no/such/screen.txt ASK.TVK
tovek: keyboard input ended
tovek: cannot write the screen dump no/such/screen.txt: No such file or directory"
    "screenshot_into_missing_folder|1|Ann\n|--screenshot=no/such/s.png L.TVK
tovek: cannot write the screenshot no/such/s.png: No such file or directory"
    "screenshot_into_missing_folder_input_ended|3|Ann\n|--screenshot=no/such/s.png ASK.TVK
tovek: keyboard input ended
tovek: cannot write the screenshot no/such/s.png: No such file or directory"
    "both_outputs_fail_quiet|1|Ann\n|-q --dump-screen=no/d.txt --screenshot=no/s.png L.TVK
tovek: cannot write the screen dump no/d.txt: No such file or directory
tovek: cannot write the screenshot no/s.png: No such file or directory"
)

failed=0
for case in "${cases[@]}"; do
    IFS='|' read -r name want keys args rest <<< "${case%%$'\n'*}"
    run=$work/$name
    mkdir "$run"
    printf 'Hello.\r\n' > "$run/L.TVK"
    printf '.acc\r\n' > "$run/ASK.TVK"
    expected=${case#*$'\n'}
    [ "$expected" = "$case" ] && expected=""
    printf '%s\n' "${expected//\$RUN/$run}" | sed '/^$/d' > "$work/want_err"
    (
        cd "$run" || exit 1
        export TOVEK_PATH=""
        eval "set -- $args"
        printf "$keys" | "$tovek" --headless --clock="06-15-2026 09:30:00" "$@" \
            > "$work/out" 2> "$work/err"
    )
    status=$?
    if [ "$status" != "$want" ]; then
        echo "FAIL $name: status $status, expected $want"
        failed=1
    fi
    if ! cmp -s "$work/want_err" "$work/err"; then
        echo "FAIL $name: standard error differs (expected, then actual):"
        diff "$work/want_err" "$work/err"
        failed=1
    fi
    # The screen keeps the PC's words: the prompt again after a name not found.
    if [[ $name == missing_* ]] && ! grep -q "File not found. Try again." "$work/out"; then
        echo "FAIL $name: no \"File not found. Try again.\" in the transcript"
        failed=1
    fi
done
# Written to one file, as a terminal shows them both: the words start a line of their own, not
# the end of the prompt that was waiting.
run=$work/one_file
mkdir "$run"
(cd "$run" && printf 'Ann\n' | TOVEK_PATH="" "$tovek" --headless geo > both 2>&1)
if [ "$(tail -n 3 "$run/both" | head -n 1)" != "ENTER PROGRAM TO BE RUN ? " ] ||
    ! tail -n 2 "$run/both" | head -n 1 | grep -q "^tovek: the lesson program 'geo' was not found"; then
    echo "FAIL one_file: the words beside the screen do not start a line of their own:"
    tail -n 3 "$run/both"
    failed=1
fi
# A program copied without its modules: a headless run needs none of them, and a screenshot,
# which needs the console fonts' module, is said not written, the module's places named once.
run=$work/program_alone
mkdir -p "$run/bin"
cp "$tovek" "$run/bin/"
printf 'Hello.\r\n' > "$run/L.TVK"
(cd "$run" && printf 'Ann\n' | TOVEK_PATH="" bin/tovek --headless L.TVK > /dev/null 2> err) ||
    { echo "FAIL program_alone: a headless run failed: $(cat "$run/err")"; failed=1; }
(cd "$run" && printf 'Ann\n' | TOVEK_PATH="" bin/tovek --headless --screenshot=s.png L.TVK \
    > /dev/null 2> err)
status=$?
printf '%s\n' "tovek: the PC's character shapes cannot be read: no tovek-pictures.so in $run/bin or $run/lib/tovek" \
    "tovek: cannot write the screenshot s.png" > "$work/want_err"
if [ "$status" != 1 ] || ! cmp -s "$work/want_err" "$run/err"; then
    echo "FAIL program_alone: status $status (expected 1), standard error (expected, then actual):"
    diff "$work/want_err" "$run/err"
    failed=1
fi
exit $failed
