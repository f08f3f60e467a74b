#!/usr/bin/env python3
"""prepare_guest.sh and its package cache: a copy of a good cache, damaged
as a disk, an interrupted run or a hand damages it (a file taken from the
packages cut short or missing, a package cut short, a cache an earlier
prepare_guest.sh made without sums, a directory where a file was, a file
where the cache was), is mended on the next run, which says in one line
what was wrong and leaves nothing of the repair behind, and the run after
says nothing. The good
cache is fetched anew for the test, so that the packages fetched again
are of the same versions.

    package_cache_test.py PREPARE_GUEST PROGRAM
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

PREPARE = PROGRAM = None
UNFETCHABLE = 77


def cut_short(path):
    os.truncate(path, path.stat().st_size // 2)


def replace_with_directory(path):
    path.unlink()
    (path / "left").mkdir(parents=True)


def replace_with_file(path):
    shutil.rmtree(path)
    path.write_text("not a cache\n")


def kernel_package(packages):
    return next(packages.glob("linux-image-*.deb"))


# What is damaged, how, and what the run then says, {packages} standing for the cache.
CASES = (
    ("vmlinuz cut short", lambda p: cut_short(p / "vmlinuz"),
     "the files taken from the packages in {packages} are damaged (vmlinuz: FAILED): taking them again"),
    ("busybox cut short", lambda p: cut_short(p / "busybox"),
     "the files taken from the packages in {packages} are damaged (busybox: FAILED): taking them again"),
    ("the board's tree missing", lambda p: (p / "vexpress-v2p-ca15-tc1.dtb").unlink(),
     "the files taken from the packages in {packages} are damaged "
     "(sha256sum: vexpress-v2p-ca15-tc1.dtb: No such file or directory): taking them again"),
    ("the kernel's package cut short", lambda p: cut_short(kernel_package(p)),
     "the package cache {packages} is damaged ({kernel}: FAILED): fetching the packages again"),
    ("a cache without sums", lambda p: [(p / name).unlink() for name in ("packages.sha256", "files.sha256")],
     "the package cache {packages} is damaged (packages.sha256 is missing): fetching the packages again"),
    ("the kernel a directory", lambda p: replace_with_directory(p / "vmlinuz"),
     "the files taken from the packages in {packages} are damaged (sha256sum: vmlinuz: Is a directory): "
     "taking them again"),
    ("a module a directory", lambda p: replace_with_directory(p / "virtio-gpu.ko"),
     "the files taken from the packages in {packages} are damaged (sha256sum: virtio-gpu.ko: Is a directory): "
     "taking them again"),
    ("the files' sums a directory", lambda p: replace_with_directory(p / "files.sha256"),
     "the files taken from the packages in {packages} are damaged (files.sha256 is missing): taking them again"),
    ("the cache a file", replace_with_file,
     "the package cache {packages} is not a directory: fetching the packages again"),
)


def prepare(guest):
    return subprocess.run(["bash", PREPARE, str(guest), "armhf", PROGRAM], capture_output=True, text=True,
                          timeout=600)


class PackageCache(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="playfield-cache-test-")
        prepared = prepare(Path(cls.scratch.name) / "good")
        if prepared.returncode == UNFETCHABLE:
            cls.scratch.cleanup()
            raise unittest.SkipTest(prepared.stdout)
        assert prepared.returncode == 0, prepared.stdout + prepared.stderr
        cls.good = Path(cls.scratch.name) / "good" / "packages"

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_a_damaged_cache_is_mended_and_says_what_was_wrong(self):
        for what, damage, says in CASES:
            with self.subTest(damaged=what):
                guest = Path(self.scratch.name) / what.replace(" ", "-")
                packages = guest / "packages"
                shutil.copytree(self.good, packages)
                kernel = kernel_package(packages).name
                damage(packages)
                mended = prepare(guest)
                if mended.returncode == UNFETCHABLE:
                    self.skipTest(mended.stdout)
                self.assertEqual(mended.returncode, 0, mended.stdout + mended.stderr)
                self.assertEqual(mended.stderr, "prepare_guest.sh: " + says.format(packages=packages, kernel=kernel) +
                                 "\n")
                self.assertEqual(sorted(path.name for path in guest.iterdir()),
                                 sorted(path.name for path in self.good.parent.iterdir()))
                self.assertEqual(sorted(path.name for path in packages.iterdir()),
                                 sorted(path.name for path in self.good.iterdir()))
                for name in ("vmlinuz", "busybox", "vexpress-v2p-ca15-tc1.dtb", "virtio-gpu.ko", kernel):
                    self.assertTrue((packages / name).read_bytes() == (self.good / name).read_bytes(),
                                    f"{name} is not the package's")
                again = prepare(guest)
                self.assertEqual((again.returncode, again.stderr), (0, ""))


if __name__ == "__main__":
    PREPARE, PROGRAM = sys.argv[1:]
    unittest.main(argv=sys.argv[:1], verbosity=2)
