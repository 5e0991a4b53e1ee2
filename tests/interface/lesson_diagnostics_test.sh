#!/usr/bin/env bash
# Lessons that fail, each with the one plain line standard error says beside the screen: the
# lesson file and its line (a copied file's own), the line as written, and the cause in words
# with what was tried. The screen keeps the PC's report; the golden lessons look at that.
# usage: lesson_diagnostics_test.sh TOVEK
set -u
tovek=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each case: its name, the exit status, the options before the lesson, the lesson (printf
# form), then the other files as NAME=BYTES (printf form) separated by "|", and on the next
# lines standard error. $RUN is the run's folder; TOVEK_PATH is $RUN/one;$RUN/two.
cases=(
    "text_file_name_read_from_its_column|1||.cle\r\n.tex     europe.txt\r\n|
tovek: lesson.tvk, line 2: \".tex     europe.txt\": error 53, the text file 'urope.txt' was not found (the line names 'europe.txt', but the name is read from column 11 on: 'urope.txt'; is a blank too few or too many?); tried urope.txt (\$RUN/urope.txt), \$RUN/one\\urope.txt (\$RUN/one/urope.txt), \$RUN/two\\urope.txt (\$RUN/two/urope.txt)"
    "copied_file_missing_as_the_lesson_loads|1||first\r\n.copy part.txt\r\n|
tovek: lesson.tvk, line 2, as the lesson loads: \".copy part.txt\": error 53, the copied file 'part.txt' was not found; tried part.txt (\$RUN/part.txt), \$RUN/one\\part.txt (\$RUN/one/part.txt), \$RUN/two\\part.txt (\$RUN/two/part.txt)"
    "failure_inside_a_copied_file_names_it|1||%% note\r\none\r\n.copy two\\\\part.txt\r\n|two/part.txt=%% note\r\nshown\r\n.pos (0,1)\r\n
tovek: two\\part.txt, line 3: \".pos (0,1)\": error 5, the position is outside the screen: rows 1 to 25, columns 1 to 80"
    "comment_lines_keep_the_file_line|1||%% one\r\n%% two\r\nshown\r\n.pos (26,1)\r\n|
tovek: lesson.tvk, line 4: \".pos (26,1)\": error 5, the position is outside the screen: rows 1 to 25, columns 1 to 80"
    "reference_left_open|1||Hello <name\r\n|
tovek: lesson.tvk, line 1: \"Hello <name\": error 5, a \"<\" with no \">\" after it: the variable's name is not closed"
    "goto_out_of_an_if_block_leaves_it_open|1||:top\r\n.if (0)=0\r\n.goto top\r\n.enddo\r\n|
tovek: lesson.tvk, line 2: \".if (0)=0\": error 5, too many open blocks: ten .if blocks are open already (a .goto out of an .if block leaves that block open)"
    "define_without_end|1||.define drill\r\ntext\r\n|
tovek: lesson.tvk, line 1: \".define drill\": error 5, the drill has no .end line after its .define"
    "mark_without_response|1||.mark\r\n|
tovek: lesson.tvk, line 1: \".mark\": error 64, no .response named a record sheet before .mark"
    "copied_file_copies_itself|1||.copy me.txt\r\n|me.txt=.copy me.txt\r\n
tovek: me.txt, line 1, as the lesson loads: \".copy me.txt\": error 67, too many files open: each level of .copy keeps one open (does a file copy itself?)"
    "calls_nested_too_deep|1||.call lesson.tvk\r\n|
tovek: lesson.tvk, line 1: \".call lesson.tvk\": error 67, calls nested too deep: ten calls are open already"
    "record_sheet_in_a_missing_folder|1||.response nodir\\\\SHEET.TXT\r\n.mark\r\n|
tovek: lesson.tvk, line 2: \".mark\": error 76, a folder on the way to the file does not exist, or is a file (\$RUN/nodir/SHEET.TXT: No such file or directory)"
    "empty_copied_file|1||.copy empty.txt\r\n|empty.txt=
tovek: empty.txt, line 1, as the lesson loads: error 62, the file is empty: it holds no line at all"
    "called_program_missing|1||%% comment\r\n.call nothere\r\n|
tovek: lesson.tvk, line 2: calling 'nothere': \".call nothere\": error 53, the called program 'nothere' was not found; tried nothere (\$RUN/nothere), nothere.TVK (\$RUN/nothere.TVK), \$RUN/one\\nothere (\$RUN/one/nothere), \$RUN/one\\nothere.TVK (\$RUN/one/nothere.TVK), \$RUN/two\\nothere (\$RUN/two/nothere), \$RUN/two\\nothere.TVK (\$RUN/two/nothere.TVK)"
    "copied_file_missing_in_a_called_program|1||.call B\r\n|B.TVK=in B\r\n.copy gone.txt\r\n
tovek: B.TVK, line 2, as the lesson loads: \".copy gone.txt\": error 53, the copied file 'gone.txt' was not found; tried gone.txt (\$RUN/gone.txt), \$RUN/one\\gone.txt (\$RUN/one/gone.txt), \$RUN/two\\gone.txt (\$RUN/two/gone.txt)"
    "failure_in_a_called_program_names_it|1||.call B\r\n|B.TVK=%% called\r\nin B\r\n.pos (1,81)\r\n
tovek: B.TVK, line 3: \".pos (1,81)\": error 5, the position is outside the screen: rows 1 to 25, columns 1 to 80"
    "failure_after_a_return_names_the_caller|1||.call B.TVK\r\n%% back\r\n.mark\r\n|B.TVK=in B\r\n.stop\r\n
tovek: lesson.tvk, line 3: \".mark\": error 64, no .response named a record sheet before .mark"
    "two_files_differ_only_in_case|1||.tex      map.txt\r\n|MAP.TXT=a\r\n|Map.txt=b\r\n
tovek: lesson.tvk, line 1: \".tex      map.txt\": error 53, the text file 'map.txt' was not found; tried map.txt (\$RUN/map.txt; there MAP.TXT and Map.txt differ only in letter case, so neither is taken), \$RUN/one\\map.txt (\$RUN/one/map.txt), \$RUN/two\\map.txt (\$RUN/two/map.txt)"
    "label_not_found|1||.goto nowhere\r\n|
tovek: lesson.tvk, line 1: \".goto nowhere\": no label is named 'nowhere' (names count letter case and blanks)"
    "drill_not_found|1||.perform Drill\r\n.define drill\r\n.end\r\n|
tovek: lesson.tvk, line 1: \".perform Drill\": no drill is named 'Drill' (names count letter case and blanks)"
    "unknown_variable|1||Hello <name>\r\n|
tovek: lesson.tvk, line 1: \"Hello <name>\": no variable is named 'name' (names count letter case and blanks)"
    "invalid_mode|1||.mode=WIDE\r\n|
tovek: lesson.tvk, line 1: \".mode=WIDE\": no display mode is named 'WIDE'"
    "end_without_define|1||.end\r\n|
tovek: lesson.tvk, line 1: \".end\": an .end with no running drill to end"
    "lesson_bytes_as_the_screen_shows_them|1|--encoding=cp437|.goto x\033[31m caf\202\r\n|
tovek: lesson.tvk, line 1: \".goto x←[31m café\": no label is named 'x←[31m café' (names count letter case and blanks)"
    "reference_left_open_as_the_lesson_loads|1||first\r\n.acc <name\r\n|
tovek: lesson.tvk, line 2, as the lesson loads: \".acc <name\": error 5, a \"<\" with no \">\" after it: the variable's name is not closed"
    "define_without_a_name_as_the_lesson_loads|1||.define\r\n|
tovek: lesson.tvk, line 1, as the lesson loads: \".define\": error 5, a .define line with no drill name after it, as the lesson loads"
    "skip_stopped_by_an_empty_line|1||.if score(1),5\r\nx\r\n\r\ny\r\n.enddo\r\n|
tovek: lesson.tvk, line 1: \".if score(1),5\": the skip over the block reaches no .enddo: the empty line 3 inside the block stops the skip"
    "skip_from_an_else_runs_off_the_end|1||.inc (1),1\r\n.if score(1)\r\nyes\r\n.else\r\nno\r\n|
tovek: lesson.tvk, line 4: \".else\": the skip over the block reaches no .enddo: the lesson ends before the block's .enddo"
    "call_names_no_program|1||.call\r\n|
tovek: lesson.tvk, line 1: \".call\": error 5, the .call line names no program: the name is read from column 7 on"
    "textfile_too_short|1||.tex\r\n|
tovek: lesson.tvk, line 1: \".tex\": error 5, the .textfile line is too short to name a file: the name is read from column 11 on"
    "response_too_short|1||.response\r\n|
tovek: lesson.tvk, line 1: \".response\": error 5, the .response line is too short to name a record sheet: the name is read from column 11 on"
    "assignment_without_value|1||.<a>\r\n|
tovek: lesson.tvk, line 1: \".<a>\": error 5, nothing follows the assignment's \">\": the value starts one character after it, as in .<name>=value"
    "copied_file_name_read_from_its_column|1||.copy  part.txt\r\n|part.txt=x\r\n
tovek: lesson.tvk, line 1, as the lesson loads: \".copy  part.txt\": error 53, the copied file ' part.txt' was not found (the line names 'part.txt', but the name is read from column 7 on: ' part.txt'; is a blank too few or too many?); tried  part.txt (\$RUN/ part.txt), \$RUN/one\\ part.txt (\$RUN/one/ part.txt), \$RUN/two\\ part.txt (\$RUN/two/ part.txt)"
    "called_program_name_read_from_its_column|1||.call  C\r\n|C.TVK=x\r\n
tovek: lesson.tvk, line 1: calling ' C': \".call  C\": error 53, the called program ' C' was not found (the line names 'C', but the name is read from column 7 on: ' C'; is a blank too few or too many?); tried  C (\$RUN/ C),  C.TVK (\$RUN/ C.TVK), \$RUN/one\\ C (\$RUN/one/ C), \$RUN/one\\ C.TVK (\$RUN/one/ C.TVK), \$RUN/two\\ C (\$RUN/two/ C), \$RUN/two\\ C.TVK (\$RUN/two/ C.TVK)"
    "screen_image_name_read_from_its_column|1||.scr= S.SCR\r\n|S.SCR=x
tovek: lesson.tvk, line 1: \".scr= S.SCR\": error 53, the screen image ' S.SCR' was not found (the line names 'S.SCR', but the name is read from column 6 on: ' S.SCR'; is a blank too few or too many?); tried  S.SCR (\$RUN/ S.SCR), \$RUN/one\\ S.SCR (\$RUN/one/ S.SCR), \$RUN/two\\ S.SCR (\$RUN/two/ S.SCR)"
    "character_without_a_code|0||caf\303\251 \360\237\230\200\r\n|
tovek: lesson.tvk, line 1: '😀' (U+1F600) has no code in code page 437 and reads as '?'"
    "textfile_in_the_640x200_mode|1||.mode=HIGR\r\n.tex      notes.txt\r\n|notes.txt=a\r\n
tovek: lesson.tvk, line 2: \".tex      notes.txt\": error 5, the pager's colours cannot be set in the 640x200 mode (.mode=HIGR)"
    "screen_image_that_is_none|1||.scr=notes.txt\r\n|notes.txt=a\r\n
tovek: lesson.tvk, line 1: \".scr=notes.txt\": error 54, the file is no screen image: a saved screen begins with the byte FDh (tovek --make-screen makes one of a picture)"
    "called_lesson_runs_past_its_end|0||%% first\r\n.call B\r\nnever shown\r\n|B.TVK=in B\r\n
tovek: B.TVK: the called lesson ran past its last line without .stop, so the whole run ended there: the caller at lesson.tvk, line 2 did not resume, and its call stack file TOVEK1.STK was left"
    "quiet_says_nothing|1|--quiet|.pos (99,1)\r\n|"
    "quiet_and_a_missing_text_file|1|-q|.tex      x.txt\r\n|"
)

failed=0
for case in "${cases[@]}"; do
    head=${case%%$'\n'*}
    IFS='|' read -r name want options lesson files <<< "$head"
    run=$work/$name
    mkdir -p "$run/one" "$run/two"
    printf "$lesson" > "$run/lesson.tvk"
    IFS='|' read -r -a extra <<< "$files"
    for file in "${extra[@]}"; do
        [ -n "$file" ] && printf "${file#*=}" > "$run/${file%%=*}"
    done
    expected=""
    [ "$head" != "$case" ] && expected=${case#*$'\n'}
    printf '%s' "${expected//\$RUN/$run}" > "$work/want_err"
    [ -n "$expected" ] && echo >> "$work/want_err"
    (
        cd "$run" || exit 1
        export TOVEK_PATH="$run/one;$run/two"
        # shellcheck disable=SC2086 # the options are words
        printf 'Ann\n' | "$tovek" --headless --clock="06-15-2026 09:30:00" $options lesson.tvk \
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
done
# A colon-separated PATH is one entry of the search path, a folder that is none: it is named
# once, however many names were looked for in it.
run=$work/colon_path
mkdir -p "$run/one" "$run/two"
printf '.call nothere\r\n' > "$run/lesson.tvk"
(cd "$run" && unset TOVEK_PATH && PATH="$run/one:$run/two" &&
    printf 'Ann\n' | "$tovek" --headless lesson.tvk > /dev/null 2> "$work/err")
want="tovek: lesson.tvk, line 1: calling 'nothere': \".call nothere\": error 53, the called program 'nothere' was not found; tried nothere ($run/nothere), nothere.TVK ($run/nothere.TVK), $run/one:$run/two (not a folder)"
if [ "$(cat "$work/err")" != "$want" ]; then
    echo "FAIL colon_path: standard error differs (expected, then actual):"
    printf '%s\n' "$want" | diff - "$work/err"
    failed=1
fi
# A search-path entry that is a file is passed over like a missing folder, and named once; the
# check says what the run does. A name as written through a file keeps its error 76.
run=$work/file_entry
mkdir -p "$run/d1"
printf 'facts\r\n' > "$run/facts.txt"
printf 'found\r\n' > "$run/d1/f.txt"
printf '.tex      f.txt\r\n' > "$run/found.tvk"
printf '.tex      g.txt\r\n' > "$run/nowhere.tvk"
printf '.tex      facts.txt\\f.txt\r\n' > "$run/as_written.tvk"
entries="$run/facts.txt;$run/d1"
for lesson in found nowhere as_written; do
    (cd "$run" && printf 'Ann\n\n' |
        TOVEK_PATH=$entries "$tovek" --headless $lesson.tvk > /dev/null 2> "$work/err_$lesson")
    (cd "$run" && TOVEK_PATH=$entries "$tovek" --check $lesson.tvk > "$work/check_$lesson" 2>&1)
done
expect_same() { # name, wanted text, file
    if [ "$2" != "$(cat "$3")" ]; then
        echo "FAIL $1 (expected, then actual):"
        printf '%s\n' "$2" | diff - "$3"
        failed=1
    fi
}
expect_same file_entry_passed_over "" "$work/err_found"
expect_same file_entry_checked "" "$work/check_found"
expect_same file_entry_named_once "tovek: nowhere.tvk, line 1: \".tex      g.txt\": error 53, the text file 'g.txt' was not found; tried g.txt ($run/g.txt), $run/facts.txt (not a folder), $run/d1\\g.txt ($run/d1/g.txt)" "$work/err_nowhere"
expect_same file_entry_as_written_76 "tovek: as_written.tvk, line 1: \".tex      facts.txt\\f.txt\": error 76, a folder on the way to the file does not exist, or is a file" "$work/err_as_written"
exit $failed
