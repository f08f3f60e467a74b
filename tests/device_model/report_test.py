#!/usr/bin/env python3
"""tools/device-model/report/report.py without a build or a run of the model: the
values it refuses before anything is built, and in what words; the fit of
the row change against plain four-layer means of the test's own; the stamp
of every block, which names the version measured and a tree with changes
not committed; and a run under stand-ins for qemu-arm and nm, whose result
is never an earlier run's.

    report_test.py
"""
import contextlib
import io
import os
import stat
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "device-model" / "report"))
import report  # noqa: E402


class Values(unittest.TestCase):
    def test_a_value_that_cannot_be_is_refused_in_one_line(self):
        limit = report.frames_limit()
        cases = [
            (["--frames", "0"], "--frames needs a whole number from 1 to {limit}, not '0'"),
            (["--frames", str(limit + 1)], "--frames needs a whole number from 1 to {limit}, not '{above}'"),
            (["--frames", "0x10"], "--frames needs a whole number from 1 to {limit}, not '0x10'"),
            (["--frames", "1_0"], "--frames needs a whole number from 1 to {limit}, not '1_0'"),
            (["--frames", " 10"], "--frames needs a whole number from 1 to {limit}, not ' 10'"),
            (["--frames", "\u0661"], "--frames needs a whole number from 1 to {limit}, not '\u0661'"),
            (["fill=-1"], "fill needs a whole number from 0 to 4294967295, not '-1'"),
            (["word=+2"], "word needs a whole number from 0 to 4294967295, not '+2'"),
            (["row=4294967295"], "row needs a whole number from 0 to 4294967294, not '4294967295'"),
            (["row="], "row needs a whole number from 0 to 4294967294, not ''"),
            (["row_bytes=3"], "row_bytes needs a power of two from 4 to 2147483648, not '3'"),
            (["row_bytes=3072"], "row_bytes needs a power of two from 4 to 2147483648, not '3072'"),
            (["row_bytes=4294967296"], "row_bytes needs a power of two from 4 to 2147483648, not '4294967296'"),
            (["banks=0"], "banks needs a whole number from 1 to 16, not '0'"),
            (["banks=17"], "banks needs a whole number from 1 to 16, not '17'"),
            (["fb_map=write-through"], "fb_map is uncached, bufferable or cached, not 'write-through'"),
            (["fb_bytes=4"], "a PRICE=VALUE names one of branch, fill, row, word, row_bytes, banks, replacement, "
                             "fb_map, not 'fb_bytes=4'"),
            (["row"], "a PRICE=VALUE names one of branch, fill, row, word, row_bytes, banks, replacement, fb_map, "
                      "not 'row'"),
            (["row=1\n2"], "row needs a whole number from 0 to 4294967294, not '1\\n2'"),
        ]
        for arguments, fault in cases:
            said = io.StringIO()
            with self.subTest(arguments=arguments), contextlib.redirect_stderr(said):
                with self.assertRaises(SystemExit) as refused:
                    report.read_arguments(arguments)
                self.assertEqual(refused.exception.code, 2)
                self.assertEqual(said.getvalue(), f"report.py: {fault.format(limit=limit, above=limit + 1)}\n")

    def test_a_whole_number_is_decimal(self):
        frames, prices, sensitivity, docs = report.read_arguments(["--frames", "022", "fill=022",
                                                                   "row_bytes=0004096", "banks=08", "row=0"])
        self.assertEqual(frames, 22)
        self.assertEqual(prices, {"fill": "22", "row_bytes": "4096", "banks": "8", "row": "0"})
        self.assertFalse(sensitivity)
        self.assertFalse(docs)

    def test_the_limits_are_those_of_the_programs_and_the_model(self):
        limit = report.frames_limit()
        frames, prices, sensitivity, docs = report.read_arguments(
            ["--frames", str(limit), "banks=16", "row_bytes=4", "replacement=round-robin", "fb_map=cached",
             "--sensitivity", "--docs"])
        self.assertEqual(frames, limit)
        self.assertTrue(sensitivity and docs)
        self.assertEqual(prices, {"banks": "16", "row_bytes": "4", "replacement": "round-robin", "fb_map": "cached"})


class RowChangeFit(unittest.TestCase):
    BUDGET = report.CLOCK_HZ / report.PLAIN4_FPS

    def fit(self, mean_at):
        """The fit against plain4's mean `mean_at(row)`, and the row changes it measured, in order."""
        measured = []

        def plain4_means(rows):
            measured.extend(rows)
            return [mean_at(row) for row in rows]
        return report.fitted_row_change(plain4_means), measured

    def test_the_largest_row_change_under_the_budget(self):
        # Each the mean at a row change and the fit it must give: a line; a
        # convex curve, below its chord, so that the chord's estimate is too
        # low; a concave one, the estimate too high; a line that meets the
        # budget far beyond the second row change the fit measures.
        cases = [
            ("linear", lambda row: 2_000_000 + 7_500 * row, 114),
            ("convex", lambda row: 2_000_000 + 1_000 * row + 50 * row ** 2, 121),
            ("concave", lambda row: 2_000_000 + 12_000 * row - 30 * row ** 2, 93),
            ("beyond the second row change", lambda row: 2_000_000 + 10 * row, 85_714),
        ]
        for name, mean_at, fitted in cases:
            with self.subTest(name):
                row, measured = self.fit(mean_at)
                self.assertEqual(row, fitted)
                self.assertLess(mean_at(row), self.BUDGET)
                self.assertGreaterEqual(mean_at(row + 1), self.BUDGET)
                self.assertEqual(measured[:2], [0, report.FIT_HIGH])

    def test_few_runs_where_the_mean_is_a_line(self):
        _, measured = self.fit(lambda row: 2_000_000 + 7_500 * row)
        self.assertLessEqual(len(measured), 4)

    def test_a_structure_that_cannot_be_fitted_is_refused(self):
        cases = [
            ("below the rate at no row change", lambda row: self.BUDGET + 1 + row, "even with free row changes"),
            ("at the rate exactly", lambda row: self.BUDGET + row, "even with free row changes"),
            ("not moved by the row change", lambda row: 2_000_000, "give it as row=VALUE"),
        ]
        for name, mean_at, words in cases:
            with self.subTest(name), self.assertRaises(SystemExit) as refused:
                self.fit(mean_at)
            self.assertIn(words, str(refused.exception))


class Stamps(unittest.TestCase):
    COLUMNS = "cycles reads reads_changing_row dcache_fills written_words written_back_words read_wait write_wait"

    @classmethod
    def run_of(cls, windows, cycles):
        counts = f"# branch=2 row=111\n# {cls.COLUMNS}\n" + "".join(f"{c} 40 4 40 400 100 9000 900\n" for c in cycles)
        return report.Run(counts, windows, None)

    def test_every_block_names_the_version_measured_and_a_dirty_tree(self):
        plain = self.run_of([report.Window("plain8", 1, 0, 1), report.Window("plain4", 1, 1, 1)], [5_000_000, 2_800_000])
        engine = self.run_of([report.Window("screen1", 1, 0, 2)], [2_400_000, 3_400_000])
        cases = [("v1.2-3-gabc1234", False), ("abc1234", False), ("abc1234-dirty", True), ("unknown", False)]
        for described, dirty in cases:
            with self.subTest(described):
                blocks = report.main_blocks(111, plain, engine, [True, False], described, 130)
                self.assertEqual(list(blocks), ["model-calibration", "model-engine"])
                for name, block in blocks.items():
                    self.assertIn("\n    branch=2 row=111\n", block, "the pricing beside the figures")
                    stamp = block.splitlines()[-1]
                    self.assertRegex(stamp, rf"^Measured at `{described}` on .+ \(\d+ cores\), "
                                            r"\d{4}-\d\d-\d\d, in 2 min 10 s\.")
                    self.assertEqual("The tree held changes not committed: the build's layout, and so these "
                                     "figures, may differ from a build of the commit." in stamp, dirty, name)
                self.assertIn("Frames over 3.33 M cycles (below 60 frames per second): 1 of 2.",
                              blocks["model-engine"])
                self.assertIn("Frames that differ from the host renderer: 1.", blocks["model-engine"])


# A stand-in for qemu-arm: announces one window of one frame, then writes
# the model's counts to the plugin's out= unless its folder holds a file
# named "interrupted" (its environment is empty: the report runs the model
# so).
QEMU = """#!{python}
import sys
from pathlib import Path
plugin = sys.argv[sys.argv.index("-plugin") + 1]
out = next(option[4:] for option in plugin.split(",") if option.startswith("out="))
print("plain4 1 0 1", file=sys.stderr)
if not (Path(__file__).parent / "interrupted").exists():
    Path(out).write_text("# branch=2 row=0\\n# cycles\\n{cycles}\\n")
"""
NM = """#!/bin/sh
echo "00001000 T ProfileFrameMarker"
echo "00001004 T ProfileEnd"
echo "00002000 B ProfileFramebuffer"
"""


class InterruptedRuns(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="playfield-report-test-")
        self.bin = Path(self.scratch.name) / "bin"
        self.bin.mkdir()
        self.write_program("arm-linux-gnueabi-nm", NM)
        self.path = os.environ["PATH"]
        os.environ["PATH"] = f"{self.bin}{os.pathsep}{self.path}"

    def tearDown(self):
        os.environ["PATH"] = self.path
        self.scratch.cleanup()

    def write_program(self, name, text):
        (self.bin / name).write_text(text)
        (self.bin / name).chmod(stat.S_IRWXU)

    def test_a_run_that_wrote_no_counts_has_no_result(self):
        model = report.Model(Path(self.scratch.name), 1)
        self.write_program("qemu-arm", QEMU.format(python=sys.executable, cycles=1234))
        self.assertEqual(report.plain4_mean(model.run(report.PLAIN, {"row": "0"})), 1234)
        (self.bin / "interrupted").touch()
        with self.assertRaises(SystemExit) as refused, contextlib.redirect_stderr(io.StringIO()):
            model.run(report.PLAIN, {"row": "0"})
        self.assertIn("did not run to its end under the model", str(refused.exception))


if __name__ == "__main__":
    unittest.main(verbosity=2)
