#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for the given number of seconds, all at once, each on
# its own corpus in the build folder. The seeds are gathered afresh from the golden lessons:
# a lesson with the files beside it and its keys (see fuzz_input.hpp), the call stack files
# they leave, and every file they read. A lesson that closes with "%" lines (a lone NAME.tvk,
# or a folder's lesson.tvk) keeps them, being comments, and its keys are its "% keys:".
# Findings go to BUILD/findings; any finding fails.
#   bash fuzz/run_fuzzers.sh BUILD SECONDS
set -eu
build=$(realpath "$1")
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
targets=(loader run call_stack read_line text_to_number)

seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{lessons,call_stack,read_line,text_to_number} "$build/findings"
source "$root/tests/run_lesson.sh" # for read_notation and decode_keys only
for entry in "$root"/tests/lessons/*; do
    if [ -d "$entry" ]; then
        folder=$entry/
        lesson=${folder}lesson.tvk
        [ -f "$lesson" ] || continue
    elif [[ $entry == *.tvk ]]; then
        folder="" # a lone lesson has no files beside it
        lesson=$entry
    else
        continue
    fi
    name=$(basename "$entry" .tvk)
    seed="$seeds/lessons/$name"
    cat "$lesson" > "$seed"
    if [ -n "$folder" ]; then
        while IFS= read -r -d '' file; do
            relative=${file#"$folder"}
            case "$relative" in lesson.tvk | keys | args | env | expected.*) continue ;; esac
            printf '\n%%%%FILE %s\n' "${relative//\//\\}" >> "$seed"
            cat "$file" >> "$seed"
            cp "$file" "$seeds/read_line/$name.${relative//\//_}"
        done < <(find "$folder" -type f -not -path '*/expected.files/*' -print0)
    fi
    read_notation "$lesson" || exit 1
    if [ "$notation_at" != 0 ]; then
        if [ "$notation_has_keys" = 1 ]; then
            printf '\n%%%%KEYS\n' >> "$seed"
            decode_keys "$notation_keys" >> "$seed" || exit 1
        fi
    elif [ -n "$folder" ] && [ -f "$folder/keys" ]; then
        printf '\n%%%%KEYS\n' >> "$seed"
        cat "$folder/keys" >> "$seed"
    fi
    cp "$lesson" "$seeds/read_line/$name.lesson.tvk"
    [ -n "$folder" ] || continue
    for stack in "$folder"/expected.files/TOVEK*.STK; do
        [ -f "$stack" ] && cp "$stack" "$seeds/call_stack/$name.$(basename "$stack")"
    done
done
printf '"CALLER.TVK"\r\n7,1,0,0,1\r\n1,1\r\n1,"top"\r\n2,"drill"\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0,0,0,0\r\n' \
    > "$seeds/call_stack/caller"
number=0
for text in '12' '  12)' ' -3.5' '2.5' '32767.5' '-32768' '1E3' '1.5D-1' '&HFFFF' '&o777' '&B101' \
    '&' '.' '1e400' '0.000000000000001'; do
    printf '%s' "$text" > "$seeds/text_to_number/$((number += 1))"
done

seeds_of() {
    case $1 in
    loader | run) echo "$seeds/lessons" ;;
    *) echo "$seeds/$1" ;;
    esac
}

for target in "${targets[@]}"; do
    mkdir -p "$build/corpus/$target"
    dictionary=()
    case $target in loader | run) dictionary=(-dict="$root/fuzz/lesson.dict") ;; esac
    "$build/${target}_fuzzer" "$build/corpus/$target" "$(seeds_of "$target")" \
        "${dictionary[@]}" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
        > "$build/$target.log" 2>&1 &
done

failed=0
wait_status=0
for job in $(jobs -p); do
    wait "$job" || wait_status=1
done
for target in "${targets[@]}"; do
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$target.log" | grep -o '[0-9]*$')
    echo "$target: ${runs:-?} runs in ${seconds}s"
    if grep -qE '^==[0-9]+== ?ERROR|^SUMMARY|broken promise|deadly signal|ALARM' "$build/$target.log"; then
        echo "--- $target found something (input in $build/findings):"
        grep -E 'ERROR|SUMMARY|broken promise|deadly signal|ALARM|Test unit written' \
            "$build/$target.log" | head -20
        failed=1
    fi
done
[ "$wait_status" = 0 ] || failed=1
exit $failed
