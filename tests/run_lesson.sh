#!/usr/bin/env bash
# Runs one golden lesson once with each binary given; every run must come out as the case
# expects and do exactly what the first run did, and a failure names the binary that failed:
#   bash tests/run_lesson.sh LESSON BINARY...
# LESSON is a lone NAME.tvk, run as lesson.tvk in a fresh folder, or a folder holding
# lesson.tvk and the files it uses, copied to a fresh folder for each run. A folder says what
# must come of the run in these files:
#   keys             the bytes typed (standard input); none when absent
#   args             the command line after the binary (default: lesson.tvk); one line,
#                    split as the shell splits it
#   env              lines NAME=VALUE exported for the run; $RUN is the run's folder; without
#                    it TOVEK_PATH is set empty, so nothing is searched for along PATH
#   expected.screen  the screen dump when the run ends
#   expected.out     the transcript (standard output)
#   expected.err     standard error, with the run's folder written as $RUN
#   expected.status  the exit status (default 0)
#   expected.files/  files that must exist in the run's folder afterwards, byte for byte
#   expected.absent  names of files that must not exist afterwards, one a line
#   expected.png     the --screenshot picture when the run ends, compared pixel for pixel
# The keys, the status and the screen can instead close the lesson itself, in "%" lines: the
# loader drops them and they take no line number, so the lesson runs as it would without them.
#   % keys: Ann\nyes\n
#   % status: 1
#   % screen:
#   % |FATAL ERROR IN LINE NUMBER  3
#   % |bad <line
# "% keys: " is followed by what is typed: printable characters as they are, \n for Enter,
# \r, \t, \0 for a NUL byte, \xHH for any byte and \\ for a backslash; without it nothing is
# typed. Without "% status: " the status must be 0. Each "% |" line after "% screen:" is one
# row of the dump, its UTF-8 text exactly; the rows after the last one given are blank, and
# without "% screen:" the screen is not looked at. These lines run from the first line that
# begins "% keys:", "% status:" or "% screen:" to the end of the file, with "% screen:" and
# its rows last, and end as the lesson's first line ends (CR LF or LF). A lone NAME.tvk
# keeps its expectations this way; a folder's lesson.tvk may, and the folder then holds no
# keys, expected.status or expected.screen.
# Unless args sets --clock, the clock is frozen at 06-15-2026 09:30:00.
# BLESS=1 writes what the first binary's run did as the expectations, in the form the case
# uses (keys, args and env stay as they are); read every blessed file before keeping it.
# fuzz/run_fuzzers.sh sources this file for read_notation, decode_keys and lesson_body only.

screen_rows=25

# Reads the "%" lines closing LESSON into notation_at (the line they start on, 0 when there
# are none), notation_keys, notation_status and notation_rows, with notation_has_keys and
# notation_has_screen saying whether those were given. Complains and fails on a line it cannot
# read, so that a mistyped expectation is never passed over.
read_notation() { # LESSON
    notation_at=0 notation_has_keys=0 notation_keys="" notation_status=""
    notation_has_screen=0 notation_rows=()
    notation_at=$(LC_ALL=C grep -a -n -m1 -E '^% (keys:|status:|screen:)' "$1" | cut -d: -f1)
    notation_at=${notation_at:-0}
    [ "$notation_at" = 0 ] && return 0
    local line number=$notation_at
    while IFS= read -r line || [ -n "$line" ]; do
        line=${line%$'\r'}
        if [ "${#line}" -gt 255 ]; then
            echo "$1:$number: longer than the 255 characters of a lesson line; the rest would run"
            return 1
        fi
        if [ "$notation_has_screen" = 1 ]; then
            [[ $line == "% |"* ]] || { echo "$1:$number: only screen rows \"% |\" may follow \"% screen:\""; return 1; }
            notation_rows+=("${line#% |}")
        elif [[ $line == "% keys:"* ]] && [ "$notation_has_keys" = 0 ]; then
            notation_has_keys=1
            notation_keys=${line#% keys:}
            notation_keys=${notation_keys# }
        elif [[ $line =~ ^%\ status:\ ([0-9]+)$ ]] && [ -z "$notation_status" ]; then
            notation_status=${BASH_REMATCH[1]}
        elif [ "$line" = "% screen:" ]; then
            notation_has_screen=1
        else
            echo "$1:$number: not a \"% keys:\", \"% status:\" or \"% screen:\" line, or one given twice"
            return 1
        fi
        number=$((number + 1))
    done < <(tail -n +"$notation_at" "$1")
    if [ "${#notation_rows[@]}" -gt "$screen_rows" ]; then
        echo "$1: more than $screen_rows screen rows"
        return 1
    fi
    return 0
}

# Writes the bytes the "% keys:" text stands for.
decode_keys() { # TEXT
    local text=$1 format="" c i=0
    while [ "$i" -lt "${#text}" ]; do
        c=${text:i:1}
        i=$((i + 1))
        case $c in
        %) format+=%% ;;
        \\)
            c=${text:i:1}
            i=$((i + 1))
            case $c in
            n) format+='\n' ;;
            r) format+='\r' ;;
            t) format+='\t' ;;
            0) format+='\x00' ;;
            \\) format+='\\' ;;
            x)
                [[ ${text:i:2} =~ ^[0-9A-Fa-f]{2}$ ]] || { echo "keys: \\x wants two hex digits" >&2; return 1; }
                format+="\\x${text:i:2}"
                i=$((i + 2))
                ;;
            *) echo "keys: unknown escape \\$c" >&2; return 1 ;;
            esac
            ;;
        *) format+=$c ;;
        esac
    done
    printf "$format"
}

# The lesson without its closing "%" lines; read_notation must have read it.
lesson_body() { # LESSON
    if [ "$notation_at" = 0 ]; then
        cat "$1"
    else
        head -n $((notation_at - 1)) "$1"
    fi
}

[[ ${BASH_SOURCE[0]} == "$0" ]] || return 0

set -u
if [ $# -lt 2 ]; then
    echo "usage: run_lesson.sh LESSON BINARY..." >&2
    exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -d "$1" ]; then
    folder=$(cd "$1" && pwd)
    lesson=$folder/lesson.tvk
    inline=0
else
    folder=$work/none # a lone lesson is a folder that holds nothing else
    mkdir "$folder"
    lesson=$(realpath "$1")
    inline=1
fi
shift
binaries=()
for binary in "$@"; do
    binaries+=("$(realpath "$binary")")
done

notation_at=0
if [ -f "$lesson" ]; then
    read_notation "$lesson" || exit 1
    [ "$notation_at" != 0 ] && inline=1
fi
if [ "$inline" = 1 ]; then
    for file in keys expected.status expected.screen; do
        if [ -e "$folder/$file" ]; then
            echo "--- $folder/$file as well as the \"%\" lines of lesson.tvk"
            exit 1
        fi
    done
fi

keys=/dev/null
if [ "$inline" = 1 ]; then
    if [ "$notation_has_keys" = 1 ]; then
        keys=$work/keys
        decode_keys "$notation_keys" > "$keys" || exit 1
    fi
elif [ -f "$folder/keys" ]; then
    keys=$folder/keys
fi
args="lesson.tvk"
[ -f "$folder/args" ] && args=$(cat "$folder/args")
run_once() { # BINARY RUN-FOLDER
    local binary=$1 run=$2 picture=()
    [ -f "$folder/expected.png" ] && picture=(--screenshot="$run/.png")
    mkdir "$run"
    cp -r "$folder"/. "$run"/
    rm -rf "$run"/expected.*
    [ "$folder" = "$work/none" ] && cp "$lesson" "$run/lesson.tvk"
    (
        cd "$run" || exit 1
        unset TOVEK_STATE_DIR # the call stack files are the run folder's, as a case expects
        if [ -f "$folder/env" ]; then
            while IFS= read -r assignment || [ -n "$assignment" ]; do
                [ -n "$assignment" ] && export "${assignment//\$RUN/$run}"
            done < "$folder/env"
        else
            export TOVEK_PATH="" # an empty search path, whatever the machine's PATH holds
        fi
        eval "set -- $args"
        case " $args" in *" --clock"*) ;; *) set -- --clock="06-15-2026 09:30:00" "$@" ;; esac
        exec "$binary" --headless --dump-screen="$run/.screen" "${picture[@]}" "$@" \
            < "$keys" > "$run/.out" 2> "$run/.err"
    )
}

# Writes the closing "%" lines anew from the run: the keys as they were, the status, the rows
# of the dump down to its last non-blank one.
bless_notation() { # RUN STATUS
    local run=$1 status=$2 eol=$'\n' row body=$work/body
    lesson_body "$lesson" > "$body"
    head -n 1 "$lesson" | LC_ALL=C grep -qa $'\r$' && eol=$'\r\n'
    [ -s "$body" ] && [ -n "$(tail -c 1 "$body")" ] && printf '%s' "$eol" >> "$body"
    if [ -f "$run/.screen" ]; then
        mapfile -t notation_rows < "$run/.screen"
        while [ "${#notation_rows[@]}" -gt 0 ] && [ -z "${notation_rows[-1]}" ]; do
            unset 'notation_rows[-1]'
        done
        notation_has_screen=1
    fi
    {
        if [ "$notation_has_keys" = 1 ]; then
            printf '%% keys:%s%s' "${notation_keys:+ $notation_keys}" "$eol"
        fi
        [ "$status" != 0 ] && printf '%% status: %s%s' "$status" "$eol"
        if [ "$notation_has_screen" = 1 ]; then
            printf '%% screen:%s' "$eol"
            for row in "${notation_rows[@]}"; do
                printf '%% |%s%s' "$row" "$eol"
            done
        fi
    } >> "$body"
    cat "$body" > "$lesson"
}

bless() { # RUN STATUS
    local run=$1 status=$2
    if [ "$inline" = 1 ]; then
        bless_notation "$run" "$status"
    else
        [ -f "$run/.screen" ] && cp "$run/.screen" "$folder/expected.screen"
        if [ "$status" != 0 ]; then
            echo "$status" > "$folder/expected.status"
        else
            rm -f "$folder/expected.status"
        fi
    fi
    [ -f "$folder/expected.err" ] && cp "$run/.err" "$folder/expected.err"
    [ -f "$folder/expected.out" ] && cp "$run/.out" "$folder/expected.out"
    [ -f "$folder/expected.png" ] && [ -f "$run/.png" ] && cp "$run/.png" "$folder/expected.png"
    return 0
}

# The expected status and screen dump (expected_screen is empty when the screen is not looked
# at), from the "%" lines or the folder's files.
expectations() {
    expected_status=0
    expected_screen=""
    if [ "$inline" = 1 ]; then
        read_notation "$lesson" || exit 1
        expected_status=${notation_status:-0}
        if [ "$notation_has_screen" = 1 ]; then
            expected_screen=$work/screen
            {
                local row n
                for row in "${notation_rows[@]}"; do
                    printf '%s\n' "$row"
                done
                for ((n = ${#notation_rows[@]}; n < screen_rows; n++)); do
                    printf '\n'
                done
            } > "$expected_screen"
        fi
    else
        [ -f "$folder/expected.status" ] && expected_status=$(cat "$folder/expected.status")
        [ -f "$folder/expected.screen" ] && expected_screen=$folder/expected.screen
    fi
}

expect_same() { # expected actual what
    if ! cmp -s "$1" "$2"; then
        echo "--- $3 differs (expected, then actual):"
        diff "$1" "$2" | head -40
        return 1
    fi
}

check_run() { # BINARY RUN STATUS
    local binary=$1 run=$2 status=$3 failed=0 want name compare
    if [ "$status" != "$expected_status" ]; then
        echo "--- exit status $status, expected $expected_status"
        cat "$run/.err"
        failed=1
    fi
    if [ -n "$expected_screen" ]; then
        expect_same "$expected_screen" "$run/.screen" "screen dump" || failed=1
    fi
    if [ -f "$folder/expected.out" ]; then
        expect_same "$folder/expected.out" "$run/.out" "transcript" || failed=1
    fi
    if [ -f "$folder/expected.err" ]; then
        expect_same "$folder/expected.err" "$run/.err" "standard error" || failed=1
    fi
    if [ -f "$folder/expected.png" ]; then
        # png_compare is built beside tovek; a binary from elsewhere borrows the first one's
        compare=$(dirname "$binary")/png_compare
        [ -x "$compare" ] || compare=$(dirname "${binaries[0]}")/png_compare
        "$compare" "$folder/expected.png" "$run/.png" || failed=1
    fi
    if [ -d "$folder/expected.files" ]; then
        for want in "$folder"/expected.files/*; do
            name=$(basename "$want")
            expect_same "$want" "$run/$name" "file $name" || failed=1
        done
    fi
    if [ -f "$folder/expected.absent" ]; then
        while IFS= read -r name; do
            [ -e "$run/$name" ] && { echo "--- $name should not exist"; failed=1; }
        done < "$folder/expected.absent"
    fi
    return $failed
}

failed=0
for index in "${!binaries[@]}"; do
    binary=${binaries[index]}
    run=$work/run$index
    run_once "$binary" "$run"
    status=$?
    # Host paths said on standard error name the run's own folder, which differs run by run.
    [ -f "$run/.err" ] && sed -i "s|$run|\$RUN|g" "$run/.err"
    if [ "$index" = 0 ]; then
        [ "${BLESS:-}" = 1 ] && bless "$run" "$status"
        expectations
    fi
    if ! check_run "$binary" "$run" "$status"; then
        echo "*** failed with $binary"
        failed=1
    fi
    # Every binary must do exactly what the first did, in what the case looks at and in what
    # it does not: the transcript, standard error and every file left in the folder.
    if [ "$index" != 0 ] && ! diff -r "$work/run0" "$run" > "$work/differences"; then
        echo "--- $binary did otherwise than ${binaries[0]}:"
        head -40 "$work/differences"
        failed=1
    fi
done
exit $failed
