#!/usr/bin/env python3
"""Turns playfield-bench's JSON output into the figures of docs/performance.md:
blocks of Markdown, each stamped (scripts/figures.py), printed and written
into out/figures, and out/figures/performance.png, drawn by gnuplot
(bench/ratios.gnuplot) from two data files beside it:
  lines.dat   time per line / memcpy of 640 bytes, one row per primitive,
              one column per variant, and a column of its own for the
              SDL2 and pixman blends
  frames.dat  frame time / eight-layer copy floor, one row per effect
The blocks: bench-lines (every primitive in every variant against memcpy),
bench-libraries (SDL2 and pixman on the same line), bench-frames (whole
frames against their copy floor), bench-skip (the skip beside playing),
bench-display (playfield-fb's drawing on displays against memcpy) and
bench-goals (each goal, its figure in this run, met or not). A run of some
benchmarks alone (say --benchmark_filter=display) gives the blocks of those
alone. Uses the median of repeated runs where the JSON has them. With
--docs, also writes the blocks into docs/performance.md and the picture
beside it.

    ratios.py BENCH.json [--docs]
"""
import argparse
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "scripts"))
import figures  # noqa: E402

SCREENS = ["screen1", "screen2", "screen3", "screen4", "screen5"]
EIGHT_LAYERS = ["screen2", "screen3"]
# The goals: the primitives a frame is made of within LINE_GOAL times a
# memcpy of their line, odd starts too; the best set at least LIBRARY_GOAL
# times faster than SDL2's blend; an eight-layer frame within FRAME_GOAL of
# its copy floor; and playfield-fb's drawing within DISPLAY_GOAL times a
# memcpy of the visible area on the displays of DISPLAY_GOAL_ON.
LINE_GOAL, LINE_GOAL_PRIMITIVES = 1.2, ["Add", "Sub", "MaskFgBg"]
LIBRARY_GOAL = 10
FRAME_GOAL = 1.0
DISPLAY_GOAL, DISPLAY_GOAL_ON = 1.5, ["1920x1080_XRGB8888_x4", "640x480_XRGB8888_x2"]
GNUPLOT = Path(__file__).resolve().parent / "ratios.gnuplot"
PICTURE = "performance.png"


def load_runs(path):
    """Each benchmark's run (its median where there are repetitions) by name."""
    try:
        with open(path) as f:
            runs = json.load(f)["benchmarks"]
    except (OSError, ValueError, KeyError) as error:
        sys.exit(f"ratios.py: {path} is no output of playfield-bench ({error})")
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


def display_name(benchmark):
    """1920x1080_XRGB8888_x4 as 1920x1080 XRGB8888, x4."""
    return benchmark.replace("_x", ", x").replace("_", " ")


def table(heading, rows):
    return ["| " + " | ".join(heading) + " |", "|" + "---|" * len(heading)] + \
           ["| " + " | ".join(row) + " |" for row in rows]


class Figures:
    """The figures of one run of playfield-bench, and its blocks."""

    def __init__(self, runs):
        self.runs = runs
        self.times = times_of(runs)
        self.variants = variants_in(self.times)
        self.best = self.variants[-1] if self.variants else None
        self.goals = []  # rows of the goals' table

    def goal(self, goal, measured, met):
        self.goals.append([goal, measured, "met" if met else "**not met**"])

    def lines(self):
        times, floor = self.times, self.times["memcpy/640"]
        rows = []
        for p in primitives_in(times, self.variants[0]):
            cells = []
            for v in self.variants:
                even, odd = line_time(times, v, p, "even"), line_time(times, v, p, "odd")
                cells.append(f"{even / floor:.2f}" if p.startswith("Shift") else
                             f"{even / floor:.2f} / {odd / floor:.2f}")
            rows.append([p] + cells)
        worst, which = max((line_time(times, self.best, p, start) / floor, f"{p}, {start}")
                           for p in LINE_GOAL_PRIMITIVES for start in ("even", "odd"))
        self.goal(f"{', '.join(LINE_GOAL_PRIMITIVES)} within {LINE_GOAL} × memcpy per line, odd starts too",
                  f"at most {worst:.2f} ({which})", worst <= LINE_GOAL)
        return [f"Time per 320-pixel line / memcpy of its 640 bytes ({floor:.1f} ns in this run); "
                "even / odd source start:", ""] + table(["primitive"] + self.variants, rows)

    def libraries(self):
        times, floor, best = self.times, self.times["memcpy/640"], self.best
        add_even, add_odd = line_time(times, best, "Add", "even"), line_time(times, best, "Add", "odd")
        rows = []
        for label, name in (("SDL2 `SDL_BlitSurface`, 565 to 565 with `SDL_SetSurfaceAlphaMod(…, 128)`",
                             "sdl2/BlitSurface_alpha128"),
                            ("pixman `PIXMAN_OP_OVER`, r5g6b5 through a 50 % solid mask", "pixman/OVER_r5g6b5_mask50")):
            t = times[name]
            rows.append([label, f"{t:.0f}", f"{t / floor:.1f}", f"{t / add_even:.1f} / {t / add_odd:.1f}"])
        sdl = times["sdl2/BlitSurface_alpha128"]
        self.goal(f"at least {LIBRARY_GOAL} × faster per pixel than SDL2 (Add)",
                  f"{sdl / add_even:.1f} × / {sdl / add_odd:.1f} × (even / odd start)",
                  min(sdl / add_even, sdl / add_odd) >= LIBRARY_GOAL)
        return table(["blend", "ns per line", "/ memcpy", f"times slower than `{best}` Add (even / odd start)"],
                     rows)

    def frames(self):
        times, floor = self.times, self.times["frame/copy_floor_8_layers"]
        rows = []
        for s in SCREENS:
            cells = []
            for v in self.variants:
                t = times.get(f"frame/{s}/{v}")
                cells.append("-" if t is None else f"{1e9 / t:.0f} ({t / floor:.2f})")
            rows.append([s, "8" if s in EIGHT_LAYERS else "4"] + cells)
        ratios = {s: times[f"frame/{s}/{self.best}"] / floor for s in EIGHT_LAYERS}
        self.goal(f"an eight-layer frame within {FRAME_GOAL} × its copy floor",
                  ", ".join(f"{s} {r:.2f}" for s, r in ratios.items()), max(ratios.values()) <= FRAME_GOAL)
        return [f"Frames per second of each effect with each set, and in brackets the frame time / the copy "
                f"floor of an eight-layer frame ({1e9 / floor:.0f} frames per second in this run):", ""] + \
            table(["effect", "layers"] + self.variants, rows)

    def skip(self):
        playing = self.runs[f"playlist/{self.best}"]["items_per_second"]
        rows = [[name.split("/")[1], f"{run['items_per_second']:.3g}", f"{run['items_per_second'] / playing:.3g}"]
                for name, run in self.runs.items() if name.startswith("skip/")]
        return [f"Skipping from program start (the restart included): frames skipped per second, and how many "
                f"times the {playing:.0f} frames per second of playing the playlist with `{self.best}`:", ""] + \
            table(["frames skipped", "frames per second", "/ playing"], rows)

    def display(self):
        times = self.times
        rows = []
        for name in times:
            if name.startswith("display/") and name.endswith("/widen"):
                d = name.split("/")[1]
                widen = times[name]
                visible = times[f"display/{d}/memcpy_visible"]
                rows.append([display_name(d), f"{widen / 1000:.0f}",
                             f"{widen / times[f'display/{d}/memcpy_picture']:.2f}", f"{widen / visible:.2f}"])
                if d in DISPLAY_GOAL_ON:
                    self.goal(f"drawing a frame on {display_name(d)} within {DISPLAY_GOAL} × a memcpy "
                              "of the visible area", f"{widen / visible:.2f}", widen / visible <= DISPLAY_GOAL)
        return table(["display, scale", "drawing (µs)", "/ memcpy of the picture's rows",
                      "/ memcpy of the visible area"], rows)

    def blocks(self):
        """The blocks the run has the benchmarks for, by name, the goals' last."""
        has = lambda *names: all(name in self.times for name in names)  # noqa: E731
        made = {}
        if self.variants and has("memcpy/640"):
            made["bench-lines"] = self.lines()
            if has("sdl2/BlitSurface_alpha128", "pixman/OVER_r5g6b5_mask50"):
                made["bench-libraries"] = self.libraries()
        if self.variants and has("frame/copy_floor_8_layers"):
            made["bench-frames"] = self.frames()
        if self.best and has(f"playlist/{self.best}") and any(name.startswith("skip/") for name in self.times):
            made["bench-skip"] = self.skip()
        if any(name.startswith("display/") for name in self.times):
            made["bench-display"] = self.display()
        if self.goals:
            heading = [f"With `{self.best}`, the set this machine runs:", ""] if self.best else []
            made["bench-goals"] = heading + table(["goal", "this run", ""], self.goals)
        if not made:
            sys.exit("ratios.py: the run holds none of the benchmarks of the figures")
        line = figures.stamp()
        return {name: "\n".join(lines + ["", line]) for name, lines in made.items()}

    def picture(self):
        """Draws PICTURE into the figures' folder, where the run has both charts' figures; its path, or None."""
        times = self.times
        if not (self.variants and all(name in times for name in ("memcpy/640", "frame/copy_floor_8_layers",
                                                                 "sdl2/BlitSurface_alpha128",
                                                                 "pixman/OVER_r5g6b5_mask50"))):
            return None
        floor, copy_floor = times["memcpy/640"], times["frame/copy_floor_8_layers"]
        folder = figures.FOLDER
        with open(folder / "lines.dat", "w") as f:
            f.write("primitive " + " ".join(self.variants) + " SDL2/pixman\n")
            for p in primitives_in(times, self.variants[0]):
                f.write(p.replace("_MixFgBg", "") + " " +
                        " ".join(f"{line_time(times, v, p, 'even') / floor:.4f}" for v in self.variants) + " NaN\n")
            blanks = " ".join("NaN" for _ in self.variants)
            f.write(f"SDL2 {blanks} {times['sdl2/BlitSurface_alpha128'] / floor:.4f}\n")
            f.write(f"pixman {blanks} {times['pixman/OVER_r5g6b5_mask50'] / floor:.4f}\n")
        with open(folder / "frames.dat", "w") as f:
            f.write("effect " + " ".join(self.variants) + "\n")
            for s in SCREENS:
                row = [times.get(f"frame/{s}/{v}") for v in self.variants]
                f.write(s + " " + " ".join("NaN" if t is None else f"{t / copy_floor:.4f}" for t in row) + "\n")
        picture = folder / PICTURE
        settings = f"dir='{folder}'; out='{picture}'; line_goal={LINE_GOAL}; frame_goal={FRAME_GOAL}"
        figures.draw("ratios.py", GNUPLOT, settings)
        return picture


def main(argv):
    parser = argparse.ArgumentParser(prog="ratios.py", description=__doc__.split("\n\n")[0])
    parser.add_argument("bench_json", metavar="BENCH.json", help="playfield-bench's --benchmark_out")
    parser.add_argument("--docs", action="store_true", help="write the figures into docs/ too")
    arguments = parser.parse_args(argv)
    run = Figures(load_runs(arguments.bench_json))
    blocks = run.blocks()
    print("\n\n".join(blocks.values()))
    figures.FOLDER.mkdir(parents=True, exist_ok=True)
    picture = run.picture()
    figures.publish(blocks, [picture] if picture else [], docs=arguments.docs)


if __name__ == "__main__":
    main(sys.argv[1:])
