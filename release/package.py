#!/usr/bin/env python3
"""Packages a release from the presets' builds of its programs.

    release/package.py --builds
        prints, one line per build a release takes programs from, its preset
        and the targets to build there (the renderer's first: the cross
        builds need its build)
    release/package.py --out DIR [--video FILE] [--from BUILDS]
        writes the release into DIR, a new or empty directory: the archives,
        the video and SHA256SUMS; BUILDS (default: build/ of the source tree)
        holds a directory per preset, as the presets lay them out. The video
        is one whole cycle at three times the screen's size, rendered by the
        renderer there, or FILE (a shorter one, for a test)

The release is named with the version its programs were built with (as the
renderer says it). The same programs give the same bytes, whenever and
wherever they are packaged: every entry is dated at the release's time
(scripts/version.py), owned by user and group 0 with the mode 0755 (a program
or a folder) or 0644, in the order of its name; no archive holds anything of
the machine that made it, and gzip's header holds no name and no time.
"""
import argparse
import gzip
import hashlib
import io
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time
import zipfile
from dataclasses import dataclass
from pathlib import Path
from string import Template

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "scripts"))
import version as source_version  # noqa: E402


@dataclass(frozen=True)
class Build:
    preset: str
    targets: tuple
    path: str  # what the release takes, in the preset's build directory


@dataclass(frozen=True)
class Board:
    machine: str  # the archive's name ends in linux-MACHINE
    build: Build  # playfield
    fb: Build  # playfield-fb
    boards: str  # README.txt: which boards it is for


def linux_programs(preset):
    """The builds of a Linux archive's two programs, playfield and playfield-fb."""
    return (Build(preset, ("playfield",), "src/driver/linux/playfield"),
            Build(preset, ("playfield-fb",), "src/driver/linux/playfield-fb"))


RENDERER = Build("gcc", ("playfield-asset-compiler", "playfield-render"), "frontends/render/playfield-render")
GP2X = Build("gp2x", ("playfield-gpe",), "src/driver/gp2x/playfield.gpe")
WEB = Build("web", ("playfield-web-site",), "frontends/web/site")
BOARDS = (
    Board("armv4t", *linux_programs("armv4t"),
          "Any ARM board or device from the ARM920T (ARMv4T) on whose Linux kernel\n"
          "speaks the EABI (every kernel since 2.6.16 built for it): ARM9 and ARM11\n"
          "boards, the Raspberry Pi 1 and Zero, and newer ARM boards with a 32-bit\n"
          "system. (The GP2X's own kernel does not: the GP2X has playfield.gpe.)"),
    Board("armv7-neon", *linux_programs("armv7-neon"),
          "ARMv7 boards with NEON (Cortex-A7, A8, A9 with NEON, A15, A17), such as\n"
          "the Raspberry Pi 2, the BeagleBone Black and i.MX6 boards, with a 32-bit\n"
          "system, or a 64-bit ARM board whose kernel runs 32-bit programs. There it\n"
          "is faster than the armv4t program."),
    Board("aarch64", *linux_programs("aarch64"),
          "64-bit ARM (ARMv8, AArch64) boards with a 64-bit Linux system, such as the\n"
          "Raspberry Pi 3, 4 and 5 with a 64-bit system."),
    Board("x86_64", *linux_programs("x86_64"),
          "64-bit PCs (x86-64) with Linux: playfield-fb plays on the console's\n"
          "framebuffer in the mode it is in, the firmware's (efifb, vesafb,\n"
          "simpledrm) or a graphics driver's."),
)
BUILDS = (RENDERER, GP2X, WEB) + tuple(build for board in BOARDS for build in (board.build, board.fb))

PROGRAM_MODE = 0o755
ZIP_EARLIEST = 315532800  # 1980-01-01, the first time a zip archive can hold
FILE_MODE = 0o644


@dataclass(frozen=True)
class Entry:
    name: str  # in the archive; a folder's ends in /
    data: bytes = b""
    mode: int = PROGRAM_MODE


class Release:
    def __init__(self, epoch, builds):
        self.epoch = epoch
        self.builds = builds
        self.version = self.built_version()

    def path(self, build):
        path = self.builds / build.preset / build.path
        if not path.exists():
            raise SystemExit(f"package.py: {path} is missing: build the {build.preset} preset's "
                             f"{' '.join(build.targets)} first")
        return path

    def built_version(self):
        # That of the programs, as the renderer's build was given it.
        answer = subprocess.run([self.path(RENDERER), "--version"], capture_output=True, text=True, check=True)
        return answer.stdout.removeprefix("playfield ").strip()

    def readme(self, template, **fields):
        text = Template((ROOT / "release" / template).read_text())
        return text.substitute(version=self.version, **fields).encode()

    def gp2x(self):
        return {f"playfield-{self.version}-gp2x.zip": zip_archive([
            Entry("playfield/"),
            Entry("playfield/README.txt", self.readme("README-gp2x.txt"), FILE_MODE),
            Entry("playfield/playfield.gpe", self.path(GP2X).read_bytes()),
        ], self.epoch)}

    def boards(self):
        archives = {}
        for board in BOARDS:
            folder = f"playfield-{self.version}-linux-{board.machine}"
            archives[folder + ".tar.gz"] = tar_gz_archive([
                Entry(folder + "/"),
                Entry(folder + "/README.txt", self.readme("README-linux.txt", machine=board.machine,
                                                          boards=board.boards), FILE_MODE),
                Entry(folder + "/playfield", self.path(board.build).read_bytes()),
                Entry(folder + "/playfield-fb", self.path(board.fb).read_bytes()),
            ], self.epoch)
        return archives

    def web(self):
        site = self.path(WEB)
        pages = [Entry(f"playfield/{file.name}", file.read_bytes(), FILE_MODE)
                 for file in site.iterdir() if file.is_file()]
        return {f"playfield-{self.version}-web.zip": zip_archive([Entry("playfield/")] + pages, self.epoch)}

    def video(self, video):
        if video:
            return video.read_bytes()
        with tempfile.TemporaryDirectory() as scratch:
            cycle = Path(scratch) / "playfield.mp4"
            subprocess.run([self.path(RENDERER), "--cycles", "1", "--scale", "3", "--out", cycle], check=True)
            return cycle.read_bytes()

    def files(self, video):
        files = {**self.gp2x(), **self.boards(), **self.web(), f"playfield-{self.version}.mp4": self.video(video)}
        sums = "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in sorted(files.items()))
        files["SHA256SUMS"] = sums.encode()
        return files


def in_order(entries):
    return sorted(entries, key=lambda entry: entry.name)


def zip_archive(entries, epoch):
    # zipfile writes no extra fields (no extended times, no Unix owners):
    # a name, the DOS time, the mode in the external attributes.
    stream = io.BytesIO()
    with zipfile.ZipFile(stream, "w") as archive:
        for entry in in_order(entries):
            info = zipfile.ZipInfo(entry.name, date_time=time.gmtime(max(epoch, ZIP_EARLIEST))[:6])
            info.create_system = 3  # Unix, whose mode bits the attributes hold
            folder = entry.name.endswith("/")
            info.external_attr = ((0o040000 if folder else 0o100000) | entry.mode) << 16 | (0x10 if folder else 0)
            info.compress_type = zipfile.ZIP_STORED if folder else zipfile.ZIP_DEFLATED
            archive.writestr(info, entry.data)
    return stream.getvalue()


def tar_gz_archive(entries, epoch):
    tar_stream = io.BytesIO()
    with tarfile.open(fileobj=tar_stream, mode="w", format=tarfile.USTAR_FORMAT) as archive:
        for entry in in_order(entries):
            info = tarfile.TarInfo(entry.name.rstrip("/"))
            info.type = tarfile.DIRTYPE if entry.name.endswith("/") else tarfile.REGTYPE
            info.size = len(entry.data)
            info.mode = entry.mode
            info.mtime = epoch
            info.uid = info.gid = 0
            info.uname = info.gname = ""
            archive.addfile(info, io.BytesIO(entry.data))
    stream = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", fileobj=stream, mtime=0) as compressed:
        compressed.write(tar_stream.getvalue())
    return stream.getvalue()


def refuse_a_used_folder(out):
    if out.exists() and (not out.is_dir() or any(out.iterdir())):
        raise SystemExit(f"package.py: {out} exists and is not an empty folder: name a new one, or remove it")


def write_release(files, out):
    """Writes the files into `out` at once: into a folder beside it, renamed into place when complete."""
    refuse_a_used_folder(out)
    out.parent.mkdir(parents=True, exist_ok=True)
    staging = Path(tempfile.mkdtemp(prefix=f".{out.name}-", dir=out.parent))
    try:
        for name, data in files.items():
            (staging / name).write_bytes(data)
            (staging / name).chmod(FILE_MODE)
        staging.chmod(PROGRAM_MODE)
        if out.exists():
            out.rmdir()
        staging.rename(out)
    except BaseException:
        shutil.rmtree(staging, ignore_errors=True)
        raise


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--builds", action="store_true", help="print the builds a release needs")
    parser.add_argument("--video", type=Path, help="the release's video (default: one whole cycle, rendered)")
    parser.add_argument("--out", type=Path, help="a new or empty folder for the release")
    parser.add_argument("--from", dest="builds_dir", type=Path, default=ROOT / "build",
                        help="the folder of the presets' builds (default: build/ of the source tree)")
    arguments = parser.parse_args()
    if arguments.builds:
        for build in BUILDS:
            print(build.preset, *build.targets)
        return 0
    if not arguments.out:
        parser.error("--out names the release's folder (or --builds alone)")
    refuse_a_used_folder(arguments.out)  # before the work, not after it
    if arguments.video and not arguments.video.is_file():
        raise SystemExit(f"package.py: no video at {arguments.video}")
    try:
        epoch = source_version.source_date_epoch()
    except source_version.NoVersion as error:
        raise SystemExit(f"package.py: {error}")
    release = Release(epoch, arguments.builds_dir)
    write_release(release.files(arguments.video), arguments.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
