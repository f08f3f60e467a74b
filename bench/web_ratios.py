#!/usr/bin/env python3
"""Turns bench/web_bench.mjs's medians (web.json) into the web build's
figures of docs/performance.md: the block web-playlist (frames per second
over the whole playlist of each native set and each module, against the
native SSE2 set, and the goal), stamped (scripts/figures.py), printed and
written into out/figures, and out/figures/performance-web.png, drawn by
gnuplot (bench/web.gnuplot) from web.dat beside it. With --docs, also writes
the block into docs/performance.md and the picture beside it.

    web_ratios.py WEB.json [--docs]
"""
import argparse
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "scripts"))
import figures  # noqa: E402

# The goal: the page's module at least GOAL times the native SSE2 build's rate.
GOAL = 0.8
BASE = "native sse2"
SIMD = "wasm simd"
CHART = ["native avx2", "native sse2", "native portable", "wasm simd", "wasm scalar"]
LABELS = {
    "native avx2": "native `avx2`",
    "native sse2": "native `sse2`",
    "native portable": "native `portable`",
    "wasm simd": "wasm `wasm_simd`",
    "wasm simd (first cycle)": "wasm `wasm_simd`, first cycle of a fresh instance",
    "wasm scalar": "wasm without SIMD (portable)",
    "wasm scalar (first cycle)": "wasm without SIMD, first cycle",
}
GNUPLOT = Path(__file__).resolve().parent / "web.gnuplot"
PICTURE = "performance-web.png"


def load(path):
    try:
        with open(path) as f:
            run = json.load(f)
        return run["rounds"], run["browser"], run["fps"]
    except (OSError, ValueError, KeyError) as error:
        sys.exit(f"web_ratios.py: {path} is no output of bench/web_bench.mjs ({error})")


def block(rounds, browser, fps):
    if BASE not in fps or SIMD not in fps:
        sys.exit(f"web_ratios.py: the run has no figure of {BASE} or of {SIMD}")
    base = fps[BASE]
    lines = [f"Frames per second over the whole playlist, the median of {rounds} rounds, {browser}:", "",
             "| build | frames per second | / native sse2 |", "|---|---|---|"]
    lines += [f"| {LABELS.get(name, name)} | {value:.0f} | {value / base:.2f} |" for name, value in fps.items()]
    ratio = fps[SIMD] / base
    lines += ["", "| goal | this run | |", "|---|---|---|",
              f"| the SIMD module at least {GOAL} × the native SSE2 build over the whole playlist | {ratio:.2f} | "
              f"{'met' if ratio >= GOAL else '**not met**'} |"]
    return "\n".join(lines + ["", figures.stamp()])


def picture(fps):
    folder = figures.FOLDER
    base = fps[BASE]
    with open(folder / "web.dat", "w") as f:
        f.write("# build, fps / native sse2\n")
        f.writelines(f'"{name}" {fps[name] / base:.4f}\n' for name in CHART if name in fps)
    drawn = folder / PICTURE
    figures.draw("web_ratios.py", GNUPLOT, f"dir='{folder}'; out='{drawn}'; goal={GOAL}")
    return drawn


def main(argv):
    parser = argparse.ArgumentParser(prog="web_ratios.py", description=__doc__.split("\n\n")[0])
    parser.add_argument("web_json", metavar="WEB.json", help="bench/web_bench.mjs's medians")
    parser.add_argument("--docs", action="store_true", help="write the figures into docs/ too")
    arguments = parser.parse_args(argv)
    rounds, browser, fps = load(arguments.web_json)
    blocks = {"web-playlist": block(rounds, browser, fps)}
    print(blocks["web-playlist"])
    figures.FOLDER.mkdir(parents=True, exist_ok=True)
    figures.publish(blocks, [picture(fps)], docs=arguments.docs)


if __name__ == "__main__":
    main(sys.argv[1:])
