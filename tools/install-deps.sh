#!/usr/bin/env bash
# Installs the Debian packages that one purpose needs, when they are missing, and any further
# packages named after it (the benchmarks' set-up asks for its own that way).
#   install-deps.sh build|test|fuzz|web [PACKAGE]...
# build: compiling tovek and running it (the console fonts give the PC's character shapes, stb's
# image library reads the teachers' pictures, SDL2 draws the window, pandoc writes the manual
# pages, dpkg-dev and file let the package find its dependencies, and the classroom server's
# libraries: Boost's Beast and Asio, nlohmann-json, SQLite, libpq for a district's PostgreSQL,
# libsodium, libzip, and libqrencode for the class link's QR code); test: build's, and
# GoogleTest, clang-format 14 for the layout of the C++ files, tmux for the terminal tests, a
# real X terminal (its fonts too), a sixel decoder and Python for the terminal's pictures, an X
# server with its tools (Xvfb, xdotool, ImageMagick, xwininfo, Xlib, openbox) for the window, the
# desktop tools that check the desktop entry, lintian, groff and man for the package and its
# pages, Vim and Node.js for the editors' colouring, Chromium (and a font for the page's words)
# for the page's tests, systemd (its systemd-analyze) for the classroom server's unit,
# PostgreSQL for a cluster of the classroom tests' own and nginx in front of two servers on it;
# fuzz: build's, and clang with the runtime that libFuzzer and the sanitizers link against;
# web: build's (a native tool writes the glyph table from the console fonts), and emscripten
# with binaryen, Node.js with acorn, which emcc optimises with, npm for the page's zip
# library, and esbuild, which minifies the page's scripts and styles and cuts the zip library
# down to the reading the page does.
set -eu
build=(g++ cmake make pkg-config libcli11-dev zlib1g-dev libpng-dev libstb-dev libncurses-dev
    libsdl2-dev console-setup-linux pandoc dpkg-dev file libboost-dev nlohmann-json3-dev
    libsqlite3-dev libpq-dev libsodium-dev libzip-dev libqrencode-dev)
case "${1:-}" in
build) packages=("${build[@]}") ;;
test) packages=("${build[@]}" libgtest-dev clang-format-14 tmux xterm xfonts-base libsixel-bin
    python3 xvfb xauth xdotool imagemagick x11-utils libx11-dev openbox desktop-file-utils
    libglib2.0-bin shared-mime-info lintian groff-base man-db vim nodejs chromium
    fonts-dejavu-core systemd postgresql nginx) ;;
# The unversioned names follow the release's default clang, so the runtime matches the compiler.
fuzz) packages=("${build[@]}" clang libclang-rt-dev) ;;
web) packages=("${build[@]}" emscripten binaryen nodejs node-acorn esbuild) ;;
*)
    echo "usage: $0 build|test|fuzz|web [PACKAGE]..." >&2
    exit 2
    ;;
esac
# npm comes with some builds of Node.js and is Debian's own package with others.
case "$1" in test | web) command -v npm > /dev/null || packages+=(npm) ;; esac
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
