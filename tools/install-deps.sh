#!/usr/bin/env bash
# Installs the Debian packages that one purpose needs, when they are missing, and any further
# packages named after it (the benchmarks' set-up asks for its own that way).
#   install-deps.sh build|test|fuzz [PACKAGE]...
# build: compiling tovek and running it (the console fonts give the PC's character shapes, SDL2
# draws the window); test: build's, and GoogleTest, tmux for the terminal tests and an X server
# with its tools (Xvfb, xdotool, ImageMagick, xwininfo) for the window tests, and the desktop
# tools that check the desktop entry; fuzz: build's, and clang with the runtime that libFuzzer
# and the sanitizers link against.
set -eu
build=(g++ cmake make pkg-config libcli11-dev zlib1g-dev libpng-dev libncurses-dev libsdl2-dev
    console-setup-linux)
case "${1:-}" in
build) packages=("${build[@]}") ;;
test) packages=("${build[@]}" libgtest-dev tmux xvfb xauth xdotool imagemagick x11-utils
    desktop-file-utils libglib2.0-bin shared-mime-info) ;;
# The unversioned names follow the release's default clang, so the runtime matches the compiler.
fuzz) packages=("${build[@]}" clang libclang-rt-dev) ;;
*)
    echo "usage: $0 build|test|fuzz [PACKAGE]..." >&2
    exit 2
    ;;
esac
shift
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
run_as_root=()
[ "$(id -u)" -ne 0 ] && run_as_root=(sudo)
"${run_as_root[@]}" apt-get update -qq || true
DEBIAN_FRONTEND=noninteractive "${run_as_root[@]}" apt-get install -y -qq "${missing[@]}"
