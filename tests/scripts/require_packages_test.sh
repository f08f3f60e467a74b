#!/usr/bin/env bash
# scripts/require-packages.sh against stand-ins for dpkg-query, apt-get and
# id on PATH and lock files of the test's own: what it says and what it
# asks apt-get for, with the lock free, held for a while, and held for good.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mkdir "$scratch/bin"
cat >"$scratch/bin/dpkg-query" <<'STANDIN'
#!/bin/sh
exit 1
STANDIN
cat >"$scratch/bin/id" <<'STANDIN'
#!/bin/sh
echo 0
STANDIN
# Records its arguments; "install" prints a line per package, as apt does,
# and fails when APT_FAILS is set.
cat >"$scratch/bin/apt-get" <<'STANDIN'
#!/bin/sh
echo "$*" >>"$APT_LOG"
[ -z "${APT_FAILS:-}" ] || exit 100
for word in "$@"; do
    case $word in -*|install|update|DPkg::*) ;; *) echo "Setting up $word" ;; esac
done
STANDIN
chmod +x "$scratch/bin/"*
export PATH="$scratch/bin:$PATH" APT_LOG="$scratch/apt.log"
: >"$scratch/lists-lock"
: >"$scratch/frontend-lock"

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

# Runs require_packages PKG... in a fresh shell that sources the script.
run() {
    : >"$APT_LOG"
    bash -c '. "$1/scripts/require-packages.sh"
             playfield_apt_locks=("$2/lists-lock" "$2/frontend-lock")
             shift 2
             require_packages "$@"' run "$source_dir" "$scratch" "$@" >"$scratch/out" 2>"$scratch/err" 9>&-
}

run alpha beta
status=$?
expect "a free lock: installs, status 0" [ "$status" -eq 0 ]
expect "a free lock: says what it installs" contains "$scratch/err" "playfield: installing alpha beta"
expect "a free lock: apt's line per package on standard error" contains "$scratch/err" "Setting up beta"
expect "a free lock: nothing on standard output" [ ! -s "$scratch/out" ]
expect "a free lock: no word of waiting" lacks "$scratch/err" "waiting"
expect "update waits for the lock" contains "$APT_LOG" "-o DPkg::Lock::Timeout=600 update -q"
expect "install waits for the lock" contains "$APT_LOG" \
    "-o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends alpha beta"

# This shell holds the lock, on descriptor 9, which the runs do not inherit.
exec 9>"$scratch/frontend-lock"
flock 9
run gamma
status=$?
expect "a held lock: installs once apt has it, status 0" [ "$status" -eq 0 ]
expect "a held lock: says who holds it and that it waits" \
    grep -q "playfield: another package manager (process [0-9]*, .*) holds the package lock; waiting for it, up to 600s" \
    "$scratch/err"

APT_FAILS=1 run delta
status=$?
expect "a lock held for good: status 1" [ "$status" -eq 1 ]
expect "a lock held for good: says so" contains "$scratch/err" "the package lock is still held after 600s"

exec 9>&-
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
