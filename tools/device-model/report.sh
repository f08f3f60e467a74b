#!/usr/bin/env bash
# The device model's table: how fast every effect runs on the GP2X's
# 200 MHz ARM920T, frame by frame.
#
#   tools/device-model/report.sh [--frames K] [--fill CYCLES]
#
# Builds the host renderer and the model (preset gcc) and the profiling
# program (preset gp2x), runs the profiling program under qemu-arm with the
# model over the first K frames (default 400) of every effect's run in the first and the second pass of the playlist, and
# prints per window the min / mean / max of the modelled cycles, the frames
# per second they mean at 200 MHz, the mean counts behind them, and whether
# every frame's digest equals that of the host renderer's same frame. Ends
# with the frames over the display's rate (60 per second, at most 3.33 M
# cycles); exits 1 if any frame differs from the host's.
#
# CYCLES (default 30) is the cost of one cache line fill. The per-frame
# counts stay in build/gcc/tools/device-model/frames.txt, one line per
# frame from program start, in the columns device_model.c names.
set -euo pipefail
cd "$(dirname "$0")/../.."

frames=400
fill=30
while [ $# -gt 0 ]; do
    case "$1" in
        --frames) frames=$2; shift 2 ;;
        --fill) fill=$2; shift 2 ;;
        *) echo "usage: $0 [--frames K] [--fill CYCLES]" >&2; exit 2 ;;
    esac
done

readonly clock_hz=200000000
readonly display_fps=60
readonly frame_bytes=153600
model_dir=build/gcc/tools/device-model
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== building the renderer, the profiling program and the model" >&2
[ -f build/gcc/CMakeCache.txt ] || cmake --preset gcc >/dev/null
cmake --build --preset gcc -j6 --target playfield-render playfield-device-model >/dev/null
[ -f build/gp2x/CMakeCache.txt ] || cmake --preset gp2x >/dev/null
cmake --build --preset gp2x -j6 --target playfield-profile-gpe >/dev/null

profile=build/gp2x/src/driver/playfield-profile.gpe
render=build/gcc/frontends/render/playfield-render
marker=$(arm-linux-gnueabi-nm "$profile" | awk '$3 == "ProfileFrameMarker" { print "0x" $1 }')
[ -n "$marker" ] || { echo "$0: no ProfileFrameMarker in $profile" >&2; exit 1; }

echo "== running $profile under the model (a few minutes)" >&2
qemu-arm -cpu arm926 -plugin "$model_dir/libplayfield-device-model.so,marker=$marker,out=$model_dir/frames.txt,fill=$fill" \
    "$profile" "$frames" 2>"$work/windows.txt" | split -b "$frame_bytes" --filter=sha256sum >"$work/device.sums"

# The windows the profiling program announced: EFFECT PASS FIRST COUNT.
awk 'NF == 4 && $2 ~ /^[0-9]+$/ && $3 ~ /^[0-9]+$/ && $4 ~ /^[0-9]+$/' "$work/windows.txt" >"$work/windows"
[ -s "$work/windows" ] || { cat "$work/windows.txt" >&2; exit 1; }

echo "== rendering the same frames on the host" >&2
while read -r effect pass first count; do
    "$render" --start "$first" --frames "$count" --format rgb565 --out - | split -b "$frame_bytes" --filter=sha256sum
done <"$work/windows" >"$work/host.sums"

paste -d ' ' <(cut -d ' ' -f 1 "$work/device.sums") <(cut -d ' ' -f 1 "$work/host.sums") >"$work/digests"

awk -v clock="$clock_hz" -v rate="$display_fps" -v fill="$fill" '
    FILENAME == ARGV[1] { effect[++windows] = $1; pass[windows] = $2; first[windows] = $3; count[windows] = $4; next }
    FILENAME == ARGV[2] { frame_line[FNR - 1] = $0; next }
    FILENAME == ARGV[3] { same[FNR] = ($1 == $2 && $1 != ""); next }
    END {
        budget = clock / rate
        printf "Modelled on a %d MHz ARM920T, %d cycles per cache line fill; M = million.\n\n", clock / 1e6, fill
        print "| effect | pass | frames | cycles min / mean / max (M) | fps at max / mean / min cycles | instructions (M) | ldm/stm extra (M) | D-cache read misses (k) | D-cache write misses (k) | I-cache misses | digests equal |"
        print "|---|---|---|---|---|---|---|---|---|---|---|"
        digest = 0
        over = 0
        differing = 0
        for (w = 1; w <= windows; ++w) {
            min = -1; max = 0; sum = 0; insns = 0; extra = 0; rmiss = 0; wmiss = 0; imiss = 0; equal = 0
            for (n = first[w]; n < first[w] + count[w]; ++n) {
                split(frame_line[n], c, " ")
                cycles = c[8]
                if (min < 0 || cycles < min) min = cycles
                if (cycles > max) max = cycles
                if (cycles > budget) ++over
                sum += cycles; insns += c[1]; extra += c[2]; imiss += c[5]; rmiss += c[6]; wmiss += c[7]
                equal += same[++digest]
            }
            k = count[w]
            mean = sum / k
            differing += k - equal
            printf "| %s | %d | %d-%d | %.2f / %.2f / %.2f | %.1f / %.1f / %.1f | %.2f | %.2f | %.1f | %.1f | %.1f | %s |\n",
                effect[w], pass[w], first[w], first[w] + k - 1, min / 1e6, mean / 1e6, max / 1e6,
                clock / max, clock / mean, clock / min, insns / k / 1e6, extra / k / 1e6, rmiss / k / 1e3,
                wmiss / k / 1e3, imiss / k, equal == k ? "yes" : sprintf("no (%d of %d differ)", k - equal, k)
        }
        printf "\nFrames over %.2f M cycles (below %d frames per second): %d.\n", budget / 1e6, rate, over
        if (differing > 0) { printf "Frames that differ from the host renderer: %d.\n", differing; exit 1 }
    }' "$work/windows" "$model_dir/frames.txt" "$work/digests"
