#!/usr/bin/env python3
"""private_apt.py, the tests' fetching of Debian packages: the packages
named, and the one a metapackage depends on first, land in the
destination with their versions, for another architecture than the
host's, and the host's package state and lists stay as they were; a
package that does not exist is refused in one line with apt's reason,
status 77, and leaves nothing behind.

    private_apt_test.py
"""
import hashlib
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

PRIVATE_APT = Path(__file__).resolve().parent / "private_apt.py"
UNFETCHABLE = 77
# The host's package state, which no fetch may change.
HOST_STATE = (Path("/var/lib/dpkg/status"), Path("/var/lib/apt/lists"))


def fetch(*arguments):
    return subprocess.run([sys.executable, PRIVATE_APT, *map(str, arguments)], capture_output=True, text=True,
                          timeout=600)


def host_state():
    sums = {}
    for path in HOST_STATE:
        for file in sorted([path] if path.is_file() else path.glob("*")):
            if file.is_file():
                sums[file] = (file.stat().st_mtime_ns, hashlib.sha256(file.read_bytes()).hexdigest())
    return sums


class PrivateApt(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="playfield-private-apt-")
        self.addCleanup(self.scratch.cleanup)
        self.work, self.destination = (Path(self.scratch.name) / name for name in ("work", "debs"))

    def test_fetches_the_packages_and_a_metapackages_first_dependency(self):
        before = host_state()
        # python3 depends first on python3.X, the current Python.
        fetched = fetch(self.work, "armhf", self.destination, "--first-dependency-of", "python3", "hello")
        if fetched.returncode == UNFETCHABLE:
            self.skipTest(fetched.stdout)
        self.assertEqual((fetched.returncode, fetched.stderr), (0, ""), fetched.stdout)
        debs = sorted(path.name for path in self.destination.glob("*.deb"))
        self.assertEqual(len(debs), 2, debs)
        self.assertRegex(debs[0], r"^hello_.*_armhf\.deb$")
        self.assertRegex(debs[1], r"^python3\.\d+_.*_armhf\.deb$")
        versions = (self.destination / "versions").read_text().splitlines()
        self.assertEqual([line.split(" ")[0] for line in versions], [deb.split("_")[0] for deb in debs])
        self.assertFalse(self.work.exists())
        self.assertEqual(host_state(), before)

    def test_a_package_that_does_not_exist_is_refused_in_one_line(self):
        fetched = fetch(self.work, "armhf", self.destination, "hello", "playfield-no-such-package")
        self.assertEqual(fetched.returncode, UNFETCHABLE, fetched.stdout + fetched.stderr)
        self.assertEqual(fetched.stdout.splitlines()[0],
                         "the armhf packages (hello, playfield-no-such-package) cannot be fetched:")
        self.assertIn("playfield-no-such-package", fetched.stdout.splitlines()[1])
        self.assertFalse(self.work.exists())
        self.assertFalse(self.destination.exists())


if __name__ == "__main__":
    unittest.main(verbosity=2)
