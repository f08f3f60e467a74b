#!/usr/bin/env bash
# Measures the figures of docs/performance.md that playfield-bench gives:
# builds it (bench preset, into build/bench), runs every benchmark seven
# times and hands the medians to bench/ratios.py, which prints the tables
# and writes them, and the chart performance.png, into out/figures. With
# --docs it writes them into docs/performance.md and docs/ too.
#
#   bench/report.sh [--docs]
set -euo pipefail
cd "$(dirname "$0")/.."
case "$*" in
"" | --docs) ;;
*) echo "usage: bench/report.sh [--docs]" >&2; exit 2 ;;
esac
. scripts/require-packages.sh
require_packages "${PLAYFIELD_BUILD_PACKAGES[@]}" gnuplot-nox python3

dir=build/bench
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)" >/dev/null
"$dir/bench/playfield-bench" --benchmark_repetitions=7 --benchmark_min_time=0.2 \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$dir/playfield-bench.json" --benchmark_out_format=json >/dev/null
python3 bench/ratios.py "$dir/playfield-bench.json" "$@"
