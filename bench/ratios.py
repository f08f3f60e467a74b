#!/usr/bin/env python3
"""Turns playfield-bench's JSON output into the ratio tables of
docs/performance.md (Markdown on stdout) and two gnuplot data files:
  DIR/lines.dat   time per line / memcpy of 640 bytes, one row per primitive,
                  one column per variant, and a column of its own for the
                  SDL2 and pixman blends
  DIR/frames.dat  frame time / eight-layer copy floor, one row per effect
and, on stdout after the tables of frames, the skip's frames per second
beside those of playing the playlist, and the table of playfield-fb's
drawing on displays against memcpy. A run of the display benchmarks alone
(--benchmark_filter=display) gives that table alone. Uses the median of
repeated runs where the JSON has them.

usage: ratios.py BENCH.json DIR
"""
import json
import sys

SCREENS = ["screen1", "screen2", "screen3", "screen4", "screen5"]
EIGHT_LAYERS = {"screen2", "screen3"}


def load_runs(path):
    """Each benchmark's run (its median where there are repetitions) by name."""
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    return {run["run_name"]: run for run in runs
            if run.get("run_type") != "aggregate" or run.get("aggregate_name") == "median"}


def times_of(runs):
    times = {name: run["real_time"] if run["time_unit"] == "ns" else None for name, run in runs.items()}
    if None in times.values():
        sys.exit("ratios.py: expected every time in ns")
    return times


def variants_in(times):
    seen = []
    for name in times:
        head = name.split("/")[0]
        if f"{head}/Add/even" in times and head not in seen:
            seen.append(head)
    return seen


def primitives_in(times, variant):
    """The primitives measured, in the benchmark's order (that of the list of primitives)."""
    seen = []
    for name in times:
        parts = name.split("/")
        if parts[0] == variant and parts[1] not in seen:
            seen.append(parts[1])
    return seen


def line_time(times, variant, primitive, start):
    if primitive.startswith("Shift"):
        return times.get(f"{variant}/{primitive}")
    return times.get(f"{variant}/{primitive}/{start}")


def display_table(times):
    """playfield-fb's drawing of a frame on each display, against a memcpy of what it writes
    (the picture's rows) and of the whole visible area."""
    displays = [name.split("/")[1] for name in times if name.startswith("display/") and name.endswith("/widen")]
    print("\nDrawing one frame on a display (playfield-fb), time / memcpy of the same bytes:\n")
    print("| display, scale | drawing (µs) | / memcpy of the picture's rows | / memcpy of the visible area |")
    print("|---|---|---|---|")
    for d in displays:
        widen = times[f"display/{d}/widen"]
        picture, visible = times[f"display/{d}/memcpy_picture"], times[f"display/{d}/memcpy_visible"]
        print(f"| {d.replace('_x', ', x')} | {widen / 1000:.0f} | {widen / picture:.2f} | {widen / visible:.2f} |")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    runs = load_runs(sys.argv[1])
    times = times_of(runs)
    out_dir = sys.argv[2]
    if "memcpy/640" not in times:
        display_table(times)
        return
    variants = variants_in(times)
    floor = times["memcpy/640"]
    sdl = times["sdl2/BlitSurface_alpha128"]
    pixman = times["pixman/OVER_r5g6b5_mask50"]
    best = variants[-1]
    primitives = primitives_in(times, variants[0])

    print(f"memcpy of 640 bytes: {floor:.1f} ns per line (the 1.00 of the first table)\n")
    print("Time per line / memcpy of 640 bytes (lower is faster; even / odd source start):\n")
    print("| primitive | " + " | ".join(variants) + " |")
    print("|---|" + "---|" * len(variants))
    for p in primitives:
        cells = []
        for v in variants:
            even = line_time(times, v, p, "even")
            odd = line_time(times, v, p, "odd")
            cells.append(f"{even / floor:.2f}" if odd is None else f"{even / floor:.2f} / {odd / floor:.2f}")
        print(f"| {p} | " + " | ".join(cells) + " |")

    print(f"\nThe usual libraries on the same line, and how many times slower than {best}:\n")
    print("| blend | ns per line | / memcpy | / " + best + " Add | / " + best + " Add (odd) |")
    print("|---|---|---|---|---|")
    add_even = line_time(times, best, "Add", "even")
    add_odd = line_time(times, best, "Add", "odd")
    for label, t in (("SDL2 SDL_BlitSurface, alpha mod 128", sdl), ("pixman OVER r5g6b5, 50 % solid mask", pixman)):
        print(f"| {label} | {t:.0f} | {t / floor:.1f} | {t / add_even:.1f} | {t / add_odd:.1f} |")

    copy_floor = times["frame/copy_floor_8_layers"]
    print(f"\nWhole frames: frames per second, and frame time / the eight-layer copy floor "
          f"({1e9 / copy_floor:.0f} frames/s: 8 x 640-byte memcpy per row, 240 rows):\n")
    print("| effect | layers | " + " | ".join(variants) + " |")
    print("|---|---|" + "---|" * len(variants))
    for s in SCREENS:
        cells = []
        for v in variants:
            t = times.get(f"frame/{s}/{v}")
            cells.append("-" if t is None else f"{1e9 / t:.0f} fps ({t / copy_floor:.2f})")
        print(f"| {s} | {8 if s in EIGHT_LAYERS else 4} | " + " | ".join(cells) + " |")

    playing = runs[f"playlist/{best}"]["items_per_second"]
    print(f"\nSkipping from program start (SkipFrames, the restart included): frames skipped per second, and how many "
          f"times the {playing:.0f} frames per second of playing the playlist with {best}:\n")
    print("| frames skipped | frames/s | / playing |")
    print("|---|---|---|")
    for name, run in runs.items():
        if name.startswith("skip/"):
            print(f"| {name.split('/')[1]} | {run['items_per_second']:.3g} | {run['items_per_second'] / playing:.3g} |")

    with open(f"{out_dir}/lines.dat", "w") as f:
        f.write("primitive " + " ".join(variants) + " SDL2/pixman\n")
        for p in primitives:
            f.write(p.replace("_MixFgBg", "") + " " +
                    " ".join(f"{line_time(times, v, p, 'even') / floor:.4f}" for v in variants) + " NaN\n")
        blanks = " ".join("NaN" for _ in variants)
        f.write(f"SDL2 {blanks} {sdl / floor:.4f}\n")
        f.write(f"pixman {blanks} {pixman / floor:.4f}\n")
    with open(f"{out_dir}/frames.dat", "w") as f:
        f.write("effect " + " ".join(variants) + "\n")
        for s in SCREENS:
            row = [times.get(f"frame/{s}/{v}") for v in variants]
            f.write(s + " " + " ".join("NaN" if t is None else f"{t / copy_floor:.4f}" for t in row) + "\n")
    if any(name.startswith("display/") for name in times):
        display_table(times)


main()
