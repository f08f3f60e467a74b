#!/usr/bin/env python3
"""scripts/figures.py: a page's blocks replaced between their marked lines,
and only those lines; a page whose marks are missing, given twice, nested or
left open refused in one line, with nothing of the docs written; and the
stamp, which names the processor from /proc/cpuinfo's "model name".

    figures_test.py
"""
import contextlib
import io
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
import figures  # noqa: E402

PAGE = """# Figures

Prose before.

<!-- begin: lines -->
| old | table |
<!-- end: lines -->

Prose between, with a mark-like line quoted: `<!-- begin: lines -->`.

<!-- begin: frames -->

stale frames

<!-- end: frames -->
Prose after.
"""


class Replacing(unittest.TestCase):
    def test_the_blocks_replace_only_their_marked_lines(self):
        text = figures.replaced(PAGE, {"frames": "| new | frames |\n\nstamp.\n", "lines": "| new | lines |"})
        self.assertEqual(text, PAGE.replace("| old | table |", "\n| new | lines |\n")
                         .replace("\nstale frames\n", "\n| new | frames |\n\nstamp.\n"))
        self.assertEqual(figures.replaced(text, {"lines": "| new | lines |"}), text, "a second run changes nothing")

    def test_a_block_not_given_stays_as_it_is(self):
        text = figures.replaced(PAGE, {"lines": "| new |"})
        self.assertIn("stale frames", text)
        self.assertNotIn("old", text)

    def test_marks_that_cannot_be_replaced_are_refused_in_one_line(self):
        cases = [
            ("no marks", "# Figures\n", {"lines": "x"},
             "the page: no marked lines for lines (<!-- begin: lines --> and <!-- end: lines -->)"),
            ("one block of two missing", PAGE, {"lines": "x", "skip": "y"},
             "the page: no marked lines for skip (<!-- begin: skip --> and <!-- end: skip -->)"),
            ("begun, never ended", "<!-- begin: lines -->\n| a |\n", {"lines": "x"},
             "the page:1: block lines begins and never ends"),
            ("ended, never begun", "| a |\n<!-- end: lines -->\n", {"lines": "x"},
             "the page:2: block lines ends where it has not begun"),
            ("ended by another name", "<!-- begin: lines -->\n<!-- end: frames -->\n", {"lines": "x"},
             "the page:2: block frames ends where it has not begun"),
            ("nested", "<!-- begin: lines -->\n<!-- begin: frames -->\n<!-- end: frames -->\n<!-- end: lines -->\n",
             {"lines": "x"}, "the page:2: block frames begins inside block lines (begun on line 1)"),
            ("marked twice", "<!-- begin: lines -->\n<!-- end: lines -->\n<!-- begin: lines -->\n"
             "<!-- end: lines -->\n", {"lines": "x"}, "the page:3: block lines is marked twice"),
        ]
        for name, page, blocks, refusal in cases:
            with self.subTest(name), self.assertRaises(figures.Unbalanced) as refused:
                figures.replaced(page, blocks)
            self.assertEqual(str(refused.exception), refusal)
            self.assertNotIn("\n", refusal)


class Publishing(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="playfield-figures-test-")
        self.addCleanup(scratch.cleanup)
        self.top = Path(scratch.name)
        self.folder = self.top / "figures"
        self.page = self.top / "page.md"
        self.page.write_text(PAGE)
        self.picture = self.folder / "chart.png"
        original = figures.FOLDER
        figures.FOLDER = self.folder
        self.addCleanup(setattr, figures, "FOLDER", original)

    def publish(self, blocks, docs):
        self.folder.mkdir(exist_ok=True)
        self.picture.write_bytes(b"new chart")
        with contextlib.redirect_stderr(io.StringIO()):
            figures.publish(blocks, [self.picture], docs=docs, page=self.page)

    def test_without_docs_only_the_folder_is_written(self):
        self.publish({"lines": "| new |"}, docs=False)
        self.assertEqual(self.page.read_text(), PAGE)
        self.assertEqual((self.folder / "lines.md").read_text(), "| new |\n")
        self.assertEqual(sorted(path.name for path in self.top.iterdir()), ["figures", "page.md"])

    def test_with_docs_the_page_and_the_picture_beside_it(self):
        self.publish({"lines": "| new |"}, docs=True)
        self.assertIn("\n| new |\n", self.page.read_text())
        self.assertEqual((self.top / "chart.png").read_bytes(), b"new chart")
        self.assertEqual(sorted(path.name for path in self.top.iterdir()), ["chart.png", "figures", "page.md"])

    def test_a_refused_page_is_left_whole_and_the_picture_not_copied(self):
        with self.assertRaises(SystemExit) as refused:
            self.publish({"skip": "| new |"}, docs=True)
        self.assertRegex(str(refused.exception), r"^\S+: /\S+/page.md: no marked lines for skip ")
        self.assertEqual(self.page.read_text(), PAGE)
        self.assertFalse((self.top / "chart.png").exists())


class Stamp(unittest.TestCase):
    def test_the_processor_is_the_kernels_model_name(self):
        cases = [
            ("processor\t: 0\nvendor_id\t: AuthenticAMD\nmodel name\t: AMD EPYC 7B13\nmodel name\t: other\n",
             "AMD EPYC 7B13"),
            ("processor\t: 0\nBogoMIPS\t: 50.00\n", "a processor that names no model"),
            ("model name\t:\n", "a processor that names no model"),
        ]
        for cpuinfo, name in cases:
            with self.subTest(name), tempfile.NamedTemporaryFile("w") as file:
                file.write(cpuinfo)
                file.flush()
                self.assertEqual(figures.processor(file.name), name)
        self.assertEqual(figures.processor("/nonexistent/cpuinfo"), "a processor that names no model")

    def test_the_stamp_names_the_version_and_a_dirty_tree(self):
        for described, took, ending in [("abc1234", None, r"\.$"), ("abc1234-dirty", 5.4, r", in 5 s\. The tree "),
                                        ("v1-2-gabc", 59.6, r", in 1 min 0 s\.$")]:
            with self.subTest(described):
                self.assertRegex(figures.stamp(described, took),
                                 rf"^Measured at `{described}` on .+ \(\d+ cores\), \d{{4}}-\d\d-\d\d{ending}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
