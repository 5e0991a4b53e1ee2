#!/usr/bin/env bash
# Installs what the benchmarks compare against or time with, when it is missing: Lua 5.4 and
# bwbasic run the same counter loop as the lesson, hyperfine times the start-up.
set -eu
packages=(lua5.4 bwbasic hyperfine libbenchmark-dev)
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
