#!/usr/bin/env bash
# tools/check-includes.sh on small trees: a tree that keeps to the layers and has no cycle
# passes; each include or file against the layers is reported, alone, at its FILE:LINE with its
# reason; each cycle between files, through headers or .cpp files, as its files in order.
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
put "$clean" frontends/shared/pictures.hpp machine/text.hpp
put "$clean" frontends/native/signals.hpp run/session.hpp frontends/shared/pictures.hpp
put "$clean" frontends/headless/headless_run.hpp frontends/native/signals.hpp run/session.hpp
put "$clean" frontends/web/screen_maker.hpp frontends/shared/pictures.hpp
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
    "frontends/headless/keys.cpp|frontends/terminal/terminal_keys.hpp|frontends/headless may not include frontends/terminal: a front end includes only its own folder, frontends/native and frontends/shared"
    "frontends/native/png.cpp|frontends/headless/headless_run.hpp|frontends/native serves the front ends and includes none of them"
    "frontends/shared/bytes.cpp|frontends/native/signals.hpp|frontends/shared serves every front end and includes none of them"
    "frontends/shared/bytes.cpp|frontends/web/screen_maker.hpp|frontends/shared serves every front end and includes none of them"
    "classroom/server.cpp|frontends/native/signals.hpp|classroom/ may not include frontends/, a layer beside it"
    "frontends/native/serve.cpp|classroom/store.hpp|frontends/ may not include classroom/, a layer beside it"
    "run/records.cpp|classroom/store.hpp|run/ may not include classroom/, a layer above it"
    "language/pager.cpp|console/keyboard.hpp|console/ is not a layer (machine, state, language, run, frontends, classroom)"
    "language/pager.cpp|frontends/run_options.hpp|frontends/ holds only folders, one for each front end, native/ and shared/"
    "language/pager.cpp|main.cpp|nothing includes main.cpp"
    "run/loop.cpp|../../outside.hpp|it is outside src/"
    "helpers.hpp||only main.cpp stands directly in src/; everything else lives in a layer folder"
    "core/loader.cpp||core/ is not a layer (machine, state, language, run, frontends, classroom)"
    "frontends/run_options.hpp||frontends/ holds only folders, one for each front end, native/ and shared/"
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

# Cycles: each planted in a fresh copy of the clean tree, then the whole report expected.
fresh() {
    tree=$work/cycle
    rm -rf "$tree"
    cp -r "$clean" "$tree"
}
expect() { # what the tree holds, the report
    local output status
    output=$(bash "$check" "$tree")
    status=$?
    if [ "$status" != 1 ] || [ "$output" != "$2" ]; then
        echo "FAIL: $1: status $status, expected 1 and:"
        echo "$2"
        echo "got:"
        echo "$output"
        failed=1
    fi
}

fresh
put "$tree" machine/text.hpp machine/screen.hpp
expect "two headers that include each other" \
"cycle between files: machine/text -> machine/screen -> machine/text
    $tree/machine/text.hpp:2: #include \"machine/screen.hpp\"
    $tree/machine/screen.hpp:2: #include \"machine/text.hpp\"
1 cycle(s) between files"

# No header includes another here: each .cpp includes the other's header.
fresh
put "$tree" language/pager.hpp
put "$tree" language/pager.cpp language/pager.hpp language/counters.hpp
put "$tree" language/counters.cpp language/counters.hpp language/pager.hpp
expect "a cycle only through .cpp files" \
"cycle between files: language/counters -> language/pager -> language/counters
    $tree/language/counters.cpp:3: #include \"language/pager.hpp\"
    $tree/language/pager.cpp:3: #include \"language/counters.hpp\"
1 cycle(s) between files"

# Three files, headers and a .cpp, included beside one another.
fresh
put "$tree" frontends/terminal/terminal_keys.cpp terminal_keys.hpp terminal_screen.hpp
put "$tree" frontends/terminal/terminal_screen.hpp frontends/terminal/terminal_run.hpp
expect "three files in a cycle" \
"cycle between files: frontends/terminal/terminal_keys -> frontends/terminal/terminal_screen \
-> frontends/terminal/terminal_run -> frontends/terminal/terminal_keys
    $tree/frontends/terminal/terminal_keys.cpp:3: #include \"terminal_screen.hpp\"
    $tree/frontends/terminal/terminal_screen.hpp:2: #include \"frontends/terminal/terminal_run.hpp\"
    $tree/frontends/terminal/terminal_run.hpp:2: #include \"terminal_keys.hpp\"
1 cycle(s) between files"

# An include up the layers that also closes a cycle is reported both ways.
fresh
put "$tree" state/interpreter.cpp state/interpreter.hpp language/counters.hpp
expect "a cycle across layers" \
"$tree/state/interpreter.cpp:3: #include \"language/counters.hpp\": state/ may not include language/, a layer above it
cycle between files: language/counters -> state/interpreter -> language/counters
    $tree/language/counters.hpp:2: #include \"state/interpreter.hpp\"
    $tree/state/interpreter.cpp:3: #include \"language/counters.hpp\"
1 include(s) or file(s) against the layers
1 cycle(s) between files"

[ "$failed" = 0 ] && echo "ok: ${#cases[@]} trees against the layers and 4 cycles reported, the clean one passed"
exit $failed
