#!/usr/bin/env python3
"""Fails unless every source of src/ and assets/ includes only what its room may.

    check_room_includes.py TREE [GENERATED...]

TREE is the top of the source tree; GENERATED are sources the build
generates for the assets room (the images' pixels). A quoted include names
a file from the including file's directory, from TREE/src or from TREE; one
that names no file, or a file of a room the includer may not include,
breaks a law, as does a system header outside the room's list. Each broken
law is one line: the file, the line and the include.
"""
import re
import sys
from pathlib import Path

from laws import usage

# What a freestanding build has: no operating system, no C library beyond
# the memory-block functions.
FREESTANDING = {"array", "bit", "cstddef", "cstdint", "cstring", "type_traits",
                "arm_neon.h", "emmintrin.h", "immintrin.h", "wasm_simd128.h"}
ANY_HEADER = None

# The room laws, one room a line: the files it holds (paths from the top of
# the tree; one ending in "/" holds a directory, one ending in "." a
# file's header and source; the first room holding a file is its room), the
# other rooms it may include, and the system headers it may include. The
# engine is the rooms whose headers are FREESTANDING.
ROOMS = [
    ("screen", ["src/driver/screen.h"], [], FREESTANDING),
    ("playlist", ["src/driver/playlist."], ["effects", "scroller", "screen"], FREESTANDING),
    ("device start-up", ["src/driver/framebuffer_start.", "src/driver/framebuffer_mode.",
                         "src/driver/framebuffer_memory.", "src/driver/error_text.", "src/driver/kernel_result.h",
                         "src/driver/message_line."],
     ["screen"], FREESTANDING | {"linux/fb.h", "linux/errno.h"}),
    # The device model's calibration piece renders rows of its own from the
    # effects' parts, so that the engine's changes do not move it.
    ("calibration piece", ["src/driver/gp2x_plain_structure_main.cpp"],
     ["device programs", "effects", "scroller", "assets", "line", "screen"], FREESTANDING),
    ("standard descriptors", ["src/driver/standard_descriptors."], [], ANY_HEADER),
    ("device programs", ["src/driver/"], ["device start-up", "standard descriptors", "playlist", "screen", "line"],
     ANY_HEADER),
    ("line", ["src/line/"], [], FREESTANDING),
    ("assets", ["assets/"], [], FREESTANDING),
    ("scroller", ["src/scroller/"], ["line", "assets", "screen"], FREESTANDING),
    ("effects", ["src/effects/"], ["line", "scroller", "assets", "screen"], FREESTANDING),
    ("files", ["src/files/"], ["version"], ANY_HEADER),
    ("version", ["src/version/"], [], FREESTANDING),
]
SOURCE_SUFFIXES = {".h", ".cpp", ".S", ".def"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def room_of(relative):
    """The room holding the file at `relative` (a path from the tree's top), or None."""
    for name, holdings, _, _ in ROOMS:
        for held in holdings:
            if held.endswith("/") and relative.startswith(held):
                return name
            if held.endswith(".") and relative.startswith(held) and "/" not in relative[len(held):]:
                return name
            if relative == held:
                return name
    return None


def broken_laws(path, relative, room, tree):
    """One line per include of the file at `path` that breaks its room's law."""
    _, _, may_include, system_headers = next(r for r in ROOMS if r[0] == room)
    roots = [path.parent, tree / "src", tree]
    for number, line in enumerate(path.read_text().splitlines(), start=1):
        match = INCLUDE.match(line)
        if not match:
            continue
        kind, header = match.groups()
        where = f"{relative}:{number}"
        if kind == "<":
            if system_headers is not ANY_HEADER and header not in system_headers:
                yield f"{where} includes <{header}>: {room} includes no platform or library header"
            continue
        found = next((root / header for root in roots if (root / header).is_file()), None)
        if found is None:
            yield f'{where} includes "{header}", which names no file'
            continue
        inside = found.resolve().is_relative_to(tree.resolve())
        target = room_of(found.resolve().relative_to(tree.resolve()).as_posix()) if inside else None
        if target != room and target not in may_include:
            yield f'{where} includes "{header}": {room} may not include {target or "a file of no room"}'


def main(argv):
    if len(argv) < 2:
        usage("check_room_includes.py TREE [GENERATED...]")
    tree = Path(argv[1])
    files = [(p, room_of(p.relative_to(tree).as_posix()))
             for top in ("src", "assets") for p in sorted((tree / top).rglob("*")) if p.suffix in SOURCE_SUFFIXES]
    files += [(Path(p), "assets") for p in argv[2:]]
    broken = []
    for path, room in files:
        relative = path.relative_to(tree).as_posix() if path.is_relative_to(tree) else path.as_posix()
        if room is None:
            broken.append(f"{relative} lies in no room")
        else:
            broken += broken_laws(path, relative, room, tree)
    if broken:
        print("\n".join(broken))
        return 1
    print(f"the {len(files)} files of the rooms include only what their rooms may")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
