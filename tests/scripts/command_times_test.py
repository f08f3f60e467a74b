#!/usr/bin/env python3
"""scripts/command_times.py's timer: a command timed until its output prints
what it waits for is then stopped with everything it started; a command that
fails, or ends before printing it, is refused in one line naming its log.

    command_times_test.py
"""
import sys
import tempfile
import time
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
import command_times  # noqa: E402
import figures  # noqa: E402


class Timing(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.saved, figures.FOLDER = figures.FOLDER, Path(self.folder.name)

    def tearDown(self):
        figures.FOLDER = self.saved
        self.folder.cleanup()

    def test_a_server_is_timed_until_it_serves_and_then_stopped_with_its_children(self):
        pid_file = Path(self.folder.name) / "child"
        script = f"sleep 600 & echo $! > {pid_file}; echo 'serving http://127.0.0.1:8000/'; wait"
        command_times.timed(self.folder.name, "web", "`serve`", ["sh", "-c", script], "http://127.0.0.1:")
        child = int(pid_file.read_text())
        for _ in range(100):
            if not Path(f"/proc/{child}").exists() or "Z" in Path(f"/proc/{child}/stat").read_text().split()[2]:
                break
            time.sleep(0.05)
        else:
            self.fail("the server's child still runs")
        self.assertIn("serving", (figures.FOLDER / "command-web.log").read_text())

    def test_failures_are_refused_in_one_line_naming_the_log(self):
        cases = [
            (["sh", "-c", "echo building; exit 3"], None, "`make` ended with status 3"),
            (["sh", "-c", "echo building"], "http://", "`make` ended before it served the page"),
        ]
        for argv, until, said in cases:
            with self.subTest(said), self.assertRaises(command_times.Failed) as refusal:
                command_times.timed(self.folder.name, "make", "`make`", argv, until)
            self.assertEqual(str(refusal.exception), f"{said}; its output is in {figures.FOLDER / 'command-make.log'}")
            self.assertNotIn("\n", str(refusal.exception))


if __name__ == "__main__":
    unittest.main()
