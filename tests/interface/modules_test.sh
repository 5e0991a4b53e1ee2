#!/usr/bin/env bash
# The program and its modules: the interpreter is in the program alone, and a module of another
# build is refused before any of it is called (exit status 2, the module named).
#   modules_test.sh interpreter_in_program_only TOVEK CORE_ARCHIVE MODULE...
#   modules_test.sh other_build TOVEK OTHER_BUILD_MODULE window|terminal|screenshot|glyphs|server
set -u
case_name=$1 tovek=$2
failed=0
fail() {
    echo "FAIL $case_name: $*"
    failed=1
}

if [ "$case_name" = interpreter_in_program_only ]; then
    core=$3
    shift 3
    # The interpreter's functions: what the core's library defines for others to call.
    interpreter=$(nm --defined-only "$core" | awk '$2 == "T" { print $3 }' | sort -u)
    for name in run_session run_lesson execute_mat; do
        nm -C --defined-only "$tovek" | grep -q " [Tt] tovek::$name(" ||
            fail "the program does not define $name"
    done
    for module in "$@"; do
        held=$(nm --defined-only "$module" | awk '{ print $3 }' | sort -u |
            comm -12 - <(echo "$interpreter"))
        [ -z "$held" ] || fail "$(basename "$module") holds the interpreter:" \
            "$(echo "$held" | head -n 3 | c++filt | tr '\n' ' ')"
        # Nor does a module look for the interpreter in the program when it is loaded.
        wanted=$(nm -D --undefined-only "$module" | c++filt | grep 'tovek::')
        [ -z "$wanted" ] || fail "$(basename "$module") wants $wanted"
    done
    exit $failed
fi

other=$3 interface=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
work=$(cd "$work" && pwd -P) # as the program finds its own folder
cp "$tovek" "$work/"
printf 'Hello.\r\n' > "$work/L.TVK"
printf '.mod=medg\r\nHello.\r\n' > "$work/G.TVK"
printf 'Ann\n' > "$work/keys"
refused="is from another build of tovek"
cd "$work"
case $interface in
window)
    cp "$other" tovek-window.so
    ./tovek --interface=window L.TVK < keys > /dev/null 2> err
    status=$?
    want="tovek: the window interface cannot be loaded: $work/tovek-window.so $refused"
    ;;
terminal)
    # On a terminal of its own, as the terminal interface wants.
    cp "$other" tovek-terminal.so
    script -qec "./tovek --interface=terminal L.TVK 2> err" /dev/null < /dev/null > /dev/null
    status=$?
    want="tovek: the terminal interface cannot be loaded: $work/tovek-terminal.so $refused"
    ;;
screenshot)
    # The terminal's own shapes, and the pictures module loaded only to write the screenshot
    # once the run is over.
    cp "$(dirname "$tovek")/tovek-terminal.so" .
    cp "$other" tovek-pictures.so
    printf 'Ann\rx' | TERM=xterm script -qec \
        "./tovek --interface=terminal --graphics=cells --screenshot=s.png L.TVK 2> err" \
        /dev/null > /dev/null
    status=$?
    want="tovek: cannot write the screenshot s.png: $work/tovek-pictures.so $refused"
    [ ! -e s.png ] || fail "the screenshot was written"
    ;;
glyphs)
    # A graphics mode draws text with the shapes that the pictures module reads.
    cp "$other" tovek-pictures.so
    ./tovek --headless G.TVK < keys > /dev/null 2> err
    status=$?
    want="tovek: $work/tovek-pictures.so $refused"
    ;;
server)
    # Refused before it could listen or open the database.
    cp "$other" tovek-server.so
    ./tovek --serve --data=data --listen=127.0.0.1:0 < /dev/null > /dev/null 2> err
    status=$?
    want="tovek: the server cannot be loaded: $work/tovek-server.so $refused"
    [ ! -e data ] || fail "the database's folder was made"
    ;;
*)
    echo "usage: $0 other_build TOVEK OTHER_BUILD_MODULE window|terminal|screenshot|glyphs|server" >&2
    exit 2
    ;;
esac
[ "$status" = 2 ] || fail "exit status $status, not 2"
[ "$(cat err)" = "$want" ] || fail "standard error is '$(cat err)', not '$want'"
exit $failed
