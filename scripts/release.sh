#!/usr/bin/env bash
# Builds a release into dist/: the GP2X's playfield.gpe in a zip, the static
# playfield and playfield-fb for each kind of Linux board in a tar.gz, the
# web page's folder in a zip, one whole cycle of the demo as an MP4 at three
# times the screen's size, and SHA256SUMS over them all, each named with the
# version (scripts/version.py). First it checks what the release needs of
# the tree and of dist/ (a version that can name a release, a time a zip can
# hold, no file in dist/ that no release writes), then it installs what it
# needs (Debian 12) and builds the programs in the presets' own build
# directories, those the tests use; release/package.py puts them together
# and puts the new release in the old one's place only once it is whole.
#
# Two runs on the same commit give the same bytes: every file is dated at
# the commit's time (or SOURCE_DATE_EPOCH's) and no binary holds a path of
# the machine.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(python3 release/package.py --out dist --check)
. scripts/require-packages.sh

require_packages "${PLAYFIELD_BUILD_PACKAGES[@]}" "${PLAYFIELD_CROSS_PACKAGES[@]}" "${PLAYFIELD_WEB_BUILD_PACKAGES[@]}" ffmpeg
# The web build's configuration looks for its tests' tools too.
require_web_test_tools

echo "playfield: release $version into dist/" >&2
python3 release/package.py --builds | while read -r preset targets; do
    echo "== $preset: configure and build $targets" >&2
    cmake --preset "$preset" >/dev/null
    # shellcheck disable=SC2086 # one word per target
    cmake --build --preset "$preset" -j "$(nproc)" --target $targets >/dev/null
done

echo "== package, with one whole cycle rendered as the video" >&2
python3 release/package.py --out dist
ls -l dist
