#!/bin/sh
# Starts the Playfield program built for this machine, from the folder
# playfield/ beside this script (wherever it is started from, whatever the
# working folder), in this script's place:
#
#     playfield.sh [ARGUMENT]...          playfield-fb ARGUMENT...
#     playfield.sh --plain [ARGUMENT]...  playfield ARGUMENT...
#
# The program is the one for `uname -m`: x86_64; aarch64 (arm64) on any
# 64-bit ARM kernel, whatever the userland, since the programs are static;
# armv7-neon where a 32-bit ARM processor has what that build is compiled
# for (NEON, VFPv4 and integer division, which /proc/cpuinfo lists), as
# ARMv8 processors (armv8l) always do; else armv4t, for ARMv4T, v5, v6 and
# v7 (armv4tl, armv5*l, armv6*l, armv7l). Any other machine is named in one
# line with the machines there are programs for, status 1. Being exec'd,
# the program is the process the caller started: its signals reach it, its
# status is this script's, and nothing is left running after it.

case $0 in
*/*) here=${0%/*} ;;
*) here=. ;;
esac
case $here in
/*) ;;
*) here=./$here ;; # never taken for an option of exec
esac

program=playfield-fb
if [ "${1-}" = --plain ]; then
    program=playfield
    shift
fi

# Whether /proc/cpuinfo lists every feature named for this processor.
arm_features() {
    for feature; do
        grep '^Features' /proc/cpuinfo 2>/dev/null | grep -qw -- "$feature" || return 1
    done
}

machine=$(uname -m)
case $machine in
x86_64) build=x86_64 ;;
aarch64 | arm64) build=aarch64 ;;
armv8l) build=armv7-neon ;;
armv7l)
    if arm_features neon vfpv4 idiva idivt; then
        build=armv7-neon
    else
        build=armv4t
    fi
    ;;
armv4tl | armv5*l | armv6*l) build=armv4t ;;
*)
    builds=
    for folder in "$here"/playfield/*/; do
        [ -d "$folder" ] || continue
        folder=${folder%/}
        builds="$builds${builds:+, }${folder##*/}"
    done
    printf 'playfield.sh: no program here runs on this machine (%s, as uname -m names it); there are programs for %s\n' \
        "$machine" "${builds:-no machine}" >&2
    exit 1
    ;;
esac

path=$here/playfield/$build/$program
if [ ! -f "$path" ]; then
    printf 'playfield.sh: %s is missing: the folder playfield goes beside playfield.sh, whole, as the archive holds them\n' \
        "$path" >&2
    exit 1
fi
if [ ! -x "$path" ]; then
    printf "playfield.sh: %s may not be run: chmod +x it, or copy the folder keeping its files' modes\n" "$path" >&2
    exit 1
fi
exec "$path" "$@"
