#!/usr/bin/env python3
"""The version of this source tree, and the time a release of it is dated.

    scripts/version.py                      prints the version
    scripts/version.py --source-date-epoch  prints the release's time, in seconds since 1970
    scripts/version.py --write-source FILE  writes FILE, the C++ definition of the
                                            version line, unless it holds it already

The version is `git describe --tags --always --dirty` of the tree's own git
history, or, where the tree has none (an unpacked source archive), the first
line of its VERSION file. The release's time is SOURCE_DATE_EPOCH where that
is set, else the time of the commit, else that of the VERSION file.
"""
import os
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
VERSION_FILE = ROOT / "VERSION"


class NoVersion(Exception):
    pass


def git(*arguments):
    """The output of a git command in the tree, or None where the tree has no history of its own."""
    try:
        top = subprocess.run(["git", "-C", str(ROOT), "rev-parse", "--show-toplevel"],
                             capture_output=True, text=True, check=True).stdout.strip()
        if Path(top).resolve() != ROOT:
            return None  # the history of some directory around the tree
        return subprocess.run(["git", "-C", str(ROOT), *arguments],
                              capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return None


def version():
    described = git("describe", "--tags", "--always", "--dirty")
    if described:
        return described
    try:
        line = VERSION_FILE.read_text().splitlines()[0].strip()
    except (OSError, IndexError):
        line = ""
    if not line:
        raise NoVersion(f"no git history in {ROOT} and no version in {VERSION_FILE}")
    return line


def source_date_epoch():
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    committed = git("log", "-1", "--format=%ct")
    if committed:
        return int(committed)
    try:
        return int(VERSION_FILE.stat().st_mtime)
    except OSError:
        raise NoVersion(f"no SOURCE_DATE_EPOCH, no git history in {ROOT} and no {VERSION_FILE}")


def version_source(text):
    # Used and retained, the line stays in a program linked with
    # --gc-sections that never reads it.
    return ("// Written by scripts/version.py: the version of this build.\n"
            '#include "version/version.h"\n'
            "\n"
            f'[[gnu::used, gnu::retain]] const char kPlayfieldVersionLine[] = "playfield {text}";\n')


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
            print(version())
        elif arguments == ["--source-date-epoch"]:
            print(source_date_epoch())
        elif len(arguments) == 2 and arguments[0] == "--write-source":
            write_source(arguments[1])
        else:
            print(__doc__.split("\n\n")[1], file=sys.stderr)
            return 2
    except NoVersion as error:
        print(f"version.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
