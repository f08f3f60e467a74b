#!/usr/bin/env python3
"""scripts/version.py in trees of its own: one with git history (a tag, a
commit past it, an edit), one without history but with a VERSION file, one
with neither, and one inside the history of a directory around it; the
release's time from SOURCE_DATE_EPOCH, the commit or the VERSION file; and
the C++ source, rewritten only when the version changed.

    version_script_test.py
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "version.py"
COMMIT_TIME = "1700000000"


def git(tree, *arguments):
    environment = {**os.environ, "GIT_AUTHOR_DATE": f"@{COMMIT_TIME} +0000", "GIT_COMMITTER_DATE": f"@{COMMIT_TIME} +0000",
                   "GIT_AUTHOR_NAME": "t", "GIT_AUTHOR_EMAIL": "t@t", "GIT_COMMITTER_NAME": "t",
                   "GIT_COMMITTER_EMAIL": "t@t"}
    return subprocess.run(["git", "-C", str(tree), *arguments], check=True, capture_output=True, text=True,
                          env=environment).stdout.strip()


class VersionScript(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="playfield-version-test-"))
        self.tree = self.scratch / "tree"
        (self.tree / "scripts").mkdir(parents=True)
        shutil.copy(SCRIPT, self.tree / "scripts" / "version.py")

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def run_script(self, *arguments, environment=None):
        return subprocess.run([sys.executable, str(self.tree / "scripts" / "version.py"), *arguments],
                              capture_output=True, text=True,
                              env={**os.environ, "SOURCE_DATE_EPOCH": "", **(environment or {})})

    def answer(self, *arguments, environment=None):
        run = self.run_script(*arguments, environment=environment)
        self.assertEqual(run.returncode, 0, run.stderr)
        return run.stdout.strip()

    def commit_a_tree(self):
        (self.tree / "README").write_text("one\n")
        git(self.tree, "init", "-q")
        git(self.tree, "add", ".")
        git(self.tree, "commit", "-q", "-m", "one")

    def test_git_history_gives_described_versions(self):
        self.commit_a_tree()
        git(self.tree, "tag", "v1.0")
        self.assertEqual(self.answer(), "v1.0")
        (self.tree / "README").write_text("two\n")
        self.assertEqual(self.answer(), "v1.0-dirty")
        git(self.tree, "commit", "-q", "-a", "-m", "two")
        self.assertRegex(self.answer(), r"^v1\.0-1-g[0-9a-f]{7,}$")
        self.assertEqual(self.answer("--source-date-epoch"), COMMIT_TIME)

    def test_a_tree_without_history_reads_its_version_file(self):
        (self.tree / "VERSION").write_text("2.5\n")
        os.utime(self.tree / "VERSION", (1600000000, 1600000000))
        self.assertEqual(self.answer(), "2.5")
        self.assertEqual(self.answer("--source-date-epoch"), "1600000000")
        self.assertEqual(self.answer("--source-date-epoch", environment={"SOURCE_DATE_EPOCH": "1234"}), "1234")

    def test_the_history_around_a_tree_is_not_its_own(self):
        git(self.scratch, "init", "-q")
        (self.tree / "VERSION").write_text("3.0\n")
        git(self.scratch, "add", ".")
        git(self.scratch, "commit", "-q", "-m", "around")
        self.assertEqual(self.answer(), "3.0")

    def test_a_tree_with_neither_fails_in_one_line(self):
        for arguments in ((), ("--source-date-epoch",)):
            with self.subTest(arguments=arguments):
                run = self.run_script(*arguments)
                self.assertEqual(run.returncode, 1)
                self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)

    def test_the_source_is_rewritten_only_for_another_version(self):
        (self.tree / "VERSION").write_text("4.0\n")
        source = self.scratch / "version.cpp"
        self.answer("--write-source", str(source))
        self.assertIn('"playfield 4.0"', source.read_text())
        os.utime(source, (1, 1))
        self.answer("--write-source", str(source))
        self.assertEqual(source.stat().st_mtime, 1)
        (self.tree / "VERSION").write_text("4.1\n")
        self.answer("--write-source", str(source))
        self.assertIn('"playfield 4.1"', source.read_text())


if __name__ == "__main__":
    unittest.main(verbosity=2)
