#!/usr/bin/env bash
# make install's tree, into a temporary DESTDIR: every file in its place (the classroom
# service naming the installed program, its settings kept by a second install), the installed
# binary runs the tour headless from a copy of the installed examples and prints the project's
# version, it finds its modules (pictures, terminal, window) in ../lib/tovek, and the uninstall
# step (make uninstall's, with the same DESTDIR) leaves nothing.
#   install_test.sh BUILD_DIR VERSION
set -u
build=$(realpath "$1")
version=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
prefix=/usr/local
failed=0

if ! DESTDIR=$stage cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1; then
    echo "--- the install failed"
    cat "$work/install.log"
    exit 1
fi
cp "$build/install_manifest.txt" "$work/manifest"
installed=$stage$prefix

expected=(bin/tovek share/man/man1/tovek.1.gz share/man/man5/tovek-lesson.5.gz
    share/applications/tovek.desktop share/mime/packages/tovek-lesson.xml
    share/bash-completion/completions/tovek share/vim/vimfiles/ftdetect/tovek.vim
    share/vim/vimfiles/syntax/tovek.vim share/tovek/tovek.tmLanguage.json share/tovek/package.json
    share/doc/tovek/copyright share/doc/tovek/changelog.Debian.gz
    share/doc/tovek/examples/tour.tvk share/doc/tovek/examples/tour-part.tvk
    share/doc/tovek/examples/tour-notes.txt share/doc/tovek/examples/tour.scr
    lib/tovek/tovek-pictures.so lib/tovek/tovek-terminal.so
    lib/systemd/system/tovek-classroom.service)
window=no
[ -f "$build/tovek-window.so" ] && window=yes && expected+=(lib/tovek/tovek-window.so)
for file in "${expected[@]}"; do
    [ -f "$installed/$file" ] || { echo "--- not installed: $prefix/$file"; failed=1; }
done
# The service runs the program of this install, with settings in /etc/default that a second
# install leaves as the administrator made them.
service=$installed/lib/systemd/system/tovek-classroom.service
grep -q "^ExecStart=$prefix/bin/tovek --serve " "$service" ||
    { echo "--- the service does not run $prefix/bin/tovek"; failed=1; }
echo "LESSONS=/srv/ours" >> "$stage/etc/default/tovek-classroom"
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" > /dev/null 2>&1
grep -qx "LESSONS=/srv/ours" "$stage/etc/default/tovek-classroom" ||
    { echo "--- a second install replaced /etc/default/tovek-classroom"; failed=1; }
cmp -s "$root/desktop/tovek.desktop" "$installed/share/applications/tovek.desktop" ||
    { echo "--- the installed desktop entry differs from desktop/tovek.desktop"; failed=1; }
gzip -t "$installed/share/man/man1/tovek.1.gz" "$installed/share/man/man5/tovek-lesson.5.gz" ||
    failed=1

tovek=$installed/bin/tovek
[ "$("$tovek" --version)" = "tovek $version" ] ||
    { echo "--- the installed tovek says '$("$tovek" --version)', not 'tovek $version'"; failed=1; }

# The tour, as a teacher would try it: the examples copied to a folder of one's own.
mkdir -p "$work/tour"
cp -r "$installed/share/doc/tovek/examples" "$work/tour/"
(
    cd "$work/tour" || exit 1
    printf 'Ann\n\n\nAnn\ngreen\n6\nmars\nyes\nN\nx' |
        TOVEK_PATH="" "$tovek" --headless --clock="06-15-2026 09:30:00" --dump-screen=screen.txt \
            --screenshot=screen.png examples/tour.tvk > transcript.txt 2> errors.txt
    status=$?
    [ "$status" = 0 ] || { echo "--- the tour ended with status $status"; cat errors.txt; exit 1; }
    grep -q "Thank-you for using TOVEK" screen.txt || { echo "--- no thank-you at the tour's end"; exit 1; }
    [ "$(head -c 8 screen.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
        { echo "--- no PNG screenshot: the pictures module was not found"; exit 1; }
    cmp -s "$root/tests/tour/expected-record.txt" examples/tour-record.txt ||
        { echo "--- the tour's record sheet differs"; exit 1; }
) || failed=1

# The modules are looked for beside the program, then in ../lib/tovek. On a terminal that
# cannot place the cursor the terminal module says so; with no display to open, whatever the
# window module says, it is not that it cannot be loaded.
TERM=dumb script -qec "'$tovek' --interface=terminal '$work/tour/examples/tour.tvk'" /dev/null \
    < /dev/null > "$work/terminal.txt" 2>&1
if ! grep -q 'cannot show the lesson' "$work/terminal.txt"; then
    echo "--- the installed tovek did not run its terminal module:"
    cat "$work/terminal.txt"
    failed=1
fi
if [ "$window" = yes ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY "$tovek" --interface=window "$work/tour/examples/tour.tvk" \
        < /dev/null > /dev/null 2> "$work/window.txt"
    if grep -q 'cannot be loaded' "$work/window.txt"; then
        echo "--- the installed tovek did not find its window module:"
        cat "$work/window.txt"
        failed=1
    fi
fi

if ! DESTDIR=$stage cmake -DMANIFEST="$work/manifest" -P "$root/packaging/uninstall.cmake" > "$work/uninstall.log" 2>&1; then
    echo "--- the uninstall failed"
    cat "$work/uninstall.log"
    failed=1
fi
left=$(cd "$stage" && find . -type f -o -type l -o -type d -name tovek)
if [ -n "$left" ]; then
    echo "--- left after the uninstall:"
    echo "$left"
    failed=1
fi
exit $failed
