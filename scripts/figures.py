"""Where the measuring scripts put their figures, and how a page of the docs
carries them.

A figure is a block of Markdown (a table and what it says) with a stamp: the
commit measured, the machine's processor and cores, and the date. Every run
writes each block, as NAME.md, and every picture it draws into FOLDER
(out/figures, which git ignores), so that measuring changes nothing in the
tree. Asked to write the docs, it also replaces each block of a page between
its marked lines

    <!-- begin: NAME -->
    ...
    <!-- end: NAME -->

and copies the pictures beside the page. A page whose marks are missing, out
of order or given twice is refused in one line before anything of the docs
is written; a page is written whole or not at all.
"""
import datetime
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "scripts"))
import version  # noqa: E402

FOLDER = ROOT / "out" / "figures"
PAGE = ROOT / "docs" / "performance.md"
MARK = re.compile(r"<!-- (begin|end): ([A-Za-z0-9_.-]+) -->")


class Unbalanced(Exception):
    """A page whose marked lines cannot be replaced; its text says where, in one line."""


def processor(cpuinfo="/proc/cpuinfo"):
    """The processor's name, as the kernel gives it."""
    try:
        with open(cpuinfo) as lines:
            for line in lines:
                key, colon, value = line.partition(":")
                if colon and key.strip() == "model name" and value.strip():
                    return value.strip()
    except OSError:
        pass
    return "a processor that names no model"


def cores():
    return len(os.sched_getaffinity(0))


def dirty(described):
    return described.endswith("-dirty")


def stamp(described=None, took=None):
    """One line under a block: what it measured, where and when; `took`, the run's seconds, if it is told."""
    described = described or version.version()
    line = (f"Measured at `{described}` on {processor()} ({cores()} cores), "
            f"{datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d}")
    if took is not None:
        seconds = round(took)
        line += f", in {seconds // 60} min {seconds % 60} s" if seconds >= 60 else f", in {seconds} s"
    line += "."
    if dirty(described):
        line += (" The tree held changes not committed: the build's layout, and so these figures, may differ "
                 "from a build of the commit.")
    return line


def replaced(text, blocks, where="the page"):
    """`text` with the lines between each block's marks replaced by the block (a blank line around it)."""
    lines = text.splitlines()
    spans, open_name, open_line = {}, None, 0
    for number, line in enumerate(lines, 1):
        mark = MARK.fullmatch(line.strip())
        if not mark:
            continue
        kind, name = mark.groups()
        if kind == "begin":
            if open_name is not None:
                raise Unbalanced(f"{where}:{number}: block {name} begins inside block {open_name} "
                                 f"(begun on line {open_line})")
            if name in spans:
                raise Unbalanced(f"{where}:{number}: block {name} is marked twice")
            open_name, open_line = name, number
        else:
            if name != open_name:
                raise Unbalanced(f"{where}:{number}: block {name} ends where it has not begun")
            spans[name] = (open_line, number)
            open_name = None
    if open_name is not None:
        raise Unbalanced(f"{where}:{open_line}: block {open_name} begins and never ends")
    missing = [name for name in blocks if name not in spans]
    if missing:
        raise Unbalanced(f"{where}: no marked lines for {', '.join(missing)} (<!-- begin: {missing[0]} --> "
                         f"and <!-- end: {missing[0]} -->)")
    # From the last block up, so that the line numbers above stay true.
    for name in sorted(blocks, key=lambda name: spans[name][0], reverse=True):
        begin, end = spans[name]
        lines[begin:end - 1] = ["", *blocks[name].strip("\n").splitlines(), ""]
    return "\n".join(lines) + "\n"


def write_whole(path, text):
    """Writes `path` through a file beside it, so that it is never half-written."""
    staging = path.with_name(f".{path.name}.{os.getpid()}")
    staging.write_text(text)
    staging.replace(path)


def shown(path):
    """`path` from the top of the tree, where it lies inside it."""
    return path.relative_to(ROOT) if path.is_relative_to(ROOT) else path


def draw(program, script, settings):
    """Runs gnuplot on `script` with `settings`; a failure ends `program` in one line."""
    try:
        drawn = subprocess.run(["gnuplot", "-e", settings, str(script)]).returncode == 0
    except OSError as error:
        sys.exit(f"{program}: gnuplot cannot be run ({error.strerror}): the Debian package gnuplot-nox has it")
    if not drawn:
        sys.exit(f"{program}: gnuplot could not draw the chart")


def publish(blocks, pictures=(), docs=False, page=PAGE):
    """Writes each block into FOLDER/NAME.md, then, with `docs`, into `page` and `pictures` (files of
    FOLDER) beside it. Says where they went on standard error."""
    FOLDER.mkdir(parents=True, exist_ok=True)
    for name, block in blocks.items():
        write_whole(FOLDER / f"{name}.md", block.strip("\n") + "\n")
    written = [shown(FOLDER)]
    if docs:
        try:
            text = replaced(page.read_text(), blocks, shown(page))
        except (Unbalanced, OSError) as refusal:
            raise SystemExit(f"{Path(sys.argv[0]).name}: {refusal}")
        for picture in pictures:
            staging = page.parent / f".{picture.name}.{os.getpid()}"
            shutil.copyfile(picture, staging)
            staging.replace(page.parent / picture.name)
        write_whole(page, text)
        written.append(shown(page))
    print(f"== the figures are in {' and '.join(map(str, written))}", file=sys.stderr)
