#!/usr/bin/env bash
# The Debian package that make package builds: named and versioned as Debian expects, its
# dependencies found from the binaries plus the console fonts, the files in Debian's places,
# the binary in it runs, and lintian finds no error in it.
#   deb_test.sh BUILD_DIR VERSION
set -u
build=$(realpath "$1")
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

if ! (cd "$build" && cpack -G DEB -B "$work/out") > "$work/cpack.log" 2>&1; then
    echo "--- cpack failed"
    cat "$work/cpack.log"
    exit 1
fi
deb=$work/out/tovek_${version}-1_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "--- no $(basename "$deb"); cpack made:"; ls "$work/out"; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tovek ] || { echo "--- Package: $(field Package)"; failed=1; }
[ "$(field Version)" = "$version-1" ] || { echo "--- Version: $(field Version)"; failed=1; }
depends=$(field Depends)
for needed in console-setup-linux libc6 libstdc++6 libpng16-16 zlib1g libtinfo6 libqrencode4 libpq5; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] ||
        { echo "--- Depends lacks $needed: $depends"; failed=1; }
done

dpkg-deb --contents "$deb" | awk '{ print $NF }' > "$work/contents"
for file in ./usr/bin/tovek ./usr/share/man/man1/tovek.1.gz ./usr/share/man/man5/tovek-lesson.5.gz \
    ./usr/share/applications/tovek.desktop ./usr/share/mime/packages/tovek-lesson.xml \
    ./usr/share/bash-completion/completions/tovek ./usr/share/doc/tovek/copyright \
    ./usr/share/doc/tovek/changelog.Debian.gz ./usr/share/doc/tovek/examples/tour.tvk \
    ./usr/lib/tovek/tovek-pictures.so ./usr/lib/tovek/tovek-terminal.so \
    ./usr/lib/systemd/system/tovek-classroom.service ./etc/default/tovek-classroom; do
    grep -qxF "$file" "$work/contents" || { echo "--- the package lacks $file"; failed=1; }
done
if [ -f "$build/tovek-window.so" ]; then
    grep -qxF ./usr/lib/tovek/tovek-window.so "$work/contents" ||
        { echo "--- the package lacks the window module"; failed=1; }
    [[ $depends == *libsdl2* ]] || { echo "--- Depends lacks SDL2: $depends"; failed=1; }
fi

# The server's settings are the administrator's once edited: an upgrade asks before replacing.
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles > "$work/conffiles" 2> /dev/null
grep -qxF /etc/default/tovek-classroom "$work/conffiles" ||
    { echo "--- /etc/default/tovek-classroom is not a conffile"; failed=1; }

dpkg-deb --extract "$deb" "$work/tree"
[ "$("$work/tree/usr/bin/tovek" --version)" = "tovek $version" ] ||
    { echo "--- the packaged tovek does not print its version"; failed=1; }

# lintian's exit status says whether it found an error; its other findings are shown.
if ! lintian --fail-on error --tag-display-limit 0 "$deb" > "$work/lintian.txt" 2>&1; then
    echo "--- lintian:"
    cat "$work/lintian.txt"
    failed=1
fi
exit $failed
