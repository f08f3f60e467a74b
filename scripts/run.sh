#!/usr/bin/env bash
# Runs the demo in the form this machine allows. With a display (DISPLAY or
# WAYLAND_DISPLAY set) it opens the desktop viewer; without one it renders
# one whole cycle of the playlist as a video, out/playfield.mp4, and a
# contact sheet of the five effects, out/effects.png, and says where they
# are. First it installs what it needs (Debian 12) and builds in build/run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/require-packages.sh

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    program=playfield-view
    require_packages g++ cmake make pkg-config libpng-dev libsdl2-dev
else
    program=playfield-render
    require_packages g++ cmake make pkg-config libpng-dev libsdl2-dev ffmpeg
fi

build=build/run
log="$build/build.log"
mkdir -p "$build"
echo "playfield: building $program in $build" >&2
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLAYFIELD_TESTS=OFF -DPLAYFIELD_BENCH=OFF &&
       cmake --build "$build" -j "$(nproc)" --target "$program"; } >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "playfield: the build failed; the whole log is $log" >&2
    exit 1
fi

if [ "$program" = playfield-view ]; then
    exec "$build/frontends/view/playfield-view"
fi

render="$build/frontends/render/playfield-render"
mkdir -p out
echo "playfield: no display here; rendering the demo to out/" >&2
"$render" --cycles 1 --out out/playfield.mp4
"$render" --contact-sheet out/effects.png
echo "The demo, one whole cycle of its five effects at 60 fps: $PWD/out/playfield.mp4"
echo "One frame of each effect, in playlist order: $PWD/out/effects.png"
