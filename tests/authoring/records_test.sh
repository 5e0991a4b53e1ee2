#!/usr/bin/env bash
# tovek --records on the command line: a sheet that a run's ".mark" lines wrote, with a damaged
# record after them, comes out as CSV with the damaged record said on standard error.
# Names a spreadsheet would take as formulas come out as text, unless --raw.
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

# The name as typed, its cell, and its cell with --raw: one entry of each table.
tab=$(printf '\t')
names=('=HYPERLINK("http://x")' "+1+cmd|' /C calc'!A0" '-2+3' '@SUM(1)' "$tab=1" 'Ann Smith' '')
guarded=("\"'=HYPERLINK(\"\"http://x\"\")\"" "'+1+cmd|' /C calc'!A0" "'-2+3" "'@SUM(1)" "'$tab=1"
    'Ann Smith' '')
raw=('"=HYPERLINK(""http://x"")"' "+1+cmd|' /C calc'!A0" '-2+3' '@SUM(1)' "$tab=1" 'Ann Smith'
    '')
# Each name put into a record a lesson wrote (a tab cannot be typed into the name).
printf '.response NAMED.TXT\r\n.inc (0),5\r\n.mark\r\n' > name.tvk
printf 'PLACEHOLDER\n' | "$tovek" --headless --clock "03-14-2026 09:15:00" name.tvk > /dev/null ||
    fail "the lesson that writes a named record"
template=$(cat NAMED.TXT)
rest=",03-14-2026,09:15:00,09:15:00,5,0,0,0,0,0,0,0,0,0"
for i in "${!names[@]}"; do
    printf '%s\n' "${template/NAME.....PLACEHOLDER/NAME.....${names[i]}}" > NAMED.TXT
    got=$("$tovek" --records NAMED.TXT | sed -n 2p | tr -d '\r')
    [ "$got" = "${guarded[i]}$rest" ] || fail "the name $(printf '%q' "${names[i]}"): $got"
    got=$("$tovek" --records --raw NAMED.TXT | sed -n 2p | tr -d '\r')
    [ "$got" = "${raw[i]}$rest" ] || fail "--raw, the name $(printf '%q' "${names[i]}"): $got"
done
"$tovek" --raw GOOD.TXT > /dev/null 2>&1
[ $? = 2 ] || fail "--raw without --records is a usage error"

"$tovek" --records MISSING.TXT > /dev/null 2> err
[ $? = 1 ] && grep -q "^tovek: cannot read MISSING.TXT: No such file or directory" err || fail "a missing sheet: $(cat err)"
"$tovek" --records > /dev/null 2>&1
[ $? = 2 ] || fail "--records without a sheet is a usage error"
"$tovek" --records --check GOOD.TXT > /dev/null 2>&1
[ $? = 2 ] || fail "--records with --check is a usage error"
exit $failed
