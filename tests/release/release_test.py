#!/usr/bin/env python3
"""A release as release/package.py packages it from the presets' builds, the
test's own: what each archive holds and how its entries are dated, owned and
ordered; the programs in them (the .gpe the GP2X tests checked, each static
program playing under its emulator as its build's frames test runs it,
each playfield-fb its build's, the web page's folder as the web build made
it), each carrying the version and no path of the machine; the archive for
any Linux machine, its launcher starting each machine's playfield-fb (the
x86_64 one as it is, the ARM ones under qemu-user, as a machine of that
name, from a folder whose path has spaces: launcher_run.py); and the same
bytes from a second packaging of copies dated and moded otherwise, in
another time zone, with a file in the site's folder that is not the page's.

    release_test.py BUILDS RENDERER

BUILDS holds the presets' builds, RENDERER is the host build's
playfield-render (which renders the short video the release is given).
"""
import gzip
import hashlib
import io
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import textwrap
import time
import unittest
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "release"))
import package  # noqa: E402
import launcher_run  # noqa: E402

BUILDS = RENDERER = None
FRAMES_TEST = r"^StaticProgramFrames\..*\.playfield$"  # in each static program's build
FOLDER = 0o040755
PROGRAM = 0o100755
TEXT = 0o100644
# uname -m, the processor's features, qemu's model of the processor: the
# launcher starts the program it picks for each.
LAUNCHED = (
    ("x86_64", None, None),
    ("aarch64", None, None),
    ("armv8l", None, "cortex-a15"),
    ("armv7l", launcher_run.CORTEX_A15, "cortex-a15"),
    ("armv7l", launcher_run.CORTEX_A9, "cortex-a9"),
    ("armv6l", None, "arm1136"),
    ("armv5tejl", None, "arm926"),
)


def run_package(builds, video, out, environment=None):
    subprocess.run([sys.executable, str(ROOT / "release" / "package.py"), "--from", str(builds),
                    "--video", str(video), "--out", str(out)], check=True, env=environment)


def zip_listing(data):
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        return [(info.filename, info.external_attr >> 16) for info in archive.infolist()]


def zip_member(data, name):
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        return archive.read(name)


def tar_listing(data):
    with tarfile.open(fileobj=io.BytesIO(data), mode="r:gz") as archive:
        return [(member.name + ("/" if member.isdir() else ""), member.mode | (0o040000 if member.isdir() else 0o100000))
                for member in archive.getmembers()]


def tar_member(data, name):
    with tarfile.open(fileobj=io.BytesIO(data), mode="r:gz") as archive:
        return archive.extractfile(name).read()


class Release(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = Path(tempfile.mkdtemp(prefix="playfield-release-test-"))
        cls.video = cls.scratch / "short.mp4"
        subprocess.run([RENDERER, "--frames", "30", "--scale", "1", "--out", str(cls.video)], check=True)
        cls.out = cls.scratch / "release"
        run_package(BUILDS, cls.video, cls.out)
        # The version the programs were built with.
        answer = subprocess.run([RENDERER, "--version"], capture_output=True, text=True, check=True).stdout
        cls.version = answer.removeprefix("playfield ").strip()
        cls.epoch = package.source_version.source_date_epoch()
        cls.files = {path.name: path.read_bytes() for path in cls.out.iterdir()}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def name(self, suffix):
        return f"playfield-{self.version}{suffix}"

    def board_folder(self, board):
        return self.name(f"-linux-{board.machine}")

    def expected_listings(self):
        gp2x, web = self.name("-gp2x"), self.name("-web")
        listings = {
            gp2x + ".zip": [(gp2x + "/", FOLDER), (gp2x + "/README.txt", TEXT), (gp2x + "/playfield.gpe", PROGRAM)],
            web + ".zip": [(web + "/", FOLDER)] + [
                (f"{web}/{page}", TEXT) for page in sorted(["README.txt", *self.page_files()])],
        }
        linux = self.name("-linux")
        programs = f"{linux}/{package.PROGRAMS_FOLDER}/"
        listings[linux + ".tar.gz"] = sorted(
            [(linux + "/", FOLDER), (linux + "/README.txt", TEXT), (f"{linux}/{package.LAUNCHER}", PROGRAM),
             (programs, FOLDER)] +
            [entry for board in package.BOARDS for entry in (
                (f"{programs}{board.machine}/", FOLDER), (f"{programs}{board.machine}/playfield", PROGRAM),
                (f"{programs}{board.machine}/playfield-fb", PROGRAM))])
        for board in package.BOARDS:
            folder = self.board_folder(board)
            listings[folder + ".tar.gz"] = [(folder + "/", FOLDER), (folder + "/README.txt", TEXT),
                                            (folder + "/playfield", PROGRAM), (folder + "/playfield-fb", PROGRAM)]
        return listings

    @staticmethod
    def page_files():
        """The files of the page's folder, as its build lists them."""
        return (BUILDS / package.WEB.preset / package.WEB_FILES).read_text().split()

    def carries_the_version(self, program):
        line = f"playfield {self.version}\0".encode()
        self.assertTrue(line in program, f"the line {line!r} is not in the program")
        self.assertFalse(str(ROOT).encode() in program, "the program holds the path of the source tree")

    def test_the_release_holds_the_archives_the_video_and_their_sums(self):
        self.assertEqual(sorted(self.files),
                         sorted([*self.expected_listings(), self.name(".mp4"), "SHA256SUMS"]))
        self.assertEqual(self.files[self.name(".mp4")], self.video.read_bytes())
        sums = subprocess.run(["sha256sum", "--check", "--strict", "SHA256SUMS"], cwd=self.out,
                              capture_output=True, text=True)
        self.assertEqual(sums.returncode, 0, sums.stdout + sums.stderr)
        self.assertEqual(len(sums.stdout.splitlines()), len(self.files) - 1, sums.stdout)

    def test_each_archive_lists_its_entries_in_order_dated_and_owned_alike(self):
        zip_time = time.gmtime(self.epoch - self.epoch % 2)[:6]  # a zip's times are in steps of two seconds
        for name, listing in self.expected_listings().items():
            with self.subTest(archive=name):
                data = self.files[name]
                if name.endswith(".zip"):
                    self.assertEqual(zip_listing(data), listing)
                    with zipfile.ZipFile(io.BytesIO(data)) as archive:
                        for info in archive.infolist():
                            self.assertEqual((info.date_time, info.extra, info.create_system),
                                             (zip_time, b"", 3), info.filename)
                else:
                    self.assertEqual(tar_listing(data), listing)
                    self.assertEqual(data[3], 0, "the gzip header names a file")
                    self.assertEqual(data[4:8], b"\0\0\0\0", "the gzip header holds a time")
                    with tarfile.open(fileobj=io.BytesIO(data), mode="r:gz") as archive:
                        for member in archive.getmembers():
                            self.assertEqual((member.mtime, member.uid, member.gid, member.uname, member.gname),
                                             (self.epoch, 0, 0, "", ""), member.name)

    def test_the_readmes_name_the_version_and_the_boards(self):
        gp2x = zip_member(self.files[self.name("-gp2x.zip")], self.name("-gp2x/README.txt")).decode()
        self.assertIn(f"Playfield {self.version} for the GP2X", gp2x)
        for board in package.BOARDS:
            with self.subTest(machine=board.machine):
                folder = self.board_folder(board)
                readme = tar_member(self.files[folder + ".tar.gz"], folder + "/README.txt").decode()
                self.assertIn(f"Playfield {self.version} for Linux on {board.machine}", readme)
                self.assertIn(board.boards, readme)
                self.assertNotIn("$", readme)

    def test_the_linux_archive_holds_every_boards_programs_the_launcher_and_a_readme(self):
        linux = self.name("-linux")
        archive = self.files[linux + ".tar.gz"]
        self.assertTrue(tar_member(archive, f"{linux}/{package.LAUNCHER}") ==
                        (ROOT / "release" / package.LAUNCHER).read_bytes(), "not the launcher of the tree")
        for board in package.BOARDS:
            for build in (board.build, board.fb):
                with self.subTest(machine=board.machine, program=build.targets[0]):
                    program = tar_member(archive, f"{linux}/{package.PROGRAMS_FOLDER}/{board.machine}/"
                                                  f"{Path(build.path).name}")
                    self.assertTrue(program == (BUILDS / build.preset / build.path).read_bytes(),
                                    "not the program of the build")
        readme = tar_member(archive, f"{linux}/README.txt").decode()
        self.assertIn(f"Playfield {self.version} for Linux, on any machine", readme)
        self.assertIn(f'"{linux}"', readme)
        for board in package.BOARDS:
            self.assertIn(f"{package.PROGRAMS_FOLDER}/{board.machine}/\n" + textwrap.indent(board.boards, "    "),
                          readme)
        self.assertNotIn("$", readme)

    def test_the_launcher_starts_each_machines_program(self):
        ports = self.scratch / "ports folder"
        ports.mkdir()
        subprocess.run(["tar", "-xzf", self.out / self.name("-linux.tar.gz"), "-C", ports], check=True)
        launcher = ports / self.name("-linux") / package.LAUNCHER
        uname = launcher_run.stand_in_uname(self.scratch / "uname")
        without_namespaces, without_emulators = launcher_run.namespaces_refused(), launcher_run.emulators_missing()
        for machine, features, processor in LAUNCHED:
            with self.subTest(machine=machine, processor=processor):
                arm = machine != "x86_64"
                if without_namespaces or (arm and without_emulators):
                    self.skipTest(without_namespaces or without_emulators)
                # Out of the machine's devices' reach, should it play.
                run, _ = launcher_run.run_as(machine, [str(launcher), "--version"], uname, self.scratch, features,
                                             arm, no_devices=True,
                                             environment={"QEMU_CPU": processor} if processor else None)
                self.assertEqual((run.returncode, run.stdout, run.stderr), (0, f"playfield {self.version}\n", ""))

    def test_the_gpe_is_the_one_the_gp2x_tests_checked(self):
        gpe = zip_member(self.files[self.name("-gp2x.zip")], self.name("-gp2x/playfield.gpe"))
        self.assertEqual(hashlib.sha256(gpe).hexdigest(),
                         hashlib.sha256((BUILDS / package.GP2X.preset / package.GP2X.path).read_bytes()).hexdigest())
        self.carries_the_version(gpe)

    def test_the_web_folder_is_the_web_builds(self):
        site = BUILDS / package.WEB.preset / package.WEB.path
        web = self.files[self.name("-web.zip")]
        self.assertEqual(sorted(self.page_files()), ["index.html", "playfield.js", "playfield.wasm"])
        for page in self.page_files():
            with self.subTest(page=page):
                self.assertEqual(zip_member(web, self.name(f"-web/{page}")), (site / page).read_bytes())
        readme = zip_member(web, self.name("-web/README.txt")).decode()
        self.assertIn(f"Playfield {self.version} for web browsers", readme)
        self.assertNotIn("$", readme)

    def test_each_linux_archive_carries_the_playfield_fb_of_its_build(self):
        for board in package.BOARDS:
            with self.subTest(machine=board.machine):
                folder = self.board_folder(board)
                program = tar_member(self.files[folder + ".tar.gz"], folder + "/playfield-fb")
                self.assertTrue(program == (BUILDS / board.fb.preset / board.fb.path).read_bytes(),
                                "not the program of the build")
                self.carries_the_version(program)

    def test_each_static_program_plays_under_its_emulator(self):
        for board in package.BOARDS:
            with self.subTest(machine=board.machine):
                folder = self.board_folder(board)
                program = self.scratch / board.machine / "playfield"
                program.parent.mkdir()
                program.write_bytes(tar_member(self.files[folder + ".tar.gz"], folder + "/playfield"))
                program.chmod(0o755)
                self.assertTrue(program.read_bytes() == (BUILDS / board.build.preset / board.build.path).read_bytes(),
                                "not the program of the build")
                self.carries_the_version(program.read_bytes())
                # The build's own frames test, run by its ctest (under the
                # target's emulator), on the program from the archive.
                frames = subprocess.run(["ctest", "--test-dir", BUILDS / board.build.preset, "--output-on-failure",
                                         "--tests-regex", FRAMES_TEST],
                                        env={**os.environ, "PLAYFIELD_DEVICE_PROGRAM": str(program)},
                                        capture_output=True, text=True, timeout=600)
                self.assertEqual(frames.returncode, 0, frames.stdout + frames.stderr)
                self.assertIn("tests passed, 0 tests failed out of 1\n", frames.stdout)
                if "***Skipped" in frames.stdout:
                    self.skipTest(frames.stdout)

    def test_a_second_packaging_gives_the_same_bytes(self):
        # The same programs as copies written now, moded otherwise, packaged
        # in another time zone with another umask.
        copies = self.scratch / "copies"
        for build in package.BUILDS:
            source, copy = BUILDS / build.preset / build.path, copies / build.preset / build.path
            if source.is_dir():
                shutil.copytree(source, copy)
            else:
                copy.parent.mkdir(parents=True, exist_ok=True)
                shutil.copyfile(source, copy)
            copy.chmod(0o700)
        shutil.copyfile(BUILDS / package.WEB.preset / package.WEB_FILES, copies / package.WEB.preset / package.WEB_FILES)
        # What else lies in the site's folder is not the page's.
        (copies / package.WEB.preset / package.WEB.path / "notes.txt").write_text("not the page's\n")
        again = self.scratch / "again"
        umask = os.umask(0o077)
        try:
            run_package(copies, self.video, again, {**os.environ, "TZ": "Pacific/Kiritimati"})
        finally:
            os.umask(umask)
        second = {path.name: path.read_bytes() for path in again.iterdir()}
        self.assertEqual(sorted(second), sorted(self.files))
        for name, data in self.files.items():
            with self.subTest(file=name):
                self.assertTrue(second[name] == data, f"{name} differs")


if __name__ == "__main__":
    BUILDS, RENDERER = Path(sys.argv[1]), sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
