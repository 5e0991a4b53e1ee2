#!/usr/bin/env bash
# tovek --trace=FILE on the command line: the records of a small run, line by line, and a trace
# that cannot be written turns the run's status into a failure that says so.
#   trace_test.sh TOVEK
set -u
tovek=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() { echo "--- $1"; failed=1; }

printf '.acc\r\n.mat (1),1  yes\r\n.if score(1)\r\nright\r\n.enddo\r\n.goto end\r\n:end\r\n' > run.tvk
printf 'Ann\nyes\n' | "$tovek" --headless --trace=run.trace run.tvk > /dev/null ||
    fail "the traced run"
printf '0\trun.tvk\t%s\n' 1 '2	.mat (1),1  yes	matched' '3	.if score(1)	taken' 4 5 \
    '6	.goto end	to line 8' > expected
sed -i -e '1s/$/\t.acc/' -e '4s/$/\tright/' -e '5s/$/\t.enddo/' expected
diff expected run.trace > /dev/null || fail "trace: $(diff expected run.trace)"

printf 'Ann\nyes\n' | "$tovek" --headless --trace=/nonexistent/run.trace run.tvk > /dev/null 2> err
status=$?
[ "$status" = 1 ] && grep -q "cannot write the trace /nonexistent/run.trace: No such file or directory" err ||
    fail "an unwritable trace gave $status: $(cat err)"
exit $failed
