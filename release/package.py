#!/usr/bin/env python3
"""Packages a release from the presets' builds of its programs.

    release/package.py --builds
        prints, one line per build a release takes programs from, its preset
        and the targets to build there
    release/package.py --out DIR --check
        checks, before anything is built, what the release will need of the
        tree and of DIR, and prints the release's version
    release/package.py --out DIR [--video FILE] [--from BUILDS]
        writes the release into DIR: the archives, the video and SHA256SUMS.
        BUILDS (default: build/ of the source tree) holds a directory per
        preset, as the presets lay them out. The video is one whole cycle at
        three times the screen's size, rendered by the renderer there, or
        FILE (a shorter one, for a test)

The release is named with the tree's version (scripts/version.py, which also
says what a release's version and time may be), and every program it packs,
and the renderer that renders its video, must carry that version: a program
built before the last commit stops the packaging. The web archive holds the
files of the page's folder that its build lists (site-files.txt), not
whatever else lies there.

DIR is a new folder, or one holding only files of releases: a file that no
release writes stops the packaging before anything is done, and is never
deleted. The new release is written beside them in DIR, checked against its
SHA256SUMS, and only then takes its place, file by file, SHA256SUMS last;
the files of the release it replaces are removed after that. DIR itself is
never removed, so it may be a mount point.

The Linux programs come in an archive for each kind of board
(playfield-VERSION-linux-MACHINE: playfield and playfield-fb), and all of
them in one for any Linux machine (playfield-VERSION-linux): the folder
playfield/ holds a folder per kind of board, MACHINE/, with its two
programs, and beside it stands the launcher playfield.sh
(release/playfield.sh), which starts the one for the machine it runs on.

Each archive unpacks into a folder of its own name (the archive's name
without .zip or .tar.gz), so that archives unpacked side by side never
meet. A name in a message is shown as the C++ programs' messages show it
(quoted_path), and every failure, a full disk too, is one line and status 1.

The same programs give the same bytes, whenever and wherever they are
packaged: every entry is dated at the release's time, owned by user and
group 0 with the mode 0755 (a program or a folder) or 0644, in the order of
its name; no archive holds anything of the machine that made it, and gzip's
header holds no name and no time.
"""
import argparse
import gzip
import hashlib
import io
import os
import re
import shutil
import signal
import subprocess
import sys
import tarfile
import tempfile
import textwrap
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
    machine: str  # its archive's name ends in linux-MACHINE; its folder in the one for any machine
    build: Build  # playfield
    fb: Build  # playfield-fb
    boards: str  # README.txt: which boards it is for


def linux_programs(preset):
    """The builds of a Linux archive's two programs, playfield and playfield-fb."""
    return (Build(preset, ("playfield",), "src/driver/linux/playfield"),
            Build(preset, ("playfield-fb",), "src/driver/linux/playfield-fb"))


RENDERER = Build("gcc", ("playfield-render",), "frontends/render/playfield-render")
GP2X = Build("gp2x", ("playfield-gpe",), "src/driver/gp2x/playfield.gpe")
WEB = Build("web", ("playfield-web-site",), "frontends/web/site")
WEB_FILES = "frontends/web/site-files.txt"  # beside the site, in the web build
BOARDS = (
    Board("armv4t", *linux_programs("armv4t"),
          "Any ARM board or device from the ARM920T (ARMv4T) on whose Linux kernel\n"
          "speaks the EABI (every kernel since 2.6.16 built for it): ARM9 and ARM11\n"
          "boards, the Raspberry Pi 1 and Zero, and newer ARM boards with a 32-bit\n"
          "system. (The GP2X's own kernel does not: the GP2X has playfield.gpe.)"),
    Board("armv7-neon", *linux_programs("armv7-neon"),
          "ARMv7 boards with NEON, VFPv4 and integer division (Cortex-A7, A15,\n"
          "A17), such as the Raspberry Pi 2, with a 32-bit system, or a 64-bit ARM\n"
          "board whose kernel runs 32-bit programs. There it is faster than the\n"
          "armv4t program. The Cortex-A8 and A9 (the BeagleBone Black, i.MX6\n"
          "boards) have no integer division: the armv4t program is theirs."),
    Board("aarch64", *linux_programs("aarch64"),
          "64-bit ARM (ARMv8, AArch64) boards and handhelds whose Linux kernel is a\n"
          "64-bit one, whatever the system's own programs are built for, such as\n"
          "the Raspberry Pi 3, 4 and 5."),
    Board("x86_64", *linux_programs("x86_64"),
          "64-bit PCs (x86-64) with Linux: playfield-fb plays on the console's\n"
          "framebuffer in the mode it is in, the firmware's (efifb, vesafb,\n"
          "simpledrm) or a graphics driver's."),
)
BUILDS = (RENDERER, GP2X, WEB) + tuple(build for board in BOARDS for build in (board.build, board.fb))

LAUNCHER = "playfield.sh"  # in release/, and at the top of the Linux archive
PROGRAMS_FOLDER = "playfield"  # beside the launcher, a folder per board's machine

PROGRAM_MODE = 0o755
FILE_MODE = 0o644
SUMS = "SHA256SUMS"
# The names of the files a release of any version writes.
RELEASE_FILE = re.compile(r"playfield-.+(-gp2x\.zip|-web\.zip|\.mp4|-linux(-(" +
                          "|".join(re.escape(board.machine) for board in BOARDS) + r"))?\.tar\.gz)")
STAGING_PREFIX = ".release-"


class Refusal(Exception):
    pass


def is_control(byte):
    return byte < 0x20 or byte == 0x7f


def is_c1_control(data, at):
    """Whether a C1 control, U+0080 to U+009F, starts at `at`: 0xC2 then 0x80
    to 0x9F in UTF-8."""
    return data[at] == 0xc2 and at + 1 < len(data) and 0x80 <= data[at + 1] <= 0x9f


QUOTED_ESCAPES = {ord("\n"): b"\\n", ord("\t"): b"\\t", ord("\r"): b"\\r", 0x1b: b"\\e", ord('"'): b'\\"',
                  ord("\\"): b"\\\\"}


def quoted_path(name):
    """A name (a str, bytes or a path) as a message shows it, by the rule of
    src/hosted/quoted_path.h: as it is, unless it holds a control character
    (a byte below 0x20, DEL, or a C1 control in UTF-8). Such a name is shown
    in double quotes with C escapes: \\n, \\t, \\r, \\e, \\" and \\\\, and \\xNN
    for any other control byte (\\u0080 to \\u009f for a C1 control). Bytes
    that are no UTF-8 stay as they are, as surrogate escapes of the str."""
    data = os.fsencode(name)
    if not any(is_control(byte) or is_c1_control(data, at) for at, byte in enumerate(data)):
        return os.fsdecode(data)
    quoted = bytearray(b'"')
    at = 0
    while at < len(data):
        byte = data[at]
        if byte in QUOTED_ESCAPES:
            quoted += QUOTED_ESCAPES[byte]
        elif is_c1_control(data, at):
            at += 1
            quoted += b"\\u%04x" % data[at]
        elif is_control(byte):
            quoted += b"\\x%02x" % byte
        else:
            quoted.append(byte)
        at += 1
    return os.fsdecode(bytes(quoted + b'"'))


@dataclass(frozen=True)
class Entry:
    name: str  # in the archive; a folder's ends in /
    data: bytes = b""
    mode: int = PROGRAM_MODE


def version_line(version):
    return f"playfield {version}".encode("utf-8", errors="surrogateescape")


class Release:
    def __init__(self, version, epoch, builds):
        self.version = version
        self.epoch = epoch
        self.builds = builds
        self.check_renderer()

    def path(self, build, path=None):
        path = self.builds / build.preset / (path or build.path)
        if not path.exists():
            raise Refusal(f"{quoted_path(path)} is missing: build the {build.preset} preset's "
                          f"{' '.join(build.targets)} first")
        return path

    def rebuild(self, build, carries):
        return Refusal(f"{quoted_path(self.path(build))} carries {quoted_path(carries)}, not {self.version}: "
                       f"build the {build.preset} preset's {' '.join(build.targets)} again")

    def check_renderer(self):
        answer = subprocess.run([self.path(RENDERER), "--version"], capture_output=True, check=True).stdout
        if answer != version_line(self.version) + b"\n":
            raise self.rebuild(RENDERER, answer.decode(errors="replace").strip() or "no version")

    def program(self, build):
        """The program's bytes, which must hold the release's version line."""
        data = self.path(build).read_bytes()
        if version_line(self.version) + b"\0" not in data:
            lines = sorted({line.decode(errors="replace") for line in re.findall(rb"playfield [!-~]{1,80}(?=\0)", data)})
            raise self.rebuild(build, " and ".join(lines) or "no version line")
        return data

    def readme(self, template, **fields):
        text = Template((ROOT / "release" / template).read_text())
        return text.substitute(version=self.version, **fields).encode()

    def folder(self, kind):
        """The folder an archive unpacks into, which names the archive."""
        return f"playfield-{self.version}-{kind}"

    def gp2x(self):
        folder = self.folder("gp2x")
        return {folder + ".zip": zip_archive(in_folder(folder, [
            Entry("README.txt", self.readme("README-gp2x.txt", folder=folder), FILE_MODE),
            Entry("playfield.gpe", self.program(GP2X)),
        ]), self.epoch)}

    def boards(self):
        archives = {}
        for board in BOARDS:
            folder = self.folder(f"linux-{board.machine}")
            archives[folder + ".tar.gz"] = tar_gz_archive(in_folder(folder, [
                Entry("README.txt", self.readme("README-linux.txt", machine=board.machine, boards=board.boards),
                      FILE_MODE),
                Entry("playfield", self.program(board.build)),
                Entry("playfield-fb", self.program(board.fb)),
            ]), self.epoch)
        return archives

    def linux(self):
        """Every board's programs, and the launcher that picks one."""
        folder = self.folder("linux")
        machines = "\n\n".join(f"{PROGRAMS_FOLDER}/{board.machine}/\n" + textwrap.indent(board.boards, "    ")
                                 for board in BOARDS)
        entries = [
            Entry("README.txt", self.readme("README-linux-any.txt", folder=folder, machines=machines), FILE_MODE),
            Entry(LAUNCHER, (ROOT / "release" / LAUNCHER).read_bytes()),
            Entry(PROGRAMS_FOLDER + "/"),
        ]
        for board in BOARDS:
            programs = f"{PROGRAMS_FOLDER}/{board.machine}/"
            entries += [Entry(programs), Entry(programs + "playfield", self.program(board.build)),
                        Entry(programs + "playfield-fb", self.program(board.fb))]
        return {folder + ".tar.gz": tar_gz_archive(in_folder(folder, entries), self.epoch)}

    def web(self):
        folder = self.folder("web")
        self.path(WEB)  # the site's folder, named if it is missing
        names = self.path(WEB, WEB_FILES).read_text().split()
        pages = [Entry(name, self.path(WEB, f"{WEB.path}/{name}").read_bytes(), FILE_MODE) for name in names]
        readme = Entry("README.txt", self.readme("README-web.txt", files=", ".join(names)), FILE_MODE)
        return {folder + ".zip": zip_archive(in_folder(folder, [readme] + pages), self.epoch)}

    def video(self, video):
        if video:
            return video.read_bytes()
        with tempfile.TemporaryDirectory() as scratch:
            cycle = Path(scratch) / "playfield.mp4"
            subprocess.run([self.path(RENDERER), "--cycles", "1", "--scale", "3", "--out", cycle], check=True)
            return cycle.read_bytes()

    def files(self, video):
        files = {**self.gp2x(), **self.boards(), **self.linux(), **self.web(),
                 f"playfield-{self.version}.mp4": self.video(video)}
        files[SUMS] = sums(files).encode()
        return files


def sums(files):
    return "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in sorted(files.items()))


def in_folder(folder, entries):
    """The entries inside `folder`, and the folder itself."""
    return [Entry(folder + "/")] + [Entry(f"{folder}/{entry.name}", entry.data, entry.mode) for entry in entries]


def in_order(entries):
    return sorted(entries, key=lambda entry: entry.name)


def zip_archive(entries, epoch):
    # zipfile writes no extra fields (no extended times, no Unix owners):
    # a name, the DOS time, the mode in the external attributes.
    stream = io.BytesIO()
    with zipfile.ZipFile(stream, "w") as archive:
        for entry in in_order(entries):
            info = zipfile.ZipInfo(entry.name, date_time=time.gmtime(epoch)[:6])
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


def release_folder(out):
    """The folder `out` names (what a link there leads to, `.` by its own
    name), once it is known to hold nothing but files of releases."""
    folder = Path(os.path.abspath(out))
    if folder.is_symlink():
        if not folder.is_dir():
            raise Refusal(f"{quoted_path(out)} is a link, and not to a folder")
        folder = folder.resolve()
    if not folder.exists():
        return folder
    if not folder.is_dir():
        raise Refusal(f"{quoted_path(out)} is not a folder: name a folder for the release")
    for entry in sorted(folder.iterdir()):
        if not of_a_release(entry):
            raise Refusal(f"{quoted_path(entry)} is no file of a release: move it out of {quoted_path(out)} first "
                          "(a release replaces only the files of releases)")
    return folder


def of_a_release(entry):
    return (entry.name == SUMS or RELEASE_FILE.fullmatch(entry.name)) and entry.is_file() and not entry.is_symlink()


def write_release(files, folder):
    """Writes the files into `folder` beside what it holds, checks them, then
    puts them in place of the release there."""
    made = not folder.exists()
    staging = None
    try:
        folder.mkdir(parents=True, exist_ok=True)
        staging = Path(tempfile.mkdtemp(prefix=STAGING_PREFIX, dir=folder))
        for name, data in files.items():
            (staging / name).write_bytes(data)
            (staging / name).chmod(FILE_MODE)
        written = {name: (staging / name).read_bytes() for name in files if name != SUMS}
        if sums(written).encode() != (staging / SUMS).read_bytes():
            raise Refusal(f"the release written in {quoted_path(staging)} does not match its {SUMS}")
        if made:
            folder.chmod(PROGRAM_MODE)
        earlier = [entry for entry in folder.iterdir() if entry.name not in files and of_a_release(entry)]
        for name in sorted(files, key=lambda name: name == SUMS):
            (staging / name).rename(folder / name)
        for entry in earlier:
            entry.unlink()
        staging.rmdir()
    except BaseException as error:
        if staging:
            shutil.rmtree(staging, ignore_errors=True)
        if made:
            shutil.rmtree(folder, ignore_errors=True)
        if isinstance(error, OSError):
            # Named for the folder, never for the half-written staging.
            raise Refusal(f"cannot write the release into {quoted_path(folder)}: {error.strerror}") from error
        raise


def end_on_signal(number, frame):
    raise SystemExit(128 + number)  # through the clean-up of what is half-written


def say(message):
    """One line on standard error, its bytes as they are (a name's too)."""
    sys.stderr.flush()
    sys.stderr.buffer.write(os.fsencode(f"package.py: {message}\n"))
    sys.stderr.buffer.flush()


def failure(error):
    """An error of the system or of the renderer as one line."""
    if isinstance(error, subprocess.CalledProcessError):
        return f"{quoted_path(error.cmd[0])} failed ({describe_status(error.returncode)})"
    names = [quoted_path(name) for name in (error.filename, error.filename2) if name is not None]
    return ": ".join(names + [error.strerror or str(error)])


def describe_status(code):
    if code < 0:
        return "ended by " + next((known.name for known in signal.Signals if known == -code), f"signal {-code}")
    return f"exit status {code}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--builds", action="store_true", help="print the builds a release needs")
    parser.add_argument("--check", action="store_true", help="check the tree and --out, print the version")
    parser.add_argument("--video", type=Path, help="the release's video (default: one whole cycle, rendered)")
    parser.add_argument("--out", help="the release's folder: a new one, or one holding only releases")
    parser.add_argument("--from", dest="builds_dir", type=Path, default=ROOT / "build",
                        help="the folder of the presets' builds (default: build/ of the source tree)")
    arguments = parser.parse_args()
    if arguments.builds:
        for build in BUILDS:
            print(build.preset, *build.targets)
        return 0
    if not arguments.out:
        parser.error("--out names the release's folder (or --builds alone)")
    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, end_on_signal)
    try:
        # What the release needs of the tree and the folder, before any work.
        version = source_version.release_version()
        epoch = source_version.source_date_epoch()
        folder = release_folder(arguments.out)
        if arguments.video and not arguments.video.is_file():
            raise Refusal(f"no video at {quoted_path(arguments.video)}")
        if arguments.check:
            print(version)
            return 0
        release = Release(version, epoch, arguments.builds_dir)
        write_release(release.files(arguments.video), folder)
    except (Refusal, source_version.VersionError) as refusal:
        say(refusal)
        return 1
    except (OSError, subprocess.CalledProcessError) as error:
        say(failure(error))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
