#!/usr/bin/env bash
# tools/check-includes.sh on small trees: a tree that keeps to the layers passes, and each
# include or file against them is reported, alone, at its FILE:LINE with its reason.
set -u
check=$(cd "$(dirname "$0")/../../tools" && pwd)/check-includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# put TREE FILE [INCLUDE]...: the file with a system include, then the given ones.
put() {
    local tree=$1 file=$2
    shift 2
    mkdir -p "$(dirname "$tree/$file")"
    {
        echo "#include <vector>"
        for include in "$@"; do echo "#include \"$include\""; done
    } > "$tree/$file"
}

clean=$work/clean
put "$clean" machine/text.hpp
put "$clean" machine/screen.hpp machine/text.hpp
put "$clean" state/interpreter.hpp machine/screen.hpp
put "$clean" language/counters.hpp state/interpreter.hpp
put "$clean" language/counters.cpp language/counters.hpp machine/text.hpp
put "$clean" run/session.hpp language/counters.hpp
put "$clean" frontends/native/signals.hpp run/session.hpp
put "$clean" frontends/headless/headless_run.hpp frontends/native/signals.hpp run/session.hpp
put "$clean" frontends/terminal/terminal_keys.hpp
# Beside the including file, and climbing to a folder it may include.
put "$clean" frontends/terminal/terminal_run.hpp terminal_keys.hpp ../native/signals.hpp
put "$clean" classroom/store.hpp run/session.hpp
put "$clean" main.cpp frontends/headless/headless_run.hpp frontends/terminal/terminal_run.hpp \
    classroom/store.hpp
# Neither a commented-out include nor a file that is not C++ counts.
echo '// #include "frontends/terminal/terminal_run.hpp"' >> "$clean/machine/text.hpp"
echo "notes" > "$clean/notes.txt"

if ! output=$(bash "$check" "$clean"); then
    echo "FAIL: a tree that keeps to the layers was refused:"
    echo "$output"
    failed=1
fi

# FILE | INCLUDE (none: the file's own place is wrong) | the reason reported
cases=(
    "machine/clock.cpp|state/interpreter.hpp|machine/ may not include state/, a layer above it"
    "run/outputs.cpp|frontends/native/signals.hpp|run/ may not include frontends/, a layer above it"
    "state/lesson.cpp|../frontends/terminal/terminal_run.hpp|state/ may not include frontends/, a layer above it"
    "frontends/headless/keys.cpp|frontends/terminal/terminal_keys.hpp|frontends/headless may not include frontends/terminal: a front end includes only its own folder and frontends/native"
    "frontends/native/png.cpp|frontends/headless/headless_run.hpp|frontends/native serves the front ends and includes none of them"
    "classroom/server.cpp|frontends/native/signals.hpp|classroom/ may not include frontends/, a layer beside it"
    "frontends/native/serve.cpp|classroom/store.hpp|frontends/ may not include classroom/, a layer beside it"
    "run/records.cpp|classroom/store.hpp|run/ may not include classroom/, a layer above it"
    "language/pager.cpp|console/keyboard.hpp|console/ is not a layer (machine, state, language, run, frontends, classroom)"
    "language/pager.cpp|frontends/run_options.hpp|frontends/ holds only folders, one for each front end and native/"
    "language/pager.cpp|main.cpp|nothing includes main.cpp"
    "run/loop.cpp|../../outside.hpp|it is outside src/"
    "helpers.hpp||only main.cpp stands directly in src/; everything else lives in a layer folder"
    "core/loader.cpp||core/ is not a layer (machine, state, language, run, frontends, classroom)"
    "frontends/run_options.hpp||frontends/ holds only folders, one for each front end and native/"
)
for case in "${cases[@]}"; do
    IFS='|' read -r file include reason <<< "$case"
    tree=$work/case
    rm -rf "$tree"
    cp -r "$clean" "$tree"
    if [ -n "$include" ]; then
        put "$tree" "$file" machine/text.hpp "$include"
        want="$tree/$file:3: #include \"$include\": $reason"
    else
        put "$tree" "$file"
        want="$tree/$file: $reason"
    fi
    output=$(bash "$check" "$tree")
    status=$?
    if [ "$status" != 1 ] || [ "$output" != "$want"$'\n'"1 include(s) or file(s) against the layers" ]; then
        echo "FAIL: $file including '$include': status $status, expected 1 and: $want"
        echo "$output"
        failed=1
    fi
done
[ "$failed" = 0 ] && echo "ok: ${#cases[@]} trees against the layers reported, the clean one passed"
exit $failed
