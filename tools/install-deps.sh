#!/usr/bin/env bash
# Installs the Debian packages that building and testing tovek need, when they are missing;
# given package names, those instead (the benchmarks' set-up asks for its own).
set -eu
packages=(g++ cmake make pkg-config libcli11-dev libgtest-dev zlib1g-dev libpng-dev console-setup-linux libncurses-dev tmux clang libclang-rt-14-dev)
if [ $# -gt 0 ]; then
    packages=("$@")
fi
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
