#!/usr/bin/env python3
"""The version of this source tree, and the time a release of it is dated.

    scripts/version.py                      prints the version
    scripts/version.py --release            prints the version, if a release may be named with it
    scripts/version.py --source-date-epoch  prints the release's time, in seconds since 1970
    scripts/version.py --write-source FILE  writes FILE, the C++ definition of the
                                            version line, unless it holds it already

The version is `git describe --tags --always --dirty` of the tree's own git
history; in a tree made by `git archive` (a source download), what git wrote
into scripts/archived-version as it made the archive; else the first line
of the tree's VERSION file. A tree with none of these has the version "unknown", and says
why on standard error (git's own words where git refuses the tree). Any
version is written into C++ as a string literal, escaped.

A release is named with its version, so a release's version is not
"unknown" and holds only letters, digits and . + _ ~ -. Its time is
SOURCE_DATE_EPOCH where that is set, else the time of the commit (in an
archive, the archived commit), else that of the VERSION file: a whole number
of seconds from 315532800 (1980-01-01) to 4354819199 (2107-12-31 23:59:59),
the times a zip entry can hold.
"""
import os
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
VERSION_FILE = ROOT / "VERSION"
ARCHIVED_FILE = ROOT / "scripts" / "archived-version"
UNKNOWN = "unknown"
RELEASE_VERSION = re.compile(r"[A-Za-z0-9.+_~-]+")
EARLIEST, LATEST = 315532800, 4354819199


class VersionError(Exception):
    pass


def git(*arguments):
    """git's output in the tree's own history, or None, with why there is none."""
    try:
        done = subprocess.run(["git", "-C", str(ROOT), *arguments], capture_output=True, text=True)
    except OSError as error:
        return None, f"git cannot be run ({error.strerror})"
    if done.returncode != 0:
        words = done.stderr.strip().splitlines()
        return None, words[0].removeprefix("fatal: ") if words else f"git {arguments[0]} failed"
    return done.stdout.strip(), None


def history(*arguments):
    """The output of a git command in the tree's own history, or None, with
    why not: no history, git's refusal, or the history of a directory around it."""
    if not (ROOT / ".git").exists():
        return None, f"no git history in {ROOT}"
    top, refusal = git("rev-parse", "--show-toplevel")
    if top is None:
        return None, f"git refuses {ROOT}: {refusal}"
    if Path(top).resolve() != ROOT:
        return None, f"no git history in {ROOT}"
    return git(*arguments)


def archived():
    """(version, commit time) that git archive wrote, or None in any other tree."""
    try:
        line = ARCHIVED_FILE.read_text().splitlines()[-1]
    except (OSError, IndexError):
        return None
    if line.startswith("$Format:"):
        return None
    described, commit, committed = line.rsplit("|", 2)
    return described or commit, committed


def version_and_reason():
    """The version, and, where it is unknown, why."""
    described, why = history("describe", "--tags", "--always", "--dirty")
    if described:
        return described, None
    if archived():
        return archived()[0], None
    try:
        line = VERSION_FILE.read_text(encoding="utf-8", errors="surrogateescape").splitlines()[0].strip()
    except (OSError, IndexError):
        line = ""
    if line:
        return line, None
    return UNKNOWN, f"{why}, no version written by git archive and none in {VERSION_FILE}"


def version():
    return version_and_reason()[0]


def release_version():
    """The version, where a release may be named with it."""
    text, why = version_and_reason()
    if why:
        raise VersionError(f"the version is unknown ({why}): a release needs one")
    if not RELEASE_VERSION.fullmatch(text):
        raise VersionError(f"the version {text!r} cannot name a release: "
                           "a release's version holds only letters, digits and . + _ ~ -")
    return text


def shown_value(text, longest=40):
    """A value as a message shows it: quoted, and cut short past `longest`
    characters, so that the message stays a line."""
    if len(text) <= longest:
        return repr(text)
    return f"{text[:longest // 2]!r}... ({len(text)} characters)"


def checked_time(text, source):
    # Past any leading zeros, a number of more digits than the latest time's
    # is too late without being converted (Python refuses to convert one of
    # more than a few thousand digits).
    digits = text.lstrip("0") or "0"
    if not (text.isascii() and text.isdigit() and len(digits) <= len(str(LATEST))
            and EARLIEST <= int(digits) <= LATEST):
        raise VersionError(f"{source} is {shown_value(text)}: a release's time is a whole number of seconds since "
                           f"1970, from {EARLIEST} (1980-01-01) to {LATEST} (2107-12-31), as a zip entry holds it")
    return int(digits)


def source_date_epoch():
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return checked_time(os.environ["SOURCE_DATE_EPOCH"], "SOURCE_DATE_EPOCH")
    committed, why = history("log", "-1", "--format=%ct")
    if committed:
        return checked_time(committed, "the time of the commit")
    if archived():
        return checked_time(archived()[1], "the time of the archived commit")
    try:
        return checked_time(str(int(VERSION_FILE.stat().st_mtime)), f"the time of {VERSION_FILE}")
    except OSError:
        raise VersionError(f"no SOURCE_DATE_EPOCH, {why} and no {VERSION_FILE}")


def string_literal(text):
    """`text` as a C++ string literal: printable ASCII as it is, every other
    byte (of its UTF-8) and the quote and backslash as octal escapes."""
    data = text.encode("utf-8", errors="surrogateescape")
    return '"' + "".join(chr(byte) if 0x20 <= byte < 0x7f and byte not in b'"\\' else f"\\{byte:03o}"
                         for byte in data) + '"'


def version_source(text):
    # Used and retained, the line stays in a program linked with
    # --gc-sections that never reads it.
    return ("// Written by scripts/version.py: the version of this build.\n"
            '#include "version/version.h"\n'
            "\n"
            f"[[gnu::used, gnu::retain]] const char kPlayfieldVersionLine[] = {string_literal('playfield ' + text)};\n")


def write_source(path):
    path = Path(path)
    source = version_source(version())
    if path.exists() and path.read_text() == source:
        return  # what depends on it need not be built again
    temporary = path.with_name(path.name + ".new")
    temporary.write_text(source)
    temporary.replace(path)


def main(arguments):
    try:
        if not arguments:
            text, why = version_and_reason()
            if why:
                print(f"version.py: the version is {UNKNOWN}: {why}", file=sys.stderr)
            print(text)
        elif arguments == ["--release"]:
            print(release_version())
        elif arguments == ["--source-date-epoch"]:
            print(source_date_epoch())
        elif len(arguments) == 2 and arguments[0] == "--write-source":
            write_source(arguments[1])
        else:
            print(__doc__.split("\n\n")[1], file=sys.stderr)
            return 2
    except VersionError as error:
        print(f"version.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
