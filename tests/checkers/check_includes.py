"""Fails unless every source of the checked folders includes only what its folder may.

    check_includes.py TREE [GENERATED...]

TREE is the top of the source tree; GENERATED are sources the build
generates for assets/ (the images' pixels). A quoted include names a file
from the including file's directory, from TREE/src or from TREE; one that
names no file, or a file of a folder the includer may not include, breaks a
law, as does a system header outside the folder's list. Each broken law is
one line: the file, the line and the include.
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

# The laws, one folder a line: the folder (a path from the top of the
# tree), the other folders its files may include, and the system headers
# they may include. A file belongs to the folder it lies in. The engine is
# the folders whose headers are FREESTANDING; the driver's own folder holds
# the part every device shares (the screen, the playlist, the start-up),
# which reads the Linux framebuffer's structures but calls nothing.
FOLDERS = {
    "src/line": ([], FREESTANDING),
    "src/scroller": (["src/line", "assets", "src/driver"], FREESTANDING),
    "src/effects": (["src/line", "src/scroller", "assets", "src/driver"], FREESTANDING),
    "assets": ([], FREESTANDING),
    "src/driver": (["src/effects", "src/scroller"], FREESTANDING | {"linux/fb.h", "linux/errno.h"}),
    # Drawing the demo on a display in any mode: computation alone.
    "src/driver/any_display": (["src/driver"], FREESTANDING | {"linux/fb.h"}),
    "src/driver/linux": (["src/driver", "src/driver/any_display", "src/line", "src/host"], ANY_HEADER),
    "src/driver/gp2x": (["src/driver", "src/line", "src/version"], ANY_HEADER),
    "src/host": (["src/version"], ANY_HEADER),
    "src/version": ([], FREESTANDING),
    # The profiling programs run the playlist or, for the calibration
    # piece, rows of their own from the effects' parts.
    "tools/device-model": (["src/driver", "src/driver/gp2x", "src/effects", "src/scroller", "src/line", "assets",
                            "src/host"], ANY_HEADER),
}
SOURCE_SUFFIXES = {".h", ".c", ".cpp", ".S", ".def"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(relative):
    """The checked folder holding the file at `relative` (a path from the tree's top), or None."""
    folder = relative.rsplit("/", 1)[0] if "/" in relative else ""
    return folder if folder in FOLDERS else None


def broken_laws(path, relative, folder, tree):
    """One line per include of the file at `path` that breaks its folder's law."""
    may_include, system_headers = FOLDERS[folder]
    roots = [path.parent, tree / "src", tree]
    for number, line in enumerate(path.read_text().splitlines(), start=1):
        match = INCLUDE.match(line)
        if not match:
            continue
        kind, header = match.groups()
        where = f"{relative}:{number}"
        if kind == "<":
            if system_headers is not ANY_HEADER and header not in system_headers:
                yield f"{where} includes <{header}>: {folder}/ includes no platform or library header"
            continue
        found = next((root / header for root in roots if (root / header).is_file()), None)
        if found is None:
            yield f'{where} includes "{header}", which names no file'
            continue
        inside = found.resolve().is_relative_to(tree.resolve())
        target = folder_of(found.resolve().relative_to(tree.resolve()).as_posix()) if inside else None
        if target != folder and target not in may_include:
            yield f'{where} includes "{header}": {folder}/ may not include {target + "/" if target else "a file outside the checked folders"}'


def main(argv):
    if len(argv) < 2:
        usage("check_includes.py TREE [GENERATED...]")
    tree = Path(argv[1])
    files = [(p, folder_of(p.relative_to(tree).as_posix()))
             for top in ("src", "assets", "tools/device-model") for p in sorted((tree / top).rglob("*"))
             if p.suffix in SOURCE_SUFFIXES]
    files += [(Path(p), "assets") for p in argv[2:]]
    broken = []
    for path, folder in files:
        relative = path.relative_to(tree).as_posix() if path.is_relative_to(tree) else path.as_posix()
        if folder is None:
            broken.append(f"{relative} lies in no folder of the laws")
        else:
            broken += broken_laws(path, relative, folder, tree)
    if broken:
        print("\n".join(broken))
        return 1
    print(f"the {len(files)} files of the checked folders include only what their folders may")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
