#!/usr/bin/env bash
# The device model's report: how fast the GP2X's 200 MHz ARM920T, with its
# caches, its write buffer and its SDRAM, would run the calibration piece
# and every effect, frame by frame.
#
#   tools/device-model/report.sh [--frames K] [--sensitivity] [PRICE=VALUE ...]
#
# Builds what it needs (installing, as root, the Debian packages of the
# builds, scripts/require-packages.sh): the host renderer and the model
# (preset gcc), then the profiling program and the calibration piece
# (preset gp2x). Runs both under qemu-arm with the model
# (device_model.cpp says what it counts and prices) and prints:
#
# - the pricing: every parameter the model used (its defaults are the
#   prices fixed by the documented hardware; a PRICE=VALUE overrides one,
#   for instance fill=30, row=0, word=2, banks=1, row_bytes=2048, branch=2,
#   replacement=round-robin, fb_map=bufferable);
# - the calibration: the row change, the one free cost, fitted first on the
#   plain structure (playfield-plain-structure.gpe) unless a row=VALUE is
#   given: the largest whole number of cycles at which its four-layer mean
#   frame runs over 70 frames per second; then K frames of eight layers and
#   K of four under the pricing, per structure the min / mean / max cycles
#   and the frames per second at the mean and the worst frame;
# - the engine: the first K frames (default 400) of every effect in the
#   first and in the second pass of the playlist (playfield-profile.gpe),
#   the same figures and the counts behind them, and whether every frame's
#   digest equals that of the host renderer's same frame.
#
# Ends with the frames over the display's rate (60 per second, at most
# 3.33 M cycles); exits 1 if any frame differs from the host's.
# --sensitivity then prices both programs again with each cost at -50 % and
# +50 %, with one bank (a single open row), with each other framebuffer
# mapping and with round-robin replacement, and prints the mean of each
# structure and the worst frame of each effect under each (several minutes
# more). The per-frame counts of
# the main run stay in build/gcc/tools/device-model/, engine.txt and
# plain.txt, in the columns device_model.cpp names in their second line.
set -euo pipefail
cd "$(dirname "$0")/../.."

usage="usage: $0 [--frames K] [--sensitivity] [PRICE=VALUE ...]"
frames=400
sensitivity=false
prices=()
while [ $# -gt 0 ]; do
    case "$1" in
        --frames) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; frames=$2; shift 2 ;;
        --sensitivity) sensitivity=true; shift ;;
        [a-z_]*=*) prices+=("$1"); shift ;;
        *) echo "$usage" >&2; exit 2 ;;
    esac
done

. scripts/require-packages.sh
require_packages "${PLAYFIELD_BUILD_PACKAGES[@]}" "${PLAYFIELD_CROSS_PACKAGES[@]}"

readonly clock_hz=200000000
readonly display_fps=60
readonly frame_bytes=153600
readonly jobs=4
model_dir=build/gcc/tools/device-model
plugin=$model_dir/libplayfield-device-model.so
profile=build/gp2x/tools/device-model/playfield-profile.gpe
plain=build/gp2x/tools/device-model/playfield-plain-structure.gpe
render=build/gcc/frontends/render/playfield-render
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== building the renderer and the model (gcc), the profiling program and the calibration piece (gp2x)" >&2
[ -f build/gcc/CMakeCache.txt ] || cmake --preset gcc >/dev/null
cmake --build --preset gcc -j"$jobs" --target playfield-asset-compiler playfield-render playfield-device-model >/dev/null
[ -f build/gp2x/CMakeCache.txt ] || cmake --preset gp2x >/dev/null
cmake --build --preset gp2x -j"$jobs" --target playfield-profile-gpe playfield-plain-structure-gpe >/dev/null

# Symbol PROGRAM NAME: the address of NAME in PROGRAM.
Symbol() {
    local address
    address=$(arm-linux-gnueabi-nm "$1" | awk -v name="$2" '$3 == name { print "0x" $1 }')
    [ -n "$address" ] || { echo "$0: no $2 in $1" >&2; exit 1; }
    echo "$address"
}

# Measure PROGRAM FRAMES_OUT WINDOWS_OUT SUMS_OUT [PRICE=VALUE ...]: runs
# PROGRAM K under the model, keeping its frames' digests.
Measure() {
    local program=$1 frames_out=$2 windows_out=$3 sums_out=$4
    shift 4
    local options
    options="marker=$(Symbol "$program" ProfileFrameMarker),end=$(Symbol "$program" ProfileEnd)"
    options+=",fb=$(Symbol "$program" ProfileFramebuffer),out=$frames_out"
    for price in "$@"; do options+=",$price"; done
    local status=0
    # An empty environment and the program named from the clone's top: the
    # guest's stack, whose start follows its arguments and environment, lies
    # in the same place for everyone who runs this.
    env -i "$(command -v qemu-arm)" -cpu arm926 -plugin "$plugin,$options" "$program" "$frames" 2>"$windows_out.all" |
        split -b "$frame_bytes" --filter=sha256sum >"$sums_out" || status=$?
    # The windows the program announced: NAME PASS FIRST COUNT; anything
    # else it or the model said goes on to standard error.
    awk 'NF == 4 && $2 ~ /^[0-9]+$/ && $3 ~ /^[0-9]+$/ && $4 ~ /^[0-9]+$/' "$windows_out.all" >"$windows_out"
    grep -v -x -F -f "$windows_out" "$windows_out.all" >&2 || true
    [ "$status" -eq 0 ] && [ -s "$windows_out" ] && [ -s "$frames_out" ] ||
        { echo "$0: $program did not run to its end under the model" >&2; exit 1; }
}

# The awk helpers every table shares: the frame lines by number from 0,
# and per window its cycles' min, mean and max (column 15).
readonly frame_awk='
    function LoadFrames(file,    line, n) {
        n = 0
        while ((getline line < file) > 0) if (line !~ /^#/) frame_line[n++] = line
        close(file)
    }
    function Column(n, k,    c) { split(frame_line[n], c, " "); return c[k] }
    function Sum(first, count, k,    n, s) { s = 0; for (n = first; n < first + count; ++n) s += Column(n, k); return s }
    function Window(first, count,    n, cycles) {
        low = -1; high = 0; total = 0
        for (n = first; n < first + count; ++n) {
            cycles = Column(n, 15)
            if (low < 0 || cycles < low) low = cycles
            if (cycles > high) high = cycles
            total += cycles
        }
        mean = total / count
    }'

# The one free cost, the row change, is fitted unless a PRICE names it:
# the largest whole number of cycles at which the plain four-layer
# structure's mean frame still runs over the original's own 70 frames per
# second. Its mean grows almost linearly with that price, so two runs place
# it and one or a few more confirm it. (The fit moves with the layout of
# the calibration piece, whose code and images shift as the engine's code
# grows or shrinks; fitting it on every run keeps the calibration true.)
readonly plain4_fps=70
fitted_row=
# PlainMean FRAMES WINDOWS: the mean cycles of the plain4 window.
PlainMean() {
    awk "$frame_awk"' BEGIN { LoadFrames(ARGV[2]) } $1 == "plain4" { Window($3, $4); printf "%.0f\n", mean }' "$2" "$1"
}
if ! printf '%s\n' ${prices[@]+"${prices[@]}"} | grep -q '^row='; then
    echo "== fitting the row change on the calibration piece" >&2
    readonly fit_high=224
    fit_jobs=()
    for row in 0 "$fit_high"; do
        Measure "$plain" "$work/fit.$row" "$work/fit.$row.windows" /dev/null ${prices[@]+"${prices[@]}"} "row=$row" &
        fit_jobs+=($!)
    done
    for job in "${fit_jobs[@]}"; do wait "$job" || exit 1; done
    budget=$((clock_hz / plain4_fps))
    low_mean=$(PlainMean "$work/fit.0" "$work/fit.0.windows")
    high_mean=$(PlainMean "$work/fit.$fit_high" "$work/fit.$fit_high.windows")
    fitted_row=$(((budget - low_mean) * fit_high / (high_mean - low_mean)))
    [ "$fitted_row" -ge 0 ] || { echo "$0: the plain four-layer structure is below $plain4_fps frames per second even with free row changes" >&2; exit 1; }
    # PlainMeanAt ROW: the plain4 window's mean cycles with that row change,
    # from the piece's one run at it.
    PlainMeanAt() {
        [ -s "$work/fit.$1" ] ||
            Measure "$plain" "$work/fit.$1" "$work/fit.$1.windows" /dev/null ${prices[@]+"${prices[@]}"} "row=$1"
        fit_mean=$(PlainMean "$work/fit.$1" "$work/fit.$1.windows")
    }
    PlainMeanAt "$fitted_row"
    while [ "$fit_mean" -ge "$budget" ] && [ "$fitted_row" -gt 0 ]; do
        fitted_row=$((fitted_row - 1))
        PlainMeanAt "$fitted_row"
    done
    while PlainMeanAt $((fitted_row + 1)) && [ "$fit_mean" -lt "$budget" ]; do fitted_row=$((fitted_row + 1)); done
    prices+=("row=$fitted_row")
fi

echo "== running the calibration piece and every effect under the model (a few minutes)" >&2
plain_job=
if [ -n "$fitted_row" ]; then
    # The fit has run the piece at the fitted price already.
    cp "$work/fit.$fitted_row" "$model_dir/plain.txt"
    cp "$work/fit.$fitted_row.windows" "$work/plain.windows"
else
    Measure "$plain" "$model_dir/plain.txt" "$work/plain.windows" /dev/null ${prices[@]+"${prices[@]}"} &
    plain_job=$!
fi
Measure "$profile" "$model_dir/engine.txt" "$work/engine.windows" "$work/engine.sums" ${prices[@]+"${prices[@]}"} &
engine_job=$!
plain_status=0
engine_status=0
[ -z "$plain_job" ] || wait "$plain_job" || plain_status=$?
wait "$engine_job" || engine_status=$?
[ "$plain_status" -eq 0 ] && [ "$engine_status" -eq 0 ] || exit 1

echo "== rendering the same frames on the host" >&2
while read -r effect pass first count; do
    "$render" --start "$first" --frames "$count" --format rgb565 --out - | split -b "$frame_bytes" --filter=sha256sum
done <"$work/engine.windows" >"$work/host.sums"
paste -d ' ' <(cut -d ' ' -f 1 "$work/engine.sums") <(cut -d ' ' -f 1 "$work/host.sums") >"$work/digests"

echo
echo "Pricing (core cycles at $((clock_hz / 1000000)) MHz; device_model.cpp):"
sed -n '1s/^# /    /p' "$model_dir/engine.txt"
echo
echo "Calibration, the plain structure (playfield-plain-structure.gpe):"
echo
[ -z "$fitted_row" ] || {
    echo "The row change, row=$fitted_row, is fitted here: the largest whole number of cycles at which"
    echo "plain4's mean frame runs over $plain4_fps frames per second."
    echo
}
awk -v clock="$clock_hz" "$frame_awk"'
    BEGIN { LoadFrames(ARGV[2]) }
    FILENAME == ARGV[1] {
        Window($3, $4)
        printf "| %s | %d-%d | %.2f / %.2f / %.2f | %.1f | %.1f |\n", $1, $3, $3 + $4 - 1, low / 1e6, mean / 1e6,
            high / 1e6, clock / mean, clock / high
    }
    BEGIN {
        print "| structure | frames | cycles min / mean / max (M) | fps at the mean | fps at the worst frame |"
        print "|---|---|---|---|---|"
    }' "$work/plain.windows" "$model_dir/plain.txt"

echo
echo "The engine (playfield-profile.gpe):"
echo
awk -v clock="$clock_hz" -v rate="$display_fps" "$frame_awk"'
    BEGIN {
        LoadFrames(ARGV[2])
        print "| effect | pass | frames | cycles min / mean / max (M) | fps at the worst frame / mean | D-cache fills (k) | fills changing row | words written (k) | words written back (k) | waiting for reads / writes (M) | digests equal |"
        print "|---|---|---|---|---|---|---|---|---|---|---|"
    }
    FILENAME == ARGV[1] { effect[++windows] = $1; pass[windows] = $2; first[windows] = $3; count[windows] = $4; next }
    FILENAME == ARGV[3] { same[FNR] = ($1 == $2 && $1 != ""); next }
    END {
        budget = clock / rate
        over = 0; differing = 0; digest = 0
        for (w = 1; w <= windows; ++w) {
            f = first[w]; k = count[w]
            Window(f, k)
            equal = 0
            for (n = f; n < f + k; ++n) { if (Column(n, 15) > budget) ++over; equal += same[++digest] }
            differing += k - equal
            reads = Sum(f, k, 8)
            printf "| %s | %d | %d-%d | %.2f / %.2f / %.2f | %.1f / %.1f | %.1f | %.0f %% | %.1f | %.1f | %.2f / %.2f | %s |\n",
                effect[w], pass[w], f, f + k - 1, low / 1e6, mean / 1e6, high / 1e6, clock / high, clock / mean,
                Sum(f, k, 7) / k / 1e3, (reads > 0 ? 100 * Sum(f, k, 9) / reads : 0), Sum(f, k, 11) / k / 1e3,
                Sum(f, k, 12) / k / 1e3, Sum(f, k, 13) / k / 1e6, Sum(f, k, 14) / k / 1e6,
                equal == k ? "yes" : sprintf("no (%d of %d differ)", k - equal, k)
        }
        printf "\nFrames over %.2f M cycles (below %d frames per second): %d.\n", budget / 1e6, rate, over
        if (differing > 0) { printf "Frames that differ from the host renderer: %d.\n", differing; exit 1 }
    }' "$work/engine.windows" "$model_dir/engine.txt" "$work/digests"

"$sensitivity" || exit 0

# The variants: each cost at half and one and a half times its value in
# the pricing above, then the memory's, the framebuffer's and the cache's
# alternatives.
parameter_line=$(sed -n 1p "$model_dir/engine.txt")
Price() { sed -n "s/.* $1=\([0-9]*\).*/\1/p" <<<"$parameter_line"; }
variants=()
for cost in fill row word; do
    value=$(Price "$cost")
    variants+=("$cost=$((value / 2))" "$cost=$((value * 3 / 2))")
done
variants+=("banks=1" "fb_map=bufferable" "fb_map=cached" "replacement=round-robin")

echo "== the sensitivity: ${#variants[@]} pricings (several minutes)" >&2
for v in "${!variants[@]}"; do
    (
        Measure "$plain" "$work/plain.$v" "$work/plain.$v.windows" /dev/null ${prices[@]+"${prices[@]}"} "${variants[$v]}"
        Measure "$profile" "$work/engine.$v" "$work/engine.$v.windows" /dev/null ${prices[@]+"${prices[@]}"} "${variants[$v]}"
    ) &
    [ $(((v + 1) % jobs)) -ne 0 ] || wait
done
wait
for v in "${!variants[@]}"; do
    [ -s "$work/engine.$v" ] || { echo "$0: the model did not finish under ${variants[$v]}" >&2; exit 1; }
done

echo
echo "Sensitivity: frames per second at the mean of each plain structure and at the worst frame of each effect over both passes, the pricing above with one change:"
echo
# Row LABEL PLAIN_WINDOWS PLAIN_FRAMES ENGINE_WINDOWS ENGINE_FRAMES
Row() {
    awk -v clock="$clock_hz" -v label="$1" -v plain_frames="$3" -v engine_frames="$5" "$frame_awk"'
        FNR == 1 { delete frame_line; LoadFrames(FILENAME == ARGV[1] ? plain_frames : engine_frames) }
        FILENAME == ARGV[1] { Window($3, $4); plain[$1] = clock / mean; next }
        { Window($3, $4); if (!($1 in worst) || clock / high < worst[$1]) worst[$1] = clock / high }
        END {
            printf "| %s | %.1f | %.1f", label, plain["plain8"], plain["plain4"]
            split("screen1 screen4 screen5 screen2 screen3", order, " ")
            for (e = 1; e <= 5; ++e) printf " | %.1f", worst[order[e]]
            print " |"
        }' "$2" "$4"
}
echo "| pricing | plain8 | plain4 | screen1 | screen4 | screen5 | screen2 | screen3 |"
echo "|---|---|---|---|---|---|---|---|"
Row "as above" "$work/plain.windows" "$model_dir/plain.txt" "$work/engine.windows" "$model_dir/engine.txt"
for v in "${!variants[@]}"; do
    Row "${variants[$v]}" "$work/plain.$v.windows" "$work/plain.$v" "$work/engine.$v.windows" "$work/engine.$v"
done
