#!/usr/bin/env bash
# scripts/require-packages.sh against stand-ins for dpkg-query, apt-get, id,
# sleep and node on PATH: what it says and what it asks apt-get for, with
# the locks free, the package lists' lock held for a while and held for
# good, and apt-get install failing (as it does once it has waited for the
# package system's lock in vain); and, run as a program, the packages of
# the presets it is given, every preset of CMakePresets.json among them.
# The stand-in apt-get says what apt 2.6 says of a held lock.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mkdir "$scratch/bin"
# Every package missing, or with ALL_INSTALLED set every one installed.
cat >"$scratch/bin/dpkg-query" <<'STANDIN'
#!/bin/sh
[ -n "${ALL_INSTALLED:-}" ] || exit 1
echo "install ok installed"
STANDIN
cat >"$scratch/bin/node" <<'STANDIN'
#!/bin/sh
exit 0
STANDIN
cat >"$scratch/bin/id" <<'STANDIN'
#!/bin/sh
echo 0
STANDIN
cat >"$scratch/bin/sleep" <<'STANDIN'
#!/bin/sh
echo "sleep $*" >>"$APT_LOG"
STANDIN
# Records its arguments. "update" fails on the lists' lock while the file
# LISTS_HELD holds a number above 0, counting it down, or "forever";
# "install" prints a line per package, as apt does, and fails when
# APT_FAILS is set.
cat >"$scratch/bin/apt-get" <<'STANDIN'
#!/bin/sh
echo "$*" >>"$APT_LOG"
case " $* " in
*" update "*)
    held=$(cat "$LISTS_HELD" 2>/dev/null || echo 0)
    if [ "$held" = forever ] || [ "$held" -gt 0 ]; then
        [ "$held" = forever ] || echo $((held - 1)) >"$LISTS_HELD"
        echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4321 (apt-get)" >&2
        echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
        exit 100
    fi
    echo "W: a warning of the update" >&2
    exit 0 ;;
esac
[ -z "${APT_FAILS:-}" ] || exit 100
for word in "$@"; do
    case $word in -*|install|update|DPkg::*) ;; *) echo "Setting up $word" ;; esac
done
STANDIN
chmod +x "$scratch/bin/"*
export PATH="$scratch/bin:$PATH" APT_LOG="$scratch/apt.log" LISTS_HELD="$scratch/lists-held"

passes=0
failures=0
expect() {  # expect WHAT CONDITION...
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
        passes=$((passes + 1))
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}
contains() { grep -qF -- "$2" "$1"; }
lacks() { ! contains "$@"; }
count() { grep -cF -- "$2" "$1"; }

# Runs require_packages PKG... in a fresh shell that sources the script,
# the lists' lock held for the tries LISTS (a number or "forever").
run() {
    : >"$APT_LOG"
    echo "$1" >"$LISTS_HELD"
    shift
    bash -c '. "$1/scripts/require-packages.sh"; shift; require_packages "$@"' run "$source_dir" "$@" \
        >"$scratch/out" 2>"$scratch/err"
}

run 0 alpha beta
status=$?
expect "free locks: installs, status 0" [ "$status" -eq 0 ]
expect "free locks: says what it installs" contains "$scratch/err" "playfield: installing alpha beta"
expect "free locks: apt's line per package on standard error" contains "$scratch/err" "Setting up beta"
expect "free locks: what the update said on standard error" contains "$scratch/err" "W: a warning of the update"
expect "free locks: nothing on standard output" [ ! -s "$scratch/out" ]
expect "free locks: no word of waiting" lacks "$scratch/err" "waiting"
expect "free locks: one update" [ "$(count "$APT_LOG" "update")" -eq 1 ]
expect "install waits for the lock itself" contains "$APT_LOG" \
    "-o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends alpha beta"

run 2 gamma
status=$?
expect "the lists held for two tries: installs, status 0" [ "$status" -eq 0 ]
expect "the lists held for two tries: three updates a second apart, then the install" \
    [ "$(cut -d ' ' -f 1,2 "$APT_LOG" | paste -s -d ,)" = "update -q,sleep 1,update -q,sleep 1,update -q,-o DPkg::Lock::Timeout=600" ]
expect "the lists held for two tries: says once that it waits, and for whom" \
    [ "$(count "$scratch/err" "playfield: another package manager holds the package lock; waiting for it, up to 600s (Could not get lock /var/lib/apt/lists/lock. It is held by process 4321 (apt-get))")" -eq 1 ]
expect "the lists held for two tries: apt's complaint not repeated" lacks "$scratch/err" "E: Unable to lock"
expect "the lists held for two tries: then installs" contains "$scratch/err" "Setting up gamma"

PLAYFIELD_APT_LOCK_WAIT=3 run forever delta
status=$?
expect "the lists held for good: status 1" [ "$status" -eq 1 ]
expect "the lists held for good: waits its seconds" [ "$(count "$APT_LOG" "sleep 1")" -eq 3 ]
expect "the lists held for good: apt's complaint" contains "$scratch/err" "E: Unable to lock directory /var/lib/apt/lists/"
expect "the lists held for good: says so" contains "$scratch/err" "the package lock is still held after 3s"
expect "the lists held for good: installs nothing" lacks "$APT_LOG" "install"

APT_FAILS=1 run 0 epsilon
status=$?
expect "install failing: status 1" [ "$status" -eq 1 ]

# Runs scripts/require-packages.sh ARGUMENTS... as a program.
run_program() {
    : >"$APT_LOG"
    echo 0 >"$LISTS_HELD"
    bash "$source_dir/scripts/require-packages.sh" "$@" >"$scratch/out" 2>"$scratch/err"
}
pointer="playfield: 'scripts/require-packages.sh --help' shows the usage"

run_program --help
status=$?
expect "--help: status 0" [ "$status" -eq 0 ]
expect "--help: the usage on standard output" contains "$scratch/out" "usage: scripts/require-packages.sh PRESET..."
expect "--help: installs nothing" [ ! -s "$APT_LOG" ]

run_program
status=$?
expect "no preset: status 2" [ "$status" -eq 2 ]
expect "no preset: says so, then where the usage is" \
    [ "$(cat "$scratch/err")" = "playfield: name the presets whose packages to install, or all"$'\n'"$pointer" ]

run_program gcc nonesuch
status=$?
expect "a name that is no preset: status 2" [ "$status" -eq 2 ]
expect "a name that is no preset: named, then where the usage is" \
    [ "$(cat "$scratch/err")" = "playfield: nonesuch is no preset; 'cmake --list-presets' names them"$'\n'"$pointer" ]
expect "a name that is no preset: installs nothing" [ ! -s "$APT_LOG" ]

run_program gcc clang
status=$?
install=$(grep -F " install " "$APT_LOG")
expect "gcc and clang: status 0" [ "$status" -eq 0 ]
expect "gcc and clang: one install" [ "$(grep -cF " install " "$APT_LOG")" -eq 1 ]
for pkg in libgtest-dev libbenchmark-dev libpixman-1-dev libsdl2-dev xvfb; do
    expect "gcc and clang: installs $pkg, once" [ "$(grep -o " $pkg\b" <<<"$install" | wc -l)" -eq 1 ]
done
expect "gcc and clang: no cross compiler" lacks "$APT_LOG" "g++-arm-linux-gnueabi"

run_program armv4t
install=$(grep -F " install " "$APT_LOG")
expect "armv4t: the cross compiler and the emulators" \
    grep -q "g++-arm-linux-gnueabi .*qemu-user .*qemu-system-arm" <<<"$install"
expect "armv4t: not the viewer's test tools" lacks "$APT_LOG" "xvfb"

mapfile -t presets < <(cd "$source_dir" && cmake --list-presets | sed -n 's/^ *"\([^"]*\)".*/\1/p')
expect "cmake names the presets" [ "${#presets[@]}" -gt 0 ]
for preset in "${presets[@]}" all; do
    ALL_INSTALLED=1 run_program "$preset"
    status=$?
    expect "every package installed: $preset needs nothing more, status 0" [ "$status" -eq 0 ]
done

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
