#!/usr/bin/env python3
"""A bare configuration of the tree (no preset, no option) in scratch
builds, with libraries made invisible to CMake: each of GoogleTest, Google
Benchmark, SDL2 and pixman missing turns off what needs it, in one line
naming the library, its Debian package and what is off, and the engine and
the renderer still build; libpng missing stops the configuration in words
that say so.

    optional_packages_test.py CMAKE CXX_COMPILER
"""
import concurrent.futures
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CMAKE, COMPILER = sys.argv.pop(1), sys.argv.pop(1)

HIDDEN_GTEST = "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"
HIDDEN_BENCHMARK = "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"
HIDDEN_SDL2 = "-DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON"
NO_PKG_CONFIG = "-DPKG_CONFIG_EXECUTABLE=/nonexistent/pkg-config"
GTEST_MISSING = "playfield: GoogleTest is missing (Debian package libgtest-dev); off: the tests"
BENCHMARK_MISSING = "playfield: Google Benchmark is missing (Debian package libbenchmark-dev); off: playfield-bench"
SDL2_MISSING = "playfield: SDL2 is missing (Debian package libsdl2-dev); off: playfield-view, playfield-bench"
PIXMAN_MISSING = "playfield: pixman is missing (Debian package libpixman-1-dev); off: playfield-bench"

# What is made invisible (cache arguments; pixman by a pkg-config search
# path that holds nothing), the lines the configuration says, and what it
# leaves out ("tests": the build has no CTestTestfile.cmake).
CASES = {
    "nothing": ([], False, [], []),
    "GoogleTest": ([HIDDEN_GTEST], False, [GTEST_MISSING], ["tests"]),
    "Google Benchmark": ([HIDDEN_BENCHMARK], False, [BENCHMARK_MISSING], ["playfield-bench"]),
    "SDL2": ([HIDDEN_SDL2], False, [SDL2_MISSING], ["playfield-view", "playfield-bench"]),
    "pixman": ([], True, [PIXMAN_MISSING], ["playfield-bench"]),
    "pkg-config": ([NO_PKG_CONFIG], False,
                   ["playfield: pixman is missing (Debian packages libpixman-1-dev and pkg-config); off: playfield-bench"],
                   ["playfield-bench"]),
    "every one": ([HIDDEN_GTEST, HIDDEN_BENCHMARK, HIDDEN_SDL2], True,
                  [GTEST_MISSING, SDL2_MISSING, BENCHMARK_MISSING, PIXMAN_MISSING],
                  ["tests", "playfield-view", "playfield-bench"]),
}
NO_LIBPNG = ["-DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON"]


class OptionalPackages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        """Configures a scratch build for each case, and one without libpng, all at once."""
        cls.scratch = tempfile.TemporaryDirectory(prefix="playfield-optional-packages-test-")
        cls.addClassCleanup(cls.scratch.cleanup)
        scratch = Path(cls.scratch.name)
        (scratch / "no-pkg-config-files").mkdir()
        hidden_pixman = {**os.environ, "PKG_CONFIG_LIBDIR": str(scratch / "no-pkg-config-files")}

        def configure(name, arguments, no_pixman=False):
            build = scratch / name.replace(" ", "-")
            run = subprocess.run([CMAKE, "-S", ROOT, "-B", build, "-G", "Unix Makefiles",
                                  f"-DCMAKE_CXX_COMPILER={COMPILER}", *arguments], capture_output=True, text=True,
                                 env=hidden_pixman if no_pixman else None, timeout=300)
            return build, run

        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            configured = {name: pool.submit(configure, name, arguments, no_pixman)
                          for name, (arguments, no_pixman, _, _) in CASES.items()}
            without_libpng = pool.submit(configure, "no libpng", NO_LIBPNG)
            cls.configured = {name: future.result() for name, future in configured.items()}
            cls.without_libpng = without_libpng.result()[1]

    @staticmethod
    def said(run):
        return [line for line in run.stderr.splitlines() if line.startswith("playfield: ")]

    @staticmethod
    def targets(build):
        listed = subprocess.run([CMAKE, "--build", build, "--target", "help"], capture_output=True, text=True,
                                check=True).stdout
        return {line.removeprefix("... ").split()[0] for line in listed.splitlines() if line.startswith("... ")}

    def test_each_missing_library_turns_off_what_needs_it_in_one_line(self):
        for missing, (_, _, lines, off) in CASES.items():
            with self.subTest(missing=missing):
                build, run = self.configured[missing]
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(self.said(run), lines)
                targets = self.targets(build)
                for program in ("playfield-render", "playfield-view", "playfield-bench"):
                    self.assertEqual(program in targets, program not in off, program)
                self.assertEqual((build / "CTestTestfile.cmake").exists(), "tests" not in off)

    def test_with_every_one_missing_the_engine_and_the_renderer_build(self):
        build, _ = self.configured["every one"]
        # The renderer links the engine, and its images need the asset compiler.
        built = subprocess.run([CMAKE, "--build", build, "-j", "4", "--target", "playfield-render"],
                               capture_output=True, text=True, timeout=600)
        self.assertEqual(built.returncode, 0, built.stdout[-3000:] + built.stderr[-3000:])
        version = subprocess.run([build / "frontends" / "render" / "playfield-render", "--version"],
                                 capture_output=True, text=True)
        self.assertEqual(version.returncode, 0, version.stderr)
        self.assertTrue(version.stdout.startswith("playfield "), version.stdout)

    def test_without_libpng_the_configuration_stops_saying_why(self):
        run = self.without_libpng
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("playfield: libpng is missing (Debian package libpng-dev): the asset compiler, which makes the "
                      "engine's images, and the renderer need it", " ".join(run.stderr.split()))


if __name__ == "__main__":
    unittest.main(verbosity=2)
