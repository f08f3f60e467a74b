#!/usr/bin/env bash
# Measures the web build's figures of docs/performance.md: builds the
# native playfield-bench (bench preset), the page's module (web preset,
# which also installs playwright-core for its tests) and the scalar module
# (web-scalar preset), runs bench/web_bench.mjs with them in headless
# Chromium, ROUNDS rounds (default 5), and hands the medians to
# bench/web_ratios.py, which prints the table and writes it, and the chart
# performance-web.png, into out/figures. With --docs it writes them into
# docs/performance.md and docs/ too.
#
#   bench/web_report.sh [--docs] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
docs=()
[ "${1:-}" != --docs ] || { docs=(--docs); shift; }
rounds=${1:-5}
if [ $# -gt 1 ] || ! [[ $rounds =~ ^[1-9][0-9]{0,2}$ ]]; then
    echo "usage: bench/web_report.sh [--docs] [ROUNDS], ROUNDS a whole number from 1 to 999" >&2
    exit 2
fi
. scripts/require-packages.sh
require_packages "${PLAYFIELD_BUILD_PACKAGES[@]}" "${PLAYFIELD_WEB_BUILD_PACKAGES[@]}" gnuplot-nox
require_web_test_tools

dir=build/web-bench
mkdir -p "$dir"
jobs=$(nproc)
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs" >/dev/null
for preset in web web-scalar; do
    cmake --preset "$preset" >/dev/null
done
cmake --build --preset web -j "$jobs" >/dev/null
cmake --build --preset web-scalar -j "$jobs" --target playfield-web >/dev/null
node bench/web_bench.mjs build/web/frontends/web/site/playfield.wasm build/web-scalar/frontends/web/site/playfield.wasm \
    build/bench/bench/playfield-bench "$(command -v chromium)" build/web/tests/web/packages "$dir" "$rounds"
python3 bench/web_ratios.py "$dir/web.json" "${docs[@]}"
