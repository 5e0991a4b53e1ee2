# Sourced by the tests that need an X server of their own (the window, the X terminal, the
# keys recorded in the window).
#   start_x_server FOLDER WIDTHxHEIGHT
# Xvfb on a display number it finds free itself, told back on a pipe once it listens, kept
# running as clients come and go (no reset between one run and the next). It answers before
# the test goes on, so that a window that cannot be had is the program's fault, never the
# server's slow start. Exports DISPLAY as the test's only display and sets xvfb_pid; the
# test's own `fail` says what went wrong. Its log is FOLDER/xvfb.log.
start_x_server() {
    local folder=$1 size=$2 number=""
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3> "$folder/display" \
        > "$folder/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        # Only a whole line is the number: read fails until its newline is there.
        read -r number < "$folder/display" && break
        number=""
        sleep 0.1
    done
    [[ "$number" =~ ^[0-9]+$ ]] || fail "Xvfb did not start: $(cat "$folder/xvfb.log")"
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER
    for _ in $(seq 100); do
        xdpyinfo > /dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "Xvfb on $DISPLAY does not answer"
}
