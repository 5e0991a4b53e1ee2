#!/usr/bin/env bash
# The desktop entry and the lesson file type: the entry is valid, a launcher opens a lesson in
# the window with the lesson's folder as the working folder (names with blanks too), and the
# type database files *.tvk under the lesson type.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

desktop-file-validate "$root/desktop/tovek.desktop" || failed=1

# A stand-in tovek on PATH says where it was started and with what.
mkdir -p "$work/bin" "$work/my lessons"
cat > "$work/bin/tovek" << 'STAND_IN'
#!/bin/sh
{ pwd; printf '%s|' "$@"; } > "$STARTED"
STAND_IN
chmod +x "$work/bin/tovek"
touch "$work/my lessons/First one.tvk"
STARTED=$work/started PATH="$work/bin:$PATH" \
    gio launch "$root/desktop/tovek.desktop" "$work/my lessons/First one.tvk"
for _ in $(seq 50); do [ -s "$work/started" ] && break; sleep 0.1; done
expected=$(printf '%s\n%s' "$work/my lessons" "--interface=window|First one.tvk|")
if [ "$(cat "$work/started" 2>/dev/null)" != "$expected" ]; then
    echo "--- the launcher started: $(cat "$work/started" 2>/dev/null), expected: $expected"
    failed=1
fi

mkdir -p "$work/mime/packages"
cp "$root/desktop/tovek-lesson.xml" "$work/mime/packages/"
XDG_DATA_HOME=$work update-mime-database "$work/mime"
if ! grep -q ':text/x-tovek-lesson:\*\.tvk$' "$work/mime/globs2"; then
    echo "--- *.tvk is not filed under text/x-tovek-lesson"
    failed=1
fi
exit $failed
