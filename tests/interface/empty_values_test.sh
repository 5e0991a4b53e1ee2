#!/usr/bin/env bash
# An option that needs a value and is given an empty one is a usage error, and the argument
# after it keeps its own meaning: no run starts, nothing is written, the lesson stays as it was.
# usage: empty_values_test.sh TOVEK
set -u
tovek=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# status, the option refused ("-" when the run goes ahead), the arguments as the shell splits
# them
cases=(
    "2 --dump-screen --dump-screen= L.TVK"
    "2 --dump-screen --dump-screen '' L.TVK"
    "2 --screenshot --screenshot= L.TVK"
    "2 --max-steps --max-steps= 5 L.TVK"
    "2 --clock --clock= L.TVK"
    "2 --clock --clock '' L.TVK"
    "2 --interface --interface= headless L.TVK"
    "2 -i -i '' L.TVK"
    "2 --adapter --adapter= mono L.TVK"
    "2 --mount --mount= C:. L.TVK"
    "2 --mount --mount '' L.TVK"
    "2 --max-steps --headless --max-steps= 5 L.TVK"
    "2 --dump-screen --max-steps 5 --dump-screen= L.TVK"
    "0 - --dump-screen=out.txt L.TVK"
    "0 - --mount=C:. L.TVK"
    "0 - --mount C:. --mount=D:. L.TVK"
    "4 - --max-steps 2 -i headless L.TVK"
    "0 - --clock '06-15-2026 09:30:00' --dump-screen out.txt L.TVK"
)

failed=0
for case in "${cases[@]}"; do
    read -r want refused args <<< "$case"
    run=$work/run
    rm -rf "$run" && mkdir "$run"
    printf '.cle\r\nhello\r\n' > "$run/L.TVK"
    cp "$run/L.TVK" "$work/lesson"
    (
        cd "$run" || exit 1
        eval "set -- $args"
        "$tovek" "$@" < <(printf 'Ann\n') > "$work/out" 2> "$work/err"
    )
    status=$?
    problem=""
    if [ "$status" != "$want" ]; then
        problem="status $status, expected $want"
    elif [ "$refused" != - ]; then
        printf "tovek: %s wants a value, not an empty one\nTry 'tovek --help'.\n" "$refused" \
            > "$work/want_err"
        if ! cmp -s "$work/want_err" "$work/err"; then
            problem="standard error: $(cat "$work/err")"
        elif [ -s "$work/out" ]; then
            problem="the run started: $(head -c 200 "$work/out")"
        elif [ "$(ls -A "$run")" != L.TVK ] || ! cmp -s "$work/lesson" "$run/L.TVK"; then
            problem="files written: $(ls -A "$run")"
        fi
    elif ! grep -q hello "$work/out"; then
        problem="the lesson did not run: $(head -c 200 "$work/out") $(cat "$work/err")"
    elif [[ $args == *out.txt* ]] && ! grep -q hello "$run/out.txt"; then
        problem="no screen dump in out.txt"
    fi
    if [ -n "$problem" ]; then
        echo "FAIL: tovek $args: $problem"
        failed=1
    fi
done
exit $failed
