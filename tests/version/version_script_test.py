#!/usr/bin/env python3
"""scripts/version.py in trees of its own: one with git history (a tag, a
commit past it, an edit), one that git refuses for its owner, one made by
git archive, one without history but with a VERSION file, one with neither,
and one inside the history of a directory around it; what a release's
version and time may be; and the C++ source, rewritten only when the version
changed, which a small build of the version's own folder compiles whatever
the version holds, "unknown" with one warning at configure.

    version_script_test.py CMAKE
"""
import io
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "version.py"
ARCHIVED = ROOT / "scripts" / "archived-version"  # which git archive fills in
CMAKE = None
COMMIT_TIME = "1700000000"
# git as a user without settings of their own runs it.
GIT_ENVIRONMENT = {"GIT_CONFIG_GLOBAL": os.devnull, "GIT_CONFIG_NOSYSTEM": "1"}


def git(tree, *arguments, **options):
    environment = {**os.environ, **GIT_ENVIRONMENT, "GIT_AUTHOR_DATE": f"@{COMMIT_TIME} +0000",
                   "GIT_COMMITTER_DATE": f"@{COMMIT_TIME} +0000", "GIT_AUTHOR_NAME": "t", "GIT_AUTHOR_EMAIL": "t@t",
                   "GIT_COMMITTER_NAME": "t", "GIT_COMMITTER_EMAIL": "t@t"}
    return subprocess.run(["git", "-C", str(tree), *arguments], check=True, capture_output=True,
                          env=environment, **options).stdout


class VersionScript(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="playfield-version-test-"))
        self.tree = self.scratch / "tree"
        (self.tree / "scripts").mkdir(parents=True)
        shutil.copy(SCRIPT, self.tree / "scripts" / "version.py")

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def run_script(self, *arguments, environment=None, tree=None):
        return subprocess.run([sys.executable, str((tree or self.tree) / "scripts" / "version.py"), *arguments],
                              capture_output=True, text=True,
                              env={**os.environ, **GIT_ENVIRONMENT, "SOURCE_DATE_EPOCH": "", **(environment or {})})

    def answer(self, *arguments, environment=None, tree=None):
        run = self.run_script(*arguments, environment=environment, tree=tree)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr, "")
        return run.stdout.strip()

    def refusal(self, *arguments, environment=None):
        """The one line of a refusal."""
        run = self.run_script(*arguments, environment=environment)
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertEqual(run.stdout, "")
        self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
        return run.stderr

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

    def test_a_tree_git_refuses_for_its_owner_says_so_in_gits_words(self):
        if os.geteuid() != 0:
            self.skipTest("giving the tree to another user needs root")
        self.commit_a_tree()
        subprocess.run(["chown", "-R", "65534:65534", str(self.tree)], check=True)
        run = self.run_script()
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, "unknown\n")
        self.assertIn(f"git refuses {self.tree}: detected dubious ownership in repository at '{self.tree}'",
                      run.stderr)
        self.assertNotIn("no git history", run.stderr)
        self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)

    def test_a_tree_made_by_git_archive_says_its_version(self):
        if "$Format:" not in ARCHIVED.read_text():
            self.skipTest("this tree is an archive itself, its scripts/archived-version filled in")
        shutil.copy(ARCHIVED, self.tree / "scripts")
        shutil.copy(ROOT / ".gitattributes", self.tree)
        self.commit_a_tree()
        commit = git(self.tree, "rev-parse", "--short", "HEAD", text=True).strip()
        for tag, expected in ((None, commit), ("v2.0", "v2.0")):
            with self.subTest(tag=tag):
                if tag:
                    git(self.tree, "tag", tag)
                archived = self.scratch / f"archived-{expected}"
                with tarfile.open(fileobj=io.BytesIO(git(self.tree, "archive", "HEAD"))) as archive:
                    archive.extractall(archived)
                self.assertEqual(self.answer(tree=archived), expected)
                self.assertEqual(self.answer("--release", tree=archived), expected)
                self.assertEqual(self.answer("--source-date-epoch", tree=archived), COMMIT_TIME)

    def test_a_tree_without_history_reads_its_version_file(self):
        (self.tree / "VERSION").write_text("2.5\n")
        os.utime(self.tree / "VERSION", (1600000000, 1600000000))
        self.assertEqual(self.answer(), "2.5")
        self.assertEqual(self.answer("--source-date-epoch"), "1600000000")
        self.assertEqual(self.answer("--source-date-epoch", environment={"SOURCE_DATE_EPOCH": "1234567890"}),
                         "1234567890")

    def test_the_history_around_a_tree_is_not_its_own(self):
        git(self.scratch, "init", "-q")
        (self.tree / "VERSION").write_text("3.0\n")
        git(self.scratch, "add", ".")
        git(self.scratch, "commit", "-q", "-m", "around")
        self.assertEqual(self.answer(), "3.0")

    def test_a_tree_with_neither_is_unknown_with_one_warning_and_no_release(self):
        run = self.run_script()
        self.assertEqual((run.returncode, run.stdout), (0, "unknown\n"))
        self.assertRegex(run.stderr, r"^version.py: the version is unknown: no git history in .*\n$")
        self.assertIn("the version is unknown", self.refusal("--release"))
        self.assertIn("no SOURCE_DATE_EPOCH", self.refusal("--source-date-epoch"))

    def test_a_release_version_holds_only_letters_digits_and_few_marks(self):
        for version, accepted in (("1.0", True), ("v1.0-3-gabc1234-dirty", True), ("1.0+deb12~rc_1", True),
                                  ("release/1.0", False), ('v1"x', False), ("1.0 beta", False),
                                  ("v1\u00e9", False)):
            with self.subTest(version=version):
                (self.tree / "VERSION").write_text(version + "\n")
                self.assertEqual(self.answer(), version)
                if accepted:
                    self.assertEqual(self.answer("--release"), version)
                else:
                    self.assertIn("cannot name a release", self.refusal("--release"))

    def test_a_release_time_fits_a_zip_entry(self):
        (self.tree / "VERSION").write_text("1.0\n")
        for epoch, accepted in (("315532800", True), ("4354819199", True), ("1700000000", True),
                                ("garbage", False), ("1e9", False), ("-1", False), ("99999999999", False),
                                ("315532799", False), ("4354819200", False), ("+1700000000", False),
                                (" 1700000000", False), ("\u0661\u0662", False), ("9" * 5000, False),
                                ("0" * 5000 + "1700000000", True)):
            with self.subTest(epoch=epoch[:20]):
                environment = {"SOURCE_DATE_EPOCH": epoch}
                if accepted:
                    self.assertEqual(self.answer("--source-date-epoch", environment=environment),
                                     epoch.lstrip("0"))
                else:
                    refusal = self.refusal("--source-date-epoch", environment=environment)
                    self.assertIn("SOURCE_DATE_EPOCH is", refusal)
                    self.assertLess(len(refusal), 300, "the whole value in the line")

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

    def build_version_folder(self):
        """Configures and builds src/version of the tree with a program
        that prints the line; returns configure's standard error and the
        line the program prints."""
        shutil.copytree(ROOT / "src" / "version", self.tree / "src" / "version")
        (self.tree / "CMakeLists.txt").write_text(
            "cmake_minimum_required(VERSION 3.25)\nproject(version_only LANGUAGES CXX)\n"
            "set(CMAKE_CXX_STANDARD 20)\ninclude_directories(src)\nadd_subdirectory(src/version)\n"
            "add_executable(say_version say_version.cpp)\ntarget_link_libraries(say_version PRIVATE playfield_version)\n")
        (self.tree / "say_version.cpp").write_text(
            '#include "version/version.h"\n#include <cstdio>\n'
            "int main() { std::fputs(kPlayfieldVersionLine, stdout); }\n")
        build = self.scratch / "build"
        configured = subprocess.run([CMAKE, "-S", str(self.tree), "-B", str(build)], capture_output=True, text=True)
        self.assertEqual(configured.returncode, 0, configured.stderr)
        built = subprocess.run([CMAKE, "--build", str(build)], capture_output=True, text=True)
        self.assertEqual(built.returncode, 0, built.stdout + built.stderr)
        said = subprocess.run([str(build / "say_version")], capture_output=True, check=True).stdout
        return configured.stderr, said

    def test_a_tree_with_neither_builds_as_unknown_with_one_warning_at_configure(self):
        warnings, said = self.build_version_folder()
        self.assertEqual(warnings.count("CMake Warning"), 1, warnings)
        self.assertIn("the version is unknown", warnings)
        self.assertEqual(said, b"playfield unknown")

    def test_any_version_builds_as_written(self):
        version = 'v1"x\\n\t\u00e9?'
        (self.tree / "VERSION").write_text(version + "\n")
        warnings, said = self.build_version_folder()
        self.assertNotIn("CMake Warning", warnings)
        self.assertEqual(said, f"playfield {version}".encode())


if __name__ == "__main__":
    CMAKE = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
