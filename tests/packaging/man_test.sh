#!/usr/bin/env bash
# The manual pages: groff and man render them without a warning, their NAME lines are what
# whatis shows, and tovek(1) describes exactly the options that tovek --help lists.
#   man_test.sh TOVEK MAN_DIR
set -u
tovek=$1
pages=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for page in "$pages/tovek.1" "$pages/tovek-lesson.5"; do
    for render in "groff -t -man -Tutf8 -ww -z" "groff -man -Tutf8 -ww -z"; do
        warnings=$($render "$page" 2>&1)
        [ -z "$warnings" ] || { echo "--- $render $(basename "$page"):"; echo "$warnings"; failed=1; }
    done
    for width in 80 60; do
        warnings=$(MANWIDTH=$width man --warnings -E UTF-8 -l "$page" 2>&1 > /dev/null)
        [ -z "$warnings" ] ||
            { echo "--- man -l $(basename "$page") at $width columns:"; echo "$warnings"; failed=1; }
    done
done
[ "$(lexgrog "$pages/tovek.1")" = "$pages/tovek.1: \"tovek - run lesson programs on an emulated PC screen\"" ] ||
    { echo "--- whatis entry of tovek(1): $(lexgrog "$pages/tovek.1")"; failed=1; }
lexgrog "$pages/tovek-lesson.5" | grep -q ': "tovek-lesson - ' ||
    { echo "--- whatis entry of tovek-lesson(5): $(lexgrog "$pages/tovek-lesson.5")"; failed=1; }

# Option names: those of --help (the names before each description) against the terms of the
# page's OPTIONS section.
option_names() { sed -E 's/^ +//; s/  .*//' | grep -oE '(^|[ ,])--?[A-Za-z0-9][A-Za-z0-9-]*' | tr -d ' ,' | sort -u; }
"$tovek" --help | grep -E '^ +-' | option_names > "$work/help"
MANWIDTH=200 man -E UTF-8 -l "$pages/tovek.1" 2> /dev/null | col -b |
    sed -n '/^OPTIONS/,/^[A-Z]/p' | grep -E '^ {7}-' | option_names > "$work/man"
if [ ! -s "$work/help" ] || ! diff "$work/help" "$work/man" > "$work/diff"; then
    echo "--- options of tovek --help (<) and of tovek(1) (>) differ:"
    cat "$work/diff"
    failed=1
fi
exit $failed
