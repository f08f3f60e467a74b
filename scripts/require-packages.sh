# Sourced by the project's scripts: require_packages PKG... makes sure the
# named Debian packages are installed. As root it installs what is missing
# (apt-get update once, then apt-get install -y), showing apt's lines for
# each package as it fetches, unpacks and sets it up; where another package
# manager holds the lock it says so and waits for it, up to
# PLAYFIELD_APT_LOCK_WAIT seconds (default 600). Otherwise it names the
# missing packages in one line and fails.

playfield_apt_updated=${playfield_apt_updated:-no}
playfield_apt_lock_wait=${PLAYFIELD_APT_LOCK_WAIT:-600}
# The locks apt-get update and apt-get install take.
playfield_apt_locks=(/var/lib/apt/lists/lock /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock)

# The process holding a lock on one of the files, by /proc/locks; nothing
# if none is held.
package_lock_holder() {
    local file inode
    for file in "$@"; do
        [ -e "$file" ] || continue
        inode=$(stat -c %i "$file") || continue
        # "N: KIND MODE ACCESS PID MAJOR:MINOR:INODE START END"; a waiter's
        # line has "->" after N.
        awk -v inode="$inode" '$2 != "->" { split($6, id, ":"); if (id[3] == inode) { print $5; exit } }' /proc/locks
    done | head -n 1
}

# Runs apt-get with its arguments, first saying so if another package
# manager holds the lock it will wait for.
apt_get_waiting_for_lock() {
    local holder
    holder=$(package_lock_holder "${playfield_apt_locks[@]}")
    if [ -n "$holder" ]; then
        echo "playfield: another package manager (process $holder, $(cat "/proc/$holder/comm" 2>/dev/null || echo gone)) holds the package lock; waiting for it, up to ${playfield_apt_lock_wait}s" >&2
    fi
    if ! DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$playfield_apt_lock_wait" "$@"; then
        [ -z "$(package_lock_holder "${playfield_apt_locks[@]}")" ] ||
            echo "playfield: the package lock is still held after ${playfield_apt_lock_wait}s; run this again once the other package manager is done" >&2
        return 1
    fi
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
        apt_get_waiting_for_lock update -q >/dev/null || return 1
        playfield_apt_updated=yes
    fi
    echo "playfield: installing ${missing[*]}" >&2
    # apt's lines go to standard error with the script's own: its standard
    # output is the script's answer.
    apt_get_waiting_for_lock install -y -q --no-install-recommends "${missing[@]}" >&2
}

# The packages every build needs.
PLAYFIELD_BUILD_PACKAGES=(g++ clang cmake make python3 pkg-config libpng-dev libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev)
# The cross builds for ARM and the emulators their tests run under: qemu-user
# for programs, and for a whole ARM Linux machine qemu-system-arm, with the
# device-tree compiler and cpio to make its device tree and initramfs.
PLAYFIELD_CROSS_PACKAGES=(g++-arm-linux-gnueabi g++-arm-linux-gnueabihf g++-aarch64-linux-gnu qemu-user googletest
    qemu-system-arm device-tree-compiler cpio)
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
