#!/usr/bin/env python3
"""bench/ratios.py and bench/web_ratios.py on runs of the test's own, in a
git tree of their own (the scripts, docs/performance.md and .gitignore of
this tree, committed), gnuplot a stand-in that writes the picture it is
asked for: by default they write only into out/figures and leave the tree
as it was; with --docs they change docs/performance.md in its marked blocks
alone, and its pictures; and each goal is judged on the figure it names.

    ratios_test.py
"""
import json
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
FILES = [".gitignore", "scripts/figures.py", "scripts/version.py", "bench/ratios.py", "bench/ratios.gnuplot",
         "bench/web_ratios.py", "bench/web.gnuplot", "docs/performance.md", "docs/performance.png",
         "docs/performance-web.png"]
GNUPLOT = """#!{python}
import re, sys
out = re.search(r"out='([^']*)'", sys.argv[sys.argv.index("-e") + 1]).group(1)
open(out, "wb").write(b"a chart")
"""
BLOCK = re.compile(r"(<!-- begin: (\S+) -->\n).*?(<!-- end: \2 -->)", re.S)


def bench_run(sub_odd=0.9, display_only=False):
    """A run of playfield-bench, in ns: memcpy 10, the sets portable and sse2, each primitive and frame
    at a ratio of the test's own; Sub at `sub_odd` times memcpy from an odd start with sse2."""
    times = {"memcpy/640": 10, "sdl2/BlitSurface_alpha128": 150, "pixman/OVER_r5g6b5_mask50": 1200,
             "frame/copy_floor_8_layers": 20_000}
    for factor, variant in ((2, "portable"), (1, "sse2")):
        for primitive in ("Add", "Sub", "MaskFgBg"):
            times[f"{variant}/{primitive}/even"] = times[f"{variant}/{primitive}/odd"] = 8 * factor
        times[f"{variant}/ShiftLeft2x"] = 7 * factor
        for n, screen in enumerate(["screen1", "screen4", "screen5", "screen2", "screen3"]):
            times[f"frame/{screen}/{variant}"] = (10_000 + 1_000 * n) * factor
        times[f"playlist/{variant}"] = 7250 * 15_000 * factor
    times["sse2/Sub/odd"] = 10 * sub_odd
    times["skip/60"] = 10_000
    for display, widen in (("1920x1080_XRGB8888_x4", 50_000), ("640x480_XRGB8888_x2", 30_000)):
        times |= {f"display/{display}/widen": widen, f"display/{display}/memcpy_picture": 60_000,
                  f"display/{display}/memcpy_visible": 20_000}
    if display_only:
        times = {name: t for name, t in times.items() if name.startswith("display/")}
    benchmarks = [{"name": name, "run_name": name, "run_type": "iteration", "real_time": t, "time_unit": "ns",
                   "items_per_second": 1e9 / t if name.startswith(("playlist/", "frame/")) else 60e9 / t}
                  for name, t in times.items()]
    return {"context": {}, "benchmarks": benchmarks}


WEB_RUN = {"rounds": 3, "browser": "Chromium 1.2", "fps": {"native sse2": 10000, "native portable": 7000,
                                                           "wasm simd": 9000, "wasm scalar": 2500}}


class Ratios(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="playfield-ratios-test-")
        self.addCleanup(scratch.cleanup)
        self.scratch = Path(scratch.name)
        self.tree = self.scratch / "tree"
        for name in FILES:
            (self.tree / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(ROOT / name, self.tree / name)
        self.git("init", "-q")
        self.git("add", ".")
        self.git("-c", "user.name=test", "-c", "user.email=test@localhost", "commit", "-q", "-m", "the tree")
        bin_folder = self.scratch / "bin"
        bin_folder.mkdir()
        (bin_folder / "gnuplot").write_text(GNUPLOT.format(python=sys.executable))
        (bin_folder / "gnuplot").chmod(stat.S_IRWXU)
        self.environment = {**os.environ, "PATH": f"{bin_folder}{os.pathsep}{os.environ['PATH']}"}

    def git(self, *arguments):
        return subprocess.run(["git", "-C", str(self.tree), *arguments], check=True, capture_output=True,
                              text=True).stdout

    def run_script(self, script, run, *arguments):
        path = self.scratch / "run.json"
        path.write_text(json.dumps(run))
        done = subprocess.run([sys.executable, str(self.tree / script), str(path), *arguments], cwd=self.scratch,
                              env=self.environment, capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout

    def blocks_of_page(self):
        return {match.group(2): match.group(0) for match in BLOCK.finditer((self.tree / FILES[7]).read_text())}

    def test_by_default_only_the_figures_folder_is_written(self):
        cases = [("bench/ratios.py", bench_run(), ["bench-lines", "bench-libraries", "bench-frames", "bench-skip",
                                                  "bench-display", "bench-goals"], ["performance.png"]),
                 ("bench/ratios.py", bench_run(display_only=True), ["bench-display", "bench-goals"], []),
                 ("bench/web_ratios.py", WEB_RUN, ["web-playlist"], ["performance-web.png"])]
        for script, run, blocks, pictures in cases:
            with self.subTest(script=script, blocks=blocks):
                shutil.rmtree(self.tree / "out", ignore_errors=True)
                printed = self.run_script(script, run)
                self.assertEqual(self.git("status", "--porcelain", "--untracked-files=all"), "")
                written = sorted(path.name for path in (self.tree / "out" / "figures").iterdir())
                self.assertEqual([name for name in written if name.endswith(".md")],
                                 sorted(f"{name}.md" for name in blocks))
                self.assertLessEqual(set(pictures), set(written))
                for name in blocks:
                    block = (self.tree / "out" / "figures" / f"{name}.md").read_text()
                    self.assertIn(block.strip(), printed)
                    self.assertRegex(block.splitlines()[-1], r"^Measured at `[0-9a-f]+` on ")

    def test_with_docs_the_page_changes_in_its_blocks_alone(self):
        before = (self.tree / FILES[7]).read_text()
        self.run_script("bench/ratios.py", bench_run(), "--docs")
        self.run_script("bench/web_ratios.py", WEB_RUN, "--docs")
        self.assertEqual(sorted(self.git("status", "--porcelain", "--untracked-files=all").splitlines()),
                         [" M docs/performance-web.png", " M docs/performance.md", " M docs/performance.png"])
        after = (self.tree / FILES[7]).read_text()
        self.assertEqual(BLOCK.sub("", after), BLOCK.sub("", before))
        blocks = self.blocks_of_page()
        for name, block in blocks.items():
            if name.startswith(("bench-", "web-")):
                self.assertIn((self.tree / "out" / "figures" / f"{name}.md").read_text().strip(), block)
        self.assertIn("| Add | 1.60 / 1.60 | 0.80 / 0.80 |", blocks["bench-lines"])
        self.assertIn("| wasm `wasm_simd` | 9000 | 0.90 |", blocks["web-playlist"])

    def test_each_goal_is_judged_on_its_figure(self):
        cases = [(0.9, "| at most 0.90 (Sub, odd) | met |"), (1.3, "| at most 1.30 (Sub, odd) | **not met** |")]
        for sub_odd, verdict in cases:
            with self.subTest(sub_odd=sub_odd):
                printed = self.run_script("bench/ratios.py", bench_run(sub_odd))
                self.assertIn(f"| Add, Sub, MaskFgBg within 1.2 × memcpy per line, odd starts too {verdict}",
                              printed)
                self.assertIn("| at least 10 × faster per pixel than SDL2 (Add) | 18.8 × / 18.8 × (even / odd "
                              "start) | met |", printed)
                self.assertIn("| an eight-layer frame within 1.0 × its copy floor | screen2 0.65, screen3 0.70 "
                              "| met |", printed)
                self.assertIn("| drawing a frame on 1920x1080 XRGB8888, x4 within 1.5 × a memcpy of the visible "
                              "area | 2.50 | **not met** |", printed)
                self.assertIn("| drawing a frame on 640x480 XRGB8888, x2 within 1.5 × a memcpy of the visible "
                              "area | 1.50 | met |", printed)


if __name__ == "__main__":
    unittest.main(verbosity=2)
