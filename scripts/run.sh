#!/usr/bin/env bash
# Runs the demo in the form this machine allows. With a display (DISPLAY or
# WAYLAND_DISPLAY set) it opens the desktop viewer; without one it renders
# one whole cycle of the playlist as a video, out/playfield.mp4, and a
# contact sheet of the five effects, out/effects.png, and says where they
# are. First it installs what it needs (Debian 12), builds every program in
# build/run and installs them into bin/ of the clone (playfield,
# playfield-render, playfield-view, playfield-art, playfield-asset-sheet).
#
# With --web it builds the web page's folder instead (build/run-web, which
# makes its own asset compiler), serves it on 127.0.0.1
# (scripts/serve_page.py) and prints the address; PLAYFIELD_WEB_PORT picks
# the port (default: a free one), checked before anything is built. The
# server runs until Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/require-packages.sh

# Runs a build step quietly; on failure shows the end of its log and exits.
build_quietly() {
    local log=$1
    shift
    if ! "$@" >>"$log" 2>&1; then
        tail -n 30 "$log" >&2
        echo "playfield: the build failed; the whole log is $log" >&2
        exit 1
    fi
}

case "${1:-}" in
    "") ;;
    --web)
        port=$(python3 scripts/serve_page.py --port "${PLAYFIELD_WEB_PORT:-}") || exit
        require_packages g++ cmake make pkg-config libpng-dev python3 "${PLAYFIELD_WEB_BUILD_PACKAGES[@]}"
        mkdir -p build/run-web
        log=build/run-web/build.log
        : >"$log"
        echo "playfield: building the web page in build/run-web" >&2
        build_quietly "$log" cmake -S . -B build/run-web -DCMAKE_BUILD_TYPE=Release \
            --toolchain "$PWD/cmake/toolchains/wasm32-wasi-simd128.cmake" \
            -DPLAYFIELD_HOST_TOOLS=OFF -DPLAYFIELD_FRONTENDS=web -DPLAYFIELD_DEVICE_PROGRAMS= \
            -DPLAYFIELD_TESTS=OFF -DPLAYFIELD_BENCH=OFF
        build_quietly "$log" cmake --build build/run-web -j "$(nproc)" --target playfield-web-site
        echo "Playfield in a web browser: http://127.0.0.1:$port/ (serving $PWD/build/run-web/frontends/web/site; Ctrl+C stops)"
        exec python3 scripts/serve_page.py "$port" build/run-web/frontends/web/site
        ;;
    *)
        echo "usage: scripts/run.sh [--web]" >&2
        exit 2
        ;;
esac

packages=(g++ cmake make pkg-config python3 libpng-dev libsdl2-dev)
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || packages+=(ffmpeg)
require_packages "${packages[@]}"

build=build/run
log="$build/build.log"
mkdir -p "$build"
: >"$log"
echo "playfield: building the programs in $build and installing them into bin/" >&2
build_quietly "$log" cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLAYFIELD_TESTS=OFF -DPLAYFIELD_BENCH=OFF
build_quietly "$log" cmake --build "$build" -j "$(nproc)"
build_quietly "$log" cmake --install "$build" --prefix "$PWD"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec bin/playfield-view
fi

mkdir -p out
echo "playfield: no display here; rendering the demo to out/" >&2
bin/playfield-render --cycles 1 --out out/playfield.mp4
bin/playfield-render --contact-sheet out/effects.png
echo "The demo, one whole cycle of its five effects at 60 fps: $PWD/out/playfield.mp4"
echo "One frame of each effect, in playlist order: $PWD/out/effects.png"
