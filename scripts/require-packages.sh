#!/usr/bin/env bash
# Sourced by the project's scripts: require_packages PKG... makes sure the
# named Debian packages are installed. As root it installs what is missing
# (apt-get update once, then apt-get install -y), showing apt's lines for
# each package as it fetches, unpacks and sets it up; where another package
# manager holds a lock it waits for it, up to PLAYFIELD_APT_LOCK_WAIT
# seconds (default 600), saying so. Otherwise it names the missing packages
# in one line and fails. require_preset_packages PRESET... does so for what
# the named presets need.
#
# Run as a program, it installs what the presets it is given need (its
# usage, below).

playfield_apt_updated=${playfield_apt_updated:-no}
playfield_apt_lock_wait=${PLAYFIELD_APT_LOCK_WAIT:-600}

# apt-get update, waiting for the lock on the package lists, which apt-get
# update takes without waiting (apt 2.6 waits for the package system's
# locks alone): while another package manager holds it, after one line
# that says so, tried again every second. apt's own lines, in English so
# that a held lock is known by them, go to standard error.
apt_get_update() {
    local said waited=0
    until said=$(LC_ALL=C apt-get update -q 2>&1 >/dev/null); do
        if ! grep -q "Could not get lock" <<<"$said"; then
            echo "$said" >&2
            return 1
        fi
        if [ "$waited" -ge "$playfield_apt_lock_wait" ]; then
            echo "$said" >&2
            echo "playfield: the package lock is still held after ${playfield_apt_lock_wait}s; run this again once the other package manager is done" >&2
            return 1
        fi
        [ "$waited" -gt 0 ] ||
            echo "playfield: another package manager holds the package lock; waiting for it, up to ${playfield_apt_lock_wait}s ($(grep -m 1 -o "Could not get lock.*" <<<"$said"))" >&2
        sleep 1
        waited=$((waited + 1))
    done
    [ -z "$said" ] || echo "$said" >&2
}

# apt-get install -y PKG..., which waits for another package manager's lock
# by itself (DPkg::Lock::Timeout), saying every second who holds it. apt's
# lines go to standard error with the script's own: its standard output is
# the script's answer.
apt_get_install() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$playfield_apt_lock_wait" \
        install -y -q --no-install-recommends "$@" >&2
}

require_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "playfield: please install these Debian packages first: sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
    if [ "$playfield_apt_updated" != yes ]; then
        echo "playfield: apt-get update" >&2
        apt_get_update || return 1
        playfield_apt_updated=yes
    fi
    echo "playfield: installing ${missing[*]}" >&2
    apt_get_install "${missing[@]}" || return 1
}

# The packages every build needs; libdrm-dev for the kernel's DRM headers,
# which the host's linux-libc-dev leaves to it (playfield-fb links nothing
# of libdrm).
PLAYFIELD_BUILD_PACKAGES=(g++ clang cmake make python3 pkg-config libpng-dev libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev libdrm-dev)
# What the host builds' tests run: the renderer's video encoder, the
# viewer's private X server, the tool that reads its window and the one
# that types into it, and the handhelds' shell for the release's launcher.
PLAYFIELD_HOST_TEST_PACKAGES=(ffmpeg xvfb imagemagick xdotool busybox)
# The cross builds for ARM and the emulators their tests run under: qemu-user
# for programs, and for whole Linux machines qemu-system-arm (32- and 64-bit
# ARM) and qemu-system-x86, with the device-tree compiler, kmod's modinfo
# and cpio to make their device trees, module lists and initramfs.
PLAYFIELD_CROSS_PACKAGES=(g++-arm-linux-gnueabi g++-arm-linux-gnueabihf g++-aarch64-linux-gnu qemu-user googletest
    qemu-system-arm qemu-system-x86 device-tree-compiler kmod cpio)
# The WebAssembly build (clang for wasm32-wasi, wasm-ld, the WASI C and C++
# libraries, llvm-ar and llvm-nm) and its tests under Node and Chromium.
PLAYFIELD_WEB_BUILD_PACKAGES=(clang lld llvm libc++-dev-wasm32 libclang-rt-14-dev-wasm32)
PLAYFIELD_WEB_TEST_PACKAGES=(googletest nodejs chromium)

# require_web_test_tools: the web tests' packages, and a Node with npm that
# has what the tests use (WASI preview 1, node:test): Debian 12's Node.js 18
# or newer.
require_web_test_tools() {
    require_packages "${PLAYFIELD_WEB_TEST_PACKAGES[@]}" || return 1
    command -v npm >/dev/null || require_packages npm || return 1
    if ! node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 18 ? 0 : 1)'; then
        echo "playfield: the web tests need Node.js 18 or newer; this is $(node --version)" >&2
        return 1
    fi
}

# require_preset_packages PRESET...: what the named configure presets of
# CMakePresets.json need to build and to run their tests; "all", every
# preset's. A name that is no preset is refused, with status 2.
require_preset_packages() {
    local preset web_tests=no
    local packages=("${PLAYFIELD_BUILD_PACKAGES[@]}")
    for preset in "$@"; do
        case $preset in
            gcc | clang | sanitize) packages+=("${PLAYFIELD_HOST_TEST_PACKAGES[@]}") ;;
            bench | run) ;;
            armv4t | gp2x | armv7-neon | aarch64 | x86_64) packages+=("${PLAYFIELD_CROSS_PACKAGES[@]}") ;;
            web) packages+=("${PLAYFIELD_WEB_BUILD_PACKAGES[@]}") web_tests=yes ;;
            web-scalar | run-web) packages+=("${PLAYFIELD_WEB_BUILD_PACKAGES[@]}") ;;
            all)
                packages+=("${PLAYFIELD_HOST_TEST_PACKAGES[@]}" "${PLAYFIELD_CROSS_PACKAGES[@]}"
                    "${PLAYFIELD_WEB_BUILD_PACKAGES[@]}")
                web_tests=yes
                ;;
            *)
                printf -v preset %q "$preset"
                echo "playfield: $preset is no preset; 'cmake --list-presets' names them" >&2
                return 2
                ;;
        esac
    done
    # Each package once, in the order first named.
    local -A named=()
    local pkg once=()
    for pkg in "${packages[@]}"; do
        [ -n "${named[$pkg]:-}" ] || once+=("$pkg")
        named[$pkg]=1
    done
    require_packages "${once[@]}" || return 1
    [ "$web_tests" = no ] || require_web_test_tools
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    if [ "${1:-}" = --help ]; then
        cat <<'USAGE'
usage: scripts/require-packages.sh PRESET...
       scripts/require-packages.sh --help

Installs the Debian 12 packages that the named configure presets need to
build and to run their tests (scripts/require-packages.sh gcc before the
gcc preset's build), or, with "all", what every preset needs. As root it
installs what is missing, with apt-get; otherwise it names the missing
packages in one line and fails. 'cmake --list-presets' names the presets.
USAGE
        exit 0
    fi
    status=0
    if [ $# -eq 0 ]; then
        echo "playfield: name the presets whose packages to install, or all" >&2
        status=2
    else
        require_preset_packages "$@" || status=$?
    fi
    [ "$status" -ne 2 ] || echo "playfield: 'scripts/require-packages.sh --help' shows the usage" >&2
    exit "$status"
fi
