#!/usr/bin/env bash
# bash completion of tovek (packaging/tovek.bash-completion): a table of command lines typed so
# far and the words completion offers, in a folder of lesson files; and every option of
# tovek --help is offered after "-".
#   completion_test.sh TOVEK
set -u
tovek=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir lessons
touch quiz.tvk OLD.TVK notes.txt lessons/part.tvk

# What completion offers for a command line typed up to its end, one word a line, sorted.
offered() {
    bash -c '
        source "$0"
        [ -n "$2" ] && COMP_WORDBREAKS=$2
        COMP_LINE=$1 COMP_POINT=${#1}
        read -r -a COMP_WORDS <<< "$1"
        [[ $1 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _tovek
        printf "%s\n" "${COMPREPLY[@]}" | sort' "$root/packaging/tovek.bash-completion" "$1" "${2-}"
}

failed=0
# typed after "tovek"|words offered, blank-separated
while IFS='|' read -r typed want; do
    got=$(offered "$tovek $typed" | tr '\n' ' ' | sed 's/ $//')
    if [ "$got" != "$want" ]; then
        echo "--- tovek $typed: offered '$got', expected '$want'"
        failed=1
    fi
done << 'TABLE'
--ad|--adapter= --add-class= --add-teacher=
--adap|--adapter=
--adapter=|color colour mono
--adapter=m|mono
--adapter c|color colour
-i w|window
--interface=h|headless
--head|--headless
--dump-screen=no|notes.txt
--headless |OLD.TVK lessons quiz.tvk
q|quiz.tvk
lessons/|lessons/part.tvk
--clock=|
--make-screen=no|notes.txt
--make-screen=QUIZ.SCR --mode=|higr medg text
--make-screen=QUIZ.SCR --mode=text no|notes.txt
TABLE

# Where "=" does not break words, the option stays in front of the value.
got=$(offered "$tovek --adapter=mo" $' \t\n' | tr '\n' ' ' | sed 's/ $//')
[ "$got" = "--adapter=mono" ] || { echo "--- without = in COMP_WORDBREAKS: '$got'"; failed=1; }

"$tovek" --help | grep -E '^ +-' | sed -E 's/^ +//; s/  .*//' |
    grep -oE '(^|[ ,])--?[A-Za-z0-9][A-Za-z0-9-]*' | tr -d ' ,' | sort -u > help
offered "$tovek -" | sed 's/=$//' | sort -u > offered
if ! diff help offered > diff; then
    echo "--- options of --help (<) and those offered after '-' (>) differ:"
    cat diff
    failed=1
fi
exit $failed
