#!/usr/bin/env bash
# Reproduces the figures of docs/performance.md: builds playfield-bench
# (bench preset, or into the build directory given as $1), runs it with
# repetitions, prints the ratio tables and redraws docs/performance.png.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/require-packages.sh
require_packages "${PLAYFIELD_BUILD_PACKAGES[@]}" gnuplot-nox python3

dir=${1:-build/bench}
cmake --preset bench -B "$dir" >/dev/null
cmake --build "$dir" -j "$(nproc)" --target playfield-bench >/dev/null
"$dir/bench/playfield-bench" --benchmark_repetitions=7 --benchmark_min_time=0.2 \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$dir/playfield-bench.json" --benchmark_out_format=json >/dev/null
python3 bench/ratios.py "$dir/playfield-bench.json" "$dir" | tee "$dir/ratios.md"
gnuplot -e "dir='$dir'; out='docs/performance.png'" bench/ratios.gnuplot
