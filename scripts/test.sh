#!/usr/bin/env bash
# Sets up, builds and runs every test: the GCC and Clang builds with
# warnings as errors, and the AddressSanitizer/UndefinedBehaviorSanitizer
# build, then the ARM cross builds (the device's ARMv4T with the static
# Linux program, the GP2X's own playfield.gpe, ARMv7 with NEON and its static
# program, AArch64 and x86-64 with theirs) with their tests under qemu (the
# static programs also on Debian's kernel of their architecture, in
# qemu-system-arm, qemu-system-aarch64 and qemu-system-x86_64),
# and the WebAssembly build for web browsers with its tests under Node and
# in headless Chromium; each cross build makes the host programs it needs
# itself (the asset compiler; for the static programs and the web build
# also the renderer, whose frames they must match). Last, a release is
# packaged from these builds and checked (the release test preset). ctest
# starts one process per test; each GCC test program also runs once as a
# whole, its tests shuffled, so that no test depends on another's leftovers.
# Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/require-packages.sh

require_preset_packages all

jobs=$(nproc)
for preset in gcc clang sanitize armv4t gp2x armv7-neon aarch64 x86_64 web; do
    echo "== $preset: configure and build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "== $preset: test"
    ctest --preset "$preset" -j "$jobs"
    if [ "$preset" = gcc ]; then
        for program in build/gcc/tests/*/playfield-*-tests; do
            seed=$((RANDOM % 99999 + 1))
            echo "== gcc: $program, whole and shuffled (--gtest_random_seed=$seed)"
            "$program" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1
        done
    fi
done
echo "== release: package and test"
ctest --preset release
echo "== all test runs passed"
