#!/usr/bin/env bash
# Runs the demo in the form this machine allows; what it does is its usage,
# below (scripts/run.sh --help). It builds with the presets run and run-web
# (CMakePresets.json).
set -euo pipefail

usage() {
    cat <<'USAGE'
usage: scripts/run.sh [--web]
       scripts/run.sh --help

Runs the demo in the form this machine allows. First it installs what it
needs (Debian 12; as root, else it names the packages to install), builds
the programs in build/run and installs them into bin/ of the clone. Then,
with a display (DISPLAY or WAYLAND_DISPLAY set), it opens the viewer,
bin/playfield-view, in out/, where F12 saves the frame on screen; without
one, it renders one whole cycle of the demo as a video, out/playfield.mp4,
and one frame of each effect, out/effects.png.

  --web   build the web page instead, in build/run-web, and serve it on
          127.0.0.1 until Ctrl+C, printing its address; PLAYFIELD_WEB_PORT
          picks the port (default: a free one), checked before the build
  --help  show this and exit
USAGE
}

# Refuses the command line in two lines, the reason and where the usage is.
refuse() {
    echo "playfield: $1" >&2
    echo "playfield: 'scripts/run.sh --help' shows the usage" >&2
    exit 2
}

web=no
case "$#:${1:-}" in
    0:) ;;
    1:--web) web=yes ;;
    1:--help)
        usage
        exit 0
        ;;
    1:*)
        printf -v shown %q "$1"
        refuse "unknown option $shown"
        ;;
    *) refuse "one option at most" ;;
esac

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

if [ "$web" = yes ]; then
    port=$(python3 scripts/serve_page.py --port "${PLAYFIELD_WEB_PORT:-}") || exit
    require_packages g++ cmake make pkg-config libpng-dev python3 "${PLAYFIELD_WEB_BUILD_PACKAGES[@]}"
    mkdir -p build/run-web
    log=build/run-web/build.log
    : >"$log"
    echo "playfield: building the web page in build/run-web" >&2
    build_quietly "$log" cmake --preset run-web
    build_quietly "$log" cmake --build --preset run-web -j "$(nproc)"
    echo "Playfield in a web browser: http://127.0.0.1:$port/ (serving $PWD/build/run-web/frontends/web/site; Ctrl+C stops)"
    exec python3 scripts/serve_page.py "$port" build/run-web/frontends/web/site
fi

packages=(g++ cmake make pkg-config python3 libpng-dev libsdl2-dev)
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || packages+=(ffmpeg)
require_packages "${packages[@]}"

build=build/run
log="$build/build.log"
mkdir -p "$build"
: >"$log"
echo "playfield: building the programs in $build and installing them into bin/" >&2
build_quietly "$log" cmake --preset run
build_quietly "$log" cmake --build --preset run -j "$(nproc)"
build_quietly "$log" cmake --install "$build" --prefix "$PWD"

mkdir -p out
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "playfield: opening the viewer; F12 saves the frame on screen into $PWD/out/" >&2
    cd out
    exec ../bin/playfield-view
fi

echo "playfield: no display here; rendering the demo to out/" >&2
bin/playfield-render --cycles 1 --out out/playfield.mp4
bin/playfield-render --contact-sheet out/effects.png
echo "The demo, one whole cycle of its five effects at 60 fps: $PWD/out/playfield.mp4"
echo "One frame of each effect, in playlist order: $PWD/out/effects.png"
