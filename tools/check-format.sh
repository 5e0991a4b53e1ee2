#!/usr/bin/env bash
# Checks that every C++ file tracked in git is formatted as .clang-format says, by Debian's
# clang-format 14 (other versions break some lines otherwise). Names each file that is not and
# exits 1; make format formats them.
#   check-format.sh [CHECKOUT]   (default: this checkout; CLANG_FORMAT names another program)
set -u
checkout=${1:-$(cd "$(dirname "$0")/.." && pwd)}
format=${CLANG_FORMAT:-clang-format-14}
cd "$checkout" || exit 2
command -v "$format" > /dev/null || {
    echo "$format is not installed: tools/install-deps.sh test installs it" >&2
    exit 2
}
files=$(git ls-files '*.cpp' '*.hpp') || exit 2

unformatted=()
while IFS= read -r file; do
    [ -n "$file" ] || continue
    "$format" --dry-run --Werror "$file" > /dev/null 2>&1 || unformatted+=("$file")
done <<< "$files"
[ ${#unformatted[@]} -eq 0 ] && exit 0
echo "not formatted as .clang-format says (make format formats them):"
printf '    %s\n' "${unformatted[@]}"
exit 1
