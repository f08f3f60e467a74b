#!/usr/bin/env python3
"""The launcher of the archive for any Linux machine, playfield.sh, in that
archive as release/package.py packs it from stand-in builds (programs that
print their path, their arguments and their process id, and exit with a
status of the test's choosing: stand_in_builds.py), unpacked into a folder
whose path has spaces, and run from another working folder as a ports menu
runs it, with a stand-in uname on PATH (launcher_run.py), under every POSIX
shell this machine has of dash, busybox's and bash's: for each machine
name, the program it runs in its own place, with its arguments as they
were and its status; what /proc/cpuinfo decides on 32-bit ARM; --plain;
every way of naming the launcher, and the folder's contents copied to the
top of a ports folder; and one line and status 1 for a machine it has no
program for, and for a program missing or that may not be run.

    launcher_test.py
"""
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "release"))
import package  # noqa: E402
import stand_in_builds  # noqa: E402
from launcher_run import CORTEX_A9, CORTEX_A15, TEGRA_2, namespaces_refused, program_path, run_as, \
    stand_in_uname  # noqa: E402

VERSION = "2.0"
EPOCH = 1700000000
STATUS = "3"  # the stand-in programs' exit status
ARGUMENTS = ["--scale", "2", "two words", "", "*", "--plain"]

# uname -m, the processor's features (None: /proc/cpuinfo is not read),
# the build whose program runs.
MACHINES = (
    ("x86_64", None, "x86_64"),
    ("aarch64", None, "aarch64"),
    ("arm64", None, "aarch64"),
    ("armv8l", None, "armv7-neon"),
    ("armv7l", CORTEX_A15, "armv7-neon"),
    ("armv7l", CORTEX_A9, "armv4t"),
    ("armv7l", TEGRA_2, "armv4t"),
    ("armv7l", "", "armv4t"),
    ("armv6l", None, "armv4t"),
    ("armv5tejl", None, "armv4t"),
    ("armv5tel", None, "armv4t"),
    ("armv4tl", None, "armv4t"),
)
# Machines it has no program for: a 32-bit PC, big-endian ARM, an ARMv4
# without Thumb, others, and a uname that names none.
UNKNOWN = ("i686", "armv7b", "armv4l", "mips64", "riscv64", "ppc64le", "")
SHELLS = {"dash": ["dash"], "busybox sh": ["busybox", "sh"], "bash --posix": ["bash", "--posix"]}


class Launcher(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = Path(tempfile.mkdtemp(prefix="playfield-launcher-test-"))
        builds = cls.scratch / "builds"
        stand_in_builds.make_builds(builds, VERSION)
        (name, archive), = package.Release(VERSION, EPOCH, builds).linux().items()
        cls.archive = cls.scratch / name
        cls.archive.write_bytes(archive)
        cls.ports = cls.scratch / "SD card" / "ports folder"
        cls.folder = cls.unpack(cls.ports)
        cls.elsewhere = cls.scratch / "elsewhere"
        cls.elsewhere.mkdir()
        cls.uname = stand_in_uname(cls.scratch / "bin")
        cls.shells = {name: command for name, command in SHELLS.items() if shutil.which(command[0])}
        cls.no_namespaces = namespaces_refused()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    @classmethod
    def unpack(cls, into):
        into.mkdir(parents=True, exist_ok=True)
        subprocess.run(["tar", "-xzf", cls.archive], cwd=into, check=True)
        return into / f"playfield-{VERSION}-linux"

    def run_launcher(self, command, machine="x86_64", features=None, cwd=None):
        if features is not None and self.no_namespaces:
            self.skipTest(self.no_namespaces)
        return run_as(machine, command, self.uname, cwd or self.elsewhere, features,
                      environment={"STAND_IN_STATUS": STATUS})

    def assert_ran(self, run, pid, program, arguments, cwd=None):
        """That `program` ran in the launcher's place, given `arguments`, its status the launcher's."""
        self.assertEqual(run.stderr, "")
        printed = run.stdout.splitlines()
        self.assertEqual(program_path(cwd or self.elsewhere, printed[0]), program.resolve(), run.stdout)
        self.assertEqual(printed[1:], arguments + [f"pid {pid}"], "not its arguments, or not in the launcher's place")
        self.assertEqual(run.returncode, int(STATUS))

    def assert_refused(self, run, line):
        self.assertEqual((run.returncode, run.stdout), (1, ""), run.stderr)
        self.assertEqual(run.stderr.splitlines(), [line])

    def test_the_program_for_each_machine_runs_with_the_arguments(self):
        self.assertIn("dash", self.shells)
        launcher = str(self.folder / "playfield.sh")
        for shell, command in self.shells.items():
            for machine, features, build in MACHINES:
                with self.subTest(shell=shell, machine=machine, features=features):
                    run, pid = self.run_launcher(command + [launcher] + ARGUMENTS, machine, features)
                    self.assert_ran(run, pid, self.folder / "playfield" / build / "playfield-fb", ARGUMENTS)

    def test_plain_runs_playfield_with_the_arguments_after_it(self):
        for shell, command in self.shells.items():
            with self.subTest(shell=shell):
                run, pid = self.run_launcher(command + [str(self.folder / "playfield.sh"), "--plain", "--plain", "x"],
                                             "aarch64")
                self.assert_ran(run, pid, self.folder / "playfield" / "aarch64" / "playfield", ["--plain", "x"])

    def test_it_finds_its_programs_however_it_is_named(self):
        relative = f"../SD card/ports folder/playfield-{VERSION}-linux/playfield.sh"
        # The folder's contents copied to the top of a ports folder:
        # playfield.sh beside the folder playfield.
        flat = self.scratch / "flat ports"
        shutil.copytree(self.folder, flat)
        ways = (
            ("a path from another folder", lambda shell: shell + [relative], self.elsewhere, self.folder),
            ("its name in its own folder", lambda shell: shell + ["playfield.sh"], self.folder, self.folder),
            ("a path with no ./", lambda shell: shell + [f"playfield-{VERSION}-linux/playfield.sh"], self.ports,
             self.folder),
            ("run as a program", lambda shell: [str(self.folder / "playfield.sh")], self.elsewhere, self.folder),
            ("at the top of a ports folder", lambda shell: shell + [str(flat / "playfield.sh")], self.elsewhere, flat),
        )
        for shell, command in self.shells.items():
            for way, launcher, cwd, folder in ways:
                with self.subTest(shell=shell, way=way):
                    run, pid = self.run_launcher(launcher(command) + ["-x"], "armv8l", cwd=cwd)
                    self.assert_ran(run, pid, folder / "playfield" / "armv7-neon" / "playfield-fb", ["-x"], cwd)

    def test_a_machine_it_has_no_program_for_is_named_in_one_line(self):
        machines = ", ".join(sorted(board.machine for board in package.BOARDS))
        for shell, command in self.shells.items():
            for machine in UNKNOWN:
                with self.subTest(shell=shell, machine=machine):
                    run, _ = self.run_launcher(command + [str(self.folder / "playfield.sh")], machine)
                    self.assert_refused(run, f"playfield.sh: no program here runs on this machine ({machine}, as "
                                             f"uname -m names it); there are programs for {machines}")

    def test_a_program_missing_or_not_runnable_is_named_in_one_line(self):
        broken = self.unpack(self.scratch / "a broken \\n copy")  # a backslash that echo would read
        missing, not_runnable = broken / "playfield/x86_64/playfield-fb", broken / "playfield/aarch64/playfield-fb"
        missing.unlink()
        not_runnable.chmod(0o644)
        for machine, path, says in (("x86_64", missing, "is missing: the folder playfield goes beside playfield.sh"),
                                    ("aarch64", not_runnable, "may not be run: chmod +x it")):
            for shell, command in self.shells.items():
                with self.subTest(shell=shell, machine=machine):
                    run, _ = self.run_launcher(command + [str(broken / "playfield.sh")], machine)
                    self.assertEqual((run.returncode, run.stdout, len(run.stderr.splitlines())), (1, "", 1),
                                     run.stderr)
                    self.assertTrue(run.stderr.startswith(f"playfield.sh: {path} {says}"), run.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
