#!/usr/bin/env bash
# Reproduces the web build's figures in docs/performance.md: builds the
# native playfield-bench (bench preset), the page's module (web preset,
# which also installs playwright-core for its tests) and the scalar module
# (web-scalar preset), runs bench/web_bench.mjs with them in headless
# Chromium, prints the table and redraws docs/performance-web.png.
set -euo pipefail
cd "$(dirname "$0")/.."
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
    build/bench/bench/playfield-bench "$(command -v chromium)" build/web/tests/web/packages "$dir" "${1:-5}" |
    tee "$dir/web.md"
gnuplot -e "dir='$dir'; out='docs/performance-web.png'" bench/web.gnuplot
