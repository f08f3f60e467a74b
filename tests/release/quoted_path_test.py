#!/usr/bin/env python3
"""release/package.py's quoted_path against the C++ programs' QuotedPath
(src/hosted/quoted_path.h): for each name of a table, the renderer's one line
about a path it cannot write, which names the path as its messages show
one, holds exactly what quoted_path makes of it: the plain names as they
are, those with control characters (C1 controls in UTF-8 too) quoted with
the same escapes, bytes that are no UTF-8 as they are.

    quoted_path_test.py RENDERER
"""
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "release"))
import package  # noqa: E402

RENDERER = None
NAMES = (
    b"plain.rgb565",
    b"spaces and 'quotes' and \"double\" and \\ backslashes",
    b"new\nline",
    b"esc\x1b[2J",
    b"tab\tand return\r",
    b"quote\" and backslash\\ with a newline\n",
    b"\x01\x1f\x7f",
    b"c1 \xc2\x9b csi",
    b"c1 at the edges \xc2\x80 and \xc2\x9f",
    b"no c1: \xc2\xa0, \xc2\x7f and a lone \xc2",
    b"utf-8 \xc3\xa9\xe2\x82\xac",
    b"no utf-8 \xff\xfe",
    b"no utf-8 and a control \xff\x1b",
)


class QuotedPath(unittest.TestCase):
    def test_quotes_every_name_as_the_programs_messages_do(self):
        with tempfile.TemporaryDirectory(prefix="playfield-quoted-path-test-") as scratch:
            for name in NAMES:
                with self.subTest(name=name):
                    path = os.fsencode(scratch) + b"/missing/" + name
                    run = subprocess.run([RENDERER, "--format", "rgb565", "--out", path], capture_output=True)
                    prefix, suffix = b"playfield-render: cannot write ", b": No such file or directory\n"
                    self.assertEqual(run.returncode, 1, run.stderr)
                    self.assertTrue(run.stderr.startswith(prefix) and run.stderr.endswith(suffix), run.stderr)
                    shown = run.stderr[len(prefix):-len(suffix)]
                    self.assertEqual(os.fsencode(package.quoted_path(path)), shown)
                    self.assertEqual(package.quoted_path(os.fsdecode(path)), package.quoted_path(path))


if __name__ == "__main__":
    RENDERER = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
