#!/usr/bin/env bash
# The Vim syntax of lesson files (editors/vim): a table of lesson lines, a column of each
# (from 1) and the syntax group Vim gives the character there ("-" for none; the "Gap" groups
# are the characters between a command word and the name that tovek reads from a column). The file type is
# detected from the name, as ftdetect/tovek.vim does it.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# column|group|lesson line
cases=$(cat << 'TABLE'
1|tovekLoadComment|% dropped while the lesson loads
3|tovekLoadComment|  % an indented load-time comment
1|tovekLabel|:finish
2|tovekLabel|:finish
1|tovekComment|: a comment for the teacher
1|tovekLabel|:part two
7|tovekLabel|:part two
1|tovekAssignment|.<name> Ann
3|tovekVariable|.<name> Ann
9|tovekValue|.<name> Ann
8|tovekVariable|Hello, <name>!
1|-|Hello, <name>!
12|tovekContinuation|Your score:+
1|tovekAnswer|.acc <name>
6|tovekVariable|.acc <name>
1|tovekAnswer|.match (1),1 yes.no
9|tovekCounter|.match (1),1 yes.no
12|tovekAmount|.match (1),1 yes.no
13|tovekPatterns|.match (1),1 yes.no
17|tovekPatternSeparator|.match (1),1 yes.no
12|tovekMatchArguments|.mat (1),1  yes
13|tovekPatterns|.mat (1),1  yes
1|tovekDrillCommand|.define ask-colour
9|tovekDrill|.define ask-colour
10|tovekDrill|.perform ask-colour
6|tovekPerformGap|.per ask-colour
10|tovekDrill|.per ask-colour
15|-|.perform ask.more
1|tovekJump|.goto finish
7|tovekLabelName|.goto finish
5|tovekGotoGap|.goto finish
7|tovekCounter|.goto(1) low.mid.high
10|tovekChoices|.goto(1) low.mid.high
13|tovekChoiceSeparator|.goto(1) low.mid.high
1|tovekConditional|.if score(1,3)
11|tovekIfCounter|.if score(1,3)
13|tovekAmount|.if score(1,3)
11|tovekIfCounter|.if score (1,3)
12|tovekNotRead|.if score (1,3)
14|tovekAmount|.if score (1,3)
1|tovekConditional|.else
1|tovekConditional|.enddo
1|tovekCommand|.end
1|tovekCounting|.print 1 +
8|tovekPrintCounter|.print 1 +
10|tovekPrintPlus|.print 1 +
6|tovekPrintGap|.pri 1 +
8|tovekPrintPlusGap|.pri 1 +
1|tovekCounting|.inc (2),5
7|tovekCounter|.inc (2),5
10|tovekAmount|.inc (2),5
11|tovekFileName|.response marks.txt
11|tovekFileName|.textfile notes.txt
7|tovekFileName|.call part2.tvk
7|tovekFileName|.copy common.tvk
6|tovekFileName|.scr=picture.scr
7|tovekModeWord|.mode=TEXT
7|tovekModeWord|.mode=medg
7|tovekModeMistake|.mode= MEDG
10|tovekMode|.monitor= mono
1|tovekCommand|.caseon
1|tovekCommand|.stop
1|-|.ACC <name>
6|tovekVariable|.ACC <name>
1|-|.if(1) is text
2|tovekAnswer|	.acc
TABLE
)

cut -d'|' -f3- <<< "$cases" > "$work/lesson.tvk"
{
    echo 'set nocompatible'
    echo "set runtimepath^=$root/editors/vim"
    echo 'filetype on'
    echo 'syntax on'
    echo "edit $work/lesson.tvk"
    echo "call writefile([&filetype], '$work/filetype')"
    echo 'let found = []'
    line=0
    while IFS='|' read -r column group _; do
        line=$((line + 1))
        echo "let name = synIDattr(synID($line, $column, 1), 'name')"
        echo "call add(found, (empty(name) ? '-' : name))"
    done <<< "$cases"
    echo "call writefile(found, '$work/found')"
    echo 'qall!'
} > "$work/check.vim"
vim -Nu NONE -i NONE -Es -S "$work/check.vim" < /dev/null || true

failed=0
if [ "$(cat "$work/filetype" 2> /dev/null)" != tovek ]; then
    echo "--- lesson.tvk is not detected as a tovek lesson"
    failed=1
fi
line=0
while IFS='|' read -r column group text; do
    line=$((line + 1))
    got=$(sed -n "${line}p" "$work/found" 2> /dev/null)
    if [ "$got" != "$group" ]; then
        echo "--- column $column of '$text': $got, expected $group"
        failed=1
    fi
done <<< "$cases"
exit $failed
