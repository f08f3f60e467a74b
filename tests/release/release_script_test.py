#!/usr/bin/env python3
"""scripts/release.sh and release/package.py in a tree of the test's own,
with a VERSION file and stand-in builds (programs that carry a version line,
a renderer that answers --version, a web site folder with a file its build
does not list) and stand-ins on PATH for cmake, dpkg-query, node and npm, so
that nothing is installed or built: what a release checks before anything
is built (its version, its time, what dist/ holds), that a program of
another version stops the packaging, that the new release takes the place
of the old one file by file (dist/ a mount point too, as root), never
deleting what no release writes, and where --out may lead; that each
archive unpacks into a folder of its own name; that a name with control
characters is shown quoted in the one line of a refusal; and that a full
dist/ (a small tmpfs, as root) or a renderer that fails is one line, the
old release kept.

    release_script_test.py
"""
import io
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "release"))
import package  # noqa: E402
import stand_in_builds  # noqa: E402
from stand_in_builds import PAGE_FILES  # noqa: E402

VERSION = "2.0"
TREE_FILES = ("scripts/release.sh", "scripts/require-packages.sh", "scripts/version.py", "release/package.py",
              "release/README-gp2x.txt", "release/README-linux.txt", "release/README-linux-any.txt",
              "release/README-web.txt", "release/playfield.sh")
EPOCH = "1700000000"


def release_names(version):
    names = [f"playfield-{version}-gp2x.zip", f"playfield-{version}-web.zip", f"playfield-{version}-linux.tar.gz",
             f"playfield-{version}.mp4", "SHA256SUMS"]
    return sorted(names + [f"playfield-{version}-linux-{board.machine}.tar.gz" for board in package.BOARDS])


class ReleaseScript(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="playfield-release-script-test-"))
        self.tree = self.scratch / "tree"
        for name in TREE_FILES:
            (self.tree / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(ROOT / name, self.tree / name)
        (self.tree / "VERSION").write_text(VERSION + "\n")
        self.make_builds(self.tree / "build")
        self.bin = self.scratch / "bin"
        self.bin.mkdir()
        self.built = self.scratch / "built"  # what the cmake stand-in was asked
        self.stand_in("cmake", f'echo "$*" >>"{self.built}"')
        self.stand_in("dpkg-query", "echo 'install ok installed'")
        self.stand_in("node", "exit 0")
        self.stand_in("npm", "exit 0")
        self.dist = self.tree / "dist"

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def stand_in(self, name, body):
        path = self.bin / name
        path.write_text(f"#!/bin/sh\n{body}\n")
        path.chmod(0o755)

    def make_builds(self, builds, versions=None):
        stand_in_builds.make_builds(builds, VERSION, versions)

    def old_release(self, folder):
        folder.mkdir(exist_ok=True)
        for name in release_names("1.0"):
            (folder / name).write_text(f"old {name}\n")

    def run_release(self, environment=None, command=None):
        return subprocess.run(command or ["bash", str(self.tree / "scripts" / "release.sh")], capture_output=True,
                              text=True, cwd=self.scratch, timeout=120,
                              env={**os.environ, "PATH": f"{self.bin}:{os.environ['PATH']}",
                                   "SOURCE_DATE_EPOCH": EPOCH, **(environment or {})})

    def assert_refused_before_building(self, run, says):
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
        self.assertIn(says, run.stderr)
        self.assertFalse(self.built.exists(), "something was built")

    def assert_the_new_release_in(self, folder, also=()):
        self.assertEqual(sorted(entry.name for entry in folder.iterdir()), sorted(release_names(VERSION) + list(also)))
        sums = subprocess.run(["sha256sum", "--check", "--strict", "--quiet", "SHA256SUMS"], cwd=folder,
                              capture_output=True, text=True)
        self.assertEqual(sums.returncode, 0, sums.stdout + sums.stderr)

    def test_a_release_takes_the_place_of_the_old_one(self):
        self.old_release(self.dist)
        run = self.run_release()
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assert_the_new_release_in(self.dist)
        self.assertIn("--build --preset gp2x", self.built.read_text())

    def test_a_release_into_a_mount_point_replaces_its_files(self):
        if os.geteuid() != 0:
            self.skipTest("a mount namespace of the test's own needs root")
        # dist/ is a tmpfs in a namespace of the run's own; what it holds
        # at the end is copied out to be seen.
        self.dist.mkdir()
        seen = self.scratch / "seen"
        script = (f'mount -t tmpfs playfield-dist "{self.dist}" && '
                  f'for name in {" ".join(release_names("1.0"))}; do echo old >"{self.dist}/$name"; done && '
                  f'bash "{self.tree}/scripts/release.sh" && cp -a "{self.dist}" "{seen}"')
        run = self.run_release(command=["unshare", "-m", "--propagation", "private", "sh", "-c", script])
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assert_the_new_release_in(seen)

    def test_a_file_no_release_writes_is_named_and_kept(self):
        self.old_release(self.dist)
        (self.dist / "NOTES").write_text("the user's own\n")
        run = self.run_release()
        self.assert_refused_before_building(run, f"{self.dist}/NOTES is no file of a release")
        self.assertEqual((self.dist / "NOTES").read_text(), "the user's own\n")
        self.assertEqual(sorted(entry.name for entry in self.dist.iterdir()), sorted(release_names("1.0") + ["NOTES"]))

    def test_a_version_that_cannot_name_a_release_is_refused_before_building(self):
        for version, says in (("release/1.0", "cannot name a release"), ('v1"x', "cannot name a release"),
                              ("", "the version is unknown")):
            with self.subTest(version=version):
                (self.tree / "VERSION").write_text(version + "\n")
                self.assert_refused_before_building(self.run_release(), says)

    def test_a_time_that_a_zip_cannot_hold_is_refused_before_building(self):
        for epoch, shown in (("garbage", "'garbage'"), ("1e9", "'1e9'"), ("-1", "'-1'"),
                             ("99999999999", "'99999999999'"),
                             ("9" * 5000, "'99999999999999999999'... (5000 characters)")):
            with self.subTest(epoch=epoch[:20]):
                run = self.run_release({"SOURCE_DATE_EPOCH": epoch})
                self.assert_refused_before_building(run, f"SOURCE_DATE_EPOCH is {shown}:")

    def test_a_program_of_another_version_stops_the_packaging(self):
        self.old_release(self.dist)
        for preset, program in (("gp2x", package.GP2X.path), ("aarch64", "src/driver/linux/playfield"),
                                ("gcc", package.RENDERER.path)):
            with self.subTest(preset=preset):
                shutil.rmtree(self.tree / "build")
                self.make_builds(self.tree / "build", {preset: "1.9"})
                run = self.run_release()
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertEqual(run.stderr.splitlines()[-1],
                                 f"package.py: {self.tree}/build/{preset}/{program} carries playfield 1.9, not "
                                 f"{VERSION}: build the {preset} preset's "
                                 f"{' '.join(next(b for b in package.BUILDS if b.preset == preset).targets)} again")
                self.assertEqual(sorted(entry.name for entry in self.dist.iterdir()), release_names("1.0"))

    def test_a_name_with_control_characters_is_shown_quoted_in_one_line(self):
        self.old_release(self.dist)
        for name, shown in (("playfield-\n-web.zip", '"playfield-\\n-web.zip"'),
                            ("evil\x1b[2J.txt", '"evil\\e[2J.txt"')):
            with self.subTest(name=name):
                (self.dist / name).write_text("the user's own\n")
                run = self.run_release()
                self.assert_refused_before_building(run, " is no file of a release")
                self.assertTrue(run.stderr.startswith(f'package.py: "{self.dist}/{shown[1:]} is no file'), run.stderr)
                self.assertNotIn("\x1b", run.stderr)
                (self.dist / name).unlink()

    def test_a_full_dist_is_one_line_and_keeps_the_old_release(self):
        if os.geteuid() != 0:
            self.skipTest("a mount namespace of the test's own needs root")
        # dist/ is a small tmpfs in a namespace of the run's own, filled to
        # the brim by the old release; what it holds at the end is copied
        # out to be seen.
        self.dist.mkdir()
        seen, before = self.scratch / "seen", self.scratch / "before.sha256"
        old = release_names("1.0")
        script = (f'mount -t tmpfs -o size=256k playfield-dist "{self.dist}" && cd "{self.dist}" && '
                  f'for name in {" ".join(old)}; do echo old >"$name"; done && '
                  f'{{ head -c 1M /dev/zero >playfield-1.0.mp4 2>/dev/null; true; }} && '
                  f'sha256sum {" ".join(old)} >"{before}" && cd "{self.scratch}" && '
                  f'{{ bash "{self.tree}/scripts/release.sh"; status=$?; }}; '
                  f'cp -a "{self.dist}" "{seen}" && exit $status')
        run = self.run_release(command=["unshare", "-m", "--propagation", "private", "sh", "-c", script])
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertNotIn("Traceback", run.stderr)
        self.assertEqual(run.stderr.splitlines()[-1],
                         f"package.py: cannot write the release into {self.dist}: No space left on device")
        self.assertEqual(sorted(entry.name for entry in seen.iterdir()), old)
        kept = subprocess.run(["sha256sum", "--check", "--quiet", str(before)], cwd=seen, capture_output=True,
                              text=True)
        self.assertEqual(kept.returncode, 0, kept.stdout + kept.stderr)
        self.assertGreater((seen / "playfield-1.0.mp4").stat().st_size, 100000, "the tmpfs was not filled")

    def test_a_renderer_that_fails_on_the_video_is_one_line(self):
        renderer = self.tree / "build" / package.RENDERER.preset / package.RENDERER.path
        renderer.write_text(f'#!/bin/sh\nif [ "$1" = --version ]; then echo "playfield {VERSION}"; exit; fi\nexit 3\n')
        run = subprocess.run([sys.executable, str(self.tree / "release" / "package.py"), "--out", str(self.dist)],
                             capture_output=True, text=True, env={**os.environ, "SOURCE_DATE_EPOCH": EPOCH})
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertEqual(run.stderr, f"package.py: {renderer} failed (exit status 3)\n")
        self.assertFalse(self.dist.exists())

    def test_each_archive_unpacks_into_a_folder_of_its_own_name(self):
        run = self.run_release()
        self.assertEqual(run.returncode, 0, run.stderr)
        for archive in sorted(self.dist.glob("*.zip")) + sorted(self.dist.glob("*.tar.gz")):
            with self.subTest(archive=archive.name):
                folder = archive.name.removesuffix(".zip").removesuffix(".tar.gz")
                if archive.suffix == ".zip":
                    with zipfile.ZipFile(archive) as opened:
                        names = opened.namelist()
                else:
                    with tarfile.open(archive) as opened:
                        names = [member.name + ("/" if member.isdir() else "") for member in opened.getmembers()]
                self.assertEqual(names[0], folder + "/")
                for name in names:
                    self.assertTrue(name.startswith(folder + "/"), name)
        with zipfile.ZipFile(self.dist / f"playfield-{VERSION}-gp2x.zip") as gp2x:
            readme = gp2x.read(f"playfield-{VERSION}-gp2x/README.txt").decode()
        self.assertIn(f'Copy the folder "playfield-{VERSION}-gp2x"', readme)
        self.assertNotIn("$", readme)

    def test_the_web_archive_holds_the_pages_files_and_its_readme(self):
        run = self.run_release()
        self.assertEqual(run.returncode, 0, run.stderr)
        folder = f"playfield-{VERSION}-web"
        with zipfile.ZipFile(io.BytesIO((self.dist / f"{folder}.zip").read_bytes())) as archive:
            self.assertEqual(archive.namelist(), [f"{folder}/", f"{folder}/README.txt"] +
                             [f"{folder}/{page}" for page in PAGE_FILES])
            readme = archive.read(f"{folder}/README.txt").decode()
        self.assertIn(f"Playfield {VERSION} for web browsers", readme)
        self.assertIn("python3 -m http.server", readme)
        self.assertIn("file://", readme)
        self.assertNotIn("$", readme)

    def test_out_may_be_a_link_to_a_folder_or_dot(self):
        package_py = [sys.executable, str(self.tree / "release" / "package.py")]
        folder, link = self.scratch / "releases", self.scratch / "latest"
        self.old_release(folder)
        link.symlink_to(folder)
        empty = self.scratch / "empty"
        empty.mkdir()
        for out, cwd, written in ((link, self.scratch, folder), (".", empty, empty)):
            with self.subTest(out=out):
                run = subprocess.run(package_py + ["--out", str(out)], capture_output=True, text=True, cwd=cwd,
                                     env={**os.environ, "SOURCE_DATE_EPOCH": EPOCH})
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assert_the_new_release_in(written)
        self.assertTrue(link.is_symlink())


if __name__ == "__main__":
    unittest.main(verbosity=2)
