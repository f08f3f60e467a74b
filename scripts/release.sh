#!/usr/bin/env bash
# Builds a release into dist/ (replacing what is there once the new one is
# whole): the GP2X's playfield.gpe in a zip, the static playfield and
# playfield-fb for each kind of Linux board in a tar.gz, the web page's folder in a zip, one
# whole cycle of the demo as an MP4 at three times the screen's size, and
# SHA256SUMS over them all, each named with the version
# (scripts/version.py). First it installs what it needs (Debian 12) and
# builds the programs in the presets' own build directories, those the
# tests use; release/package.py puts them together.
#
# Two runs on the same commit give the same bytes: every file is dated at
# the commit's time (or SOURCE_DATE_EPOCH's) and no binary holds a path of
# the machine.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/require-packages.sh

require_packages "${PLAYFIELD_BUILD_PACKAGES[@]}" "${PLAYFIELD_CROSS_PACKAGES[@]}" "${PLAYFIELD_WEB_BUILD_PACKAGES[@]}" ffmpeg
# The web build's configuration looks for its tests' tools too.
require_web_test_tools

version=$(python3 scripts/version.py)
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(python3 scripts/version.py --source-date-epoch)}
export SOURCE_DATE_EPOCH
echo "playfield: release $version into dist/" >&2

python3 release/package.py --builds | while read -r preset targets; do
    echo "== $preset: configure and build $targets" >&2
    cmake --preset "$preset" >/dev/null
    # shellcheck disable=SC2086 # one word per target
    cmake --build --preset "$preset" -j "$(nproc)" --target $targets >/dev/null
done

echo "== package, with one whole cycle rendered as the video" >&2
# The new release replaces the old one only once it is whole and checked.
staging=$(mktemp -d .dist-XXXXXX)
trap 'rm -rf "$staging"' EXIT
python3 release/package.py --out "$staging"
(cd "$staging" && sha256sum -c --quiet SHA256SUMS)
rm -rf dist
mv "$staging" dist
ls -l dist
