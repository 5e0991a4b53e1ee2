#!/usr/bin/env bash
# tovek --records on the command line: a sheet that a run's ".mark" lines wrote, with a damaged
# record after them, comes out as CSV with the damaged record said on standard error.
#   records_test.sh TOVEK
set -u
tovek=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() { echo "--- $1"; failed=1; }

printf '.response SHEET.TXT\r\n.inc (3),12\r\n.mark\r\n.dec (3),20\r\n.mark\r\n' > marks.tvk
printf 'Ann\n' | "$tovek" --headless --clock "03-14-2026 09:15:00" marks.tvk > /dev/null ||
    fail "the lesson that writes the sheet"
printf ' \r\n \r\nNAME.....Bob\r\nDATE.....14-3-2026\r\n' >> SHEET.TXT

"$tovek" --records SHEET.TXT > out.csv 2> err
status=$?
[ "$status" = 1 ] || fail "a sheet with a damaged record gave status $status"
printf '%s\r\n' "student name,date,time on,time off,counter 0,counter 1,counter 2,counter 3,counter 4,counter 5,counter 6,counter 7,counter 8,counter 9" \
    "Ann,03-14-2026,09:15:00,09:15:00,0,0,0,12,0,0,0,0,0,0" \
    "Ann,03-14-2026,09:15:00,09:15:00,0,0,0,0,0,0,0,0,0,0" | cmp -s - out.csv ||
    fail "CSV: $(cat -A out.csv)"
echo "SHEET.TXT:20: damaged record skipped: '14-3-2026' is not of the form MM-DD-YYYY" |
    diff - err > /dev/null || fail "standard error: $(cat err)"

head -n 16 SHEET.TXT > GOOD.TXT
"$tovek" --records GOOD.TXT GOOD.TXT > out.csv 2> err || fail "two good sheets: $(cat err)"
[ "$(wc -l < out.csv)" = 5 ] || fail "two sheets of two records: $(cat out.csv)"

"$tovek" --records MISSING.TXT > /dev/null 2> err
[ $? = 1 ] && grep -q "^tovek: cannot read MISSING.TXT: No such file or directory" err || fail "a missing sheet: $(cat err)"
"$tovek" --records > /dev/null 2>&1
[ $? = 2 ] || fail "--records without a sheet is a usage error"
"$tovek" --records --check GOOD.TXT > /dev/null 2>&1
[ $? = 2 ] || fail "--records with --check is a usage error"
exit $failed
