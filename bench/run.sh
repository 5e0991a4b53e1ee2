#!/usr/bin/env bash
# make bench: installs what the comparisons need, builds tovek and the benchmarks in their own
# folder with the flags of `make build`, and runs them all. Figures only; nothing is judged.
# The page's benchmark measures build-web/, which `make bench` builds first (make web).
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-bench}
web="build-web"
bash bench/setup.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVEK_BENCH=ON -DTOVEK_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target tovek tovek_server_module tovek_bench_hot \
    tovek_bench_process
echo
echo "In-process hot paths (Google Benchmark)"
"$build/bench/tovek_bench_hot" --benchmark_min_time=0.2
"$build/bench/tovek_bench_process"
[ -d web/node_modules ] || npm ci --prefix web
TOVEK="$build/tovek" TOVEK_WEB_DIR="$web" node bench/web/first_screen.mjs
TOVEK="$build/tovek" TOVEK_WEB_DIR="$web" node bench/web/loop_speed.mjs
echo
python3 bench/classroom/records_at_once.py "$build/tovek"
echo
python3 bench/classroom/district.py "$build/tovek"
