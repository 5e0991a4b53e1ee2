#!/usr/bin/env bash
# Installs what building needs and what the benchmarks compare against or time with, when it is
# missing: Lua 5.4 and bwbasic run the same counter loop as the lesson, hyperfine times the
# start-up, Google Benchmark runs the hot paths, Node.js with Chromium opens the page, and
# PostgreSQL with nginx stand for a district's database and proxy.
set -eu
bash "$(dirname "$0")/../tools/install-deps.sh" build lua5.4 bwbasic hyperfine libbenchmark-dev \
    nodejs chromium postgresql nginx
