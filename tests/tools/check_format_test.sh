#!/usr/bin/env bash
# tools/check-format.sh on a small checkout: formatted files pass; each tracked .cpp or .hpp
# that is not is named, and nothing else is: not a file git does not track, nor one that is
# not C++.
set -u
check=$(cd "$(dirname "$0")/../../tools" && pwd)/check-format.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

cd "$work" || exit 1
git init -q
cp "$(dirname "$check")/../.clang-format" .
mkdir -p src/machine
printf 'int answer() {\n    return 42;\n}\n' > src/machine/answer.cpp
printf '#pragma once\n\nint answer();\n' > src/machine/answer.hpp
git add .
if ! output=$(bash "$check" "$work"); then
    echo "FAIL: a formatted checkout was refused:"
    echo "$output"
    failed=1
fi

for file in answer.cpp clock.hpp untracked.cpp notes.txt; do
    echo 'int  answer( ) {return 42;}' > "src/machine/$file"
done
git add src/machine/clock.hpp src/machine/notes.txt
output=$(bash "$check" "$work")
status=$?
want="not formatted as .clang-format says (make format formats them):
    src/machine/answer.cpp
    src/machine/clock.hpp"
if [ "$status" != 1 ] || [ "$output" != "$want" ]; then
    echo "FAIL: status $status, expected 1 and:"
    echo "$want"
    echo "got:"
    echo "$output"
    failed=1
fi
[ "$failed" = 0 ] && echo "ok: the unformatted files named, the formatted checkout passed"
exit $failed
