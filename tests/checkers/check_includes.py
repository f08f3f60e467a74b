"""Fails unless every source of the checked folders includes only what its folder may.

    check_includes.py TREE [GENERATED...]

TREE is the top of the source tree; GENERATED are sources the build
generates for assets/ (the images' pixels). A quoted include names a file
of src/ by its path under TREE/src, any other file by its path from TREE;
one that names no file, names a file of src/ from the top, or names a file
of a folder the includer may not include, breaks a law, as does a system
header outside the folder's list, and a file of a code folder without a
law. Each broken law is one line: the file, the line and the include.
"""
import re
import sys
from pathlib import Path

from laws import usage

# What a freestanding build has: no operating system, no C library beyond
# the memory-block functions.
FREESTANDING = {"array", "bit", "cstddef", "cstdint", "cstring", "type_traits",
                "arm_neon.h", "emmintrin.h", "immintrin.h", "wasm_simd128.h"}
NOTHING = set()
ANY_HEADER = None

# The laws, one folder a line: the folder (a path from the top of the
# tree), the other folders its files may include, and the system headers
# they may include. A file belongs to the folder it lies in, and every
# folder that holds code has a line. The ground floor (src/screen) includes
# nothing; the engine is the folders whose headers are FREESTANDING; the
# driver's own folder holds the demo's top (the playlist) and the part
# every device shares (the start-up), which reads the Linux framebuffer's
# structures but calls nothing; everything else stands on those.
ENGINE = ["src/screen", "src/line", "src/scroller", "src/effects", "assets"]
FOLDERS = {
    "src/screen": ([], NOTHING),
    "src/text": ([], FREESTANDING),
    "src/version": ([], FREESTANDING),
    "src/line": (["src/screen"], FREESTANDING),
    "assets": ([], FREESTANDING),
    "src/scroller": (["src/line", "assets", "src/screen"], FREESTANDING),
    "src/effects": (["src/line", "src/scroller", "assets", "src/screen"], FREESTANDING),
    # Drawing the demo on a display in any pixel format: computation alone.
    "src/any_display": (["src/screen", "src/text"], FREESTANDING),
    "src/driver": (ENGINE + ["src/any_display", "src/text"], FREESTANDING | {"linux/fb.h", "linux/errno.h"}),
    # The widening of the demo's pixels for a PNG's rows is the one every
    # program uses.
    "src/hosted": (["src/screen", "src/any_display", "src/text", "src/version"], ANY_HEADER),
    "src/driver/linux": (ENGINE + ["src/driver", "src/any_display", "src/hosted", "src/text", "src/version"], ANY_HEADER),
    "src/driver/gp2x": (ENGINE + ["src/driver", "src/text", "src/version"], ANY_HEADER),
    # The stand-ins for the display: the web module is freestanding too.
    "frontends/player": (ENGINE + ["src/driver"], ANY_HEADER),
    "frontends/render": (ENGINE + ["src/driver", "src/any_display", "src/hosted", "frontends/player"], ANY_HEADER),
    "frontends/view": (ENGINE + ["src/driver", "src/any_display", "src/hosted", "frontends/player"], ANY_HEADER),
    "frontends/web": (ENGINE + ["src/driver", "src/any_display"], FREESTANDING),
    "tools/art": (["assets", "src/screen", "src/hosted", "src/any_display", "src/text"], ANY_HEADER),
    "tools/asset_compiler": (["assets", "src/screen", "src/hosted", "src/any_display", "src/text"], ANY_HEADER),
    "tools/asset_sheet": (ENGINE + ["src/hosted", "src/text"], ANY_HEADER),
    # The device model's profiling programs run the playlist or, for the
    # calibration piece, rows of their own from the effects' parts; its
    # plugin prices them with its models.
    "tools/device-model/gp2x": (ENGINE + ["src/driver", "src/driver/gp2x", "src/text"], ANY_HEADER),
    "tools/device-model/models": ([], ANY_HEADER),
    "tools/device-model/plugin": (["tools/device-model/models", "src/hosted", "src/text"], ANY_HEADER),
    "bench": (ENGINE + ["src/driver", "src/any_display", "src/hosted", "src/text", "frontends/player"], ANY_HEADER),
    # Each suite tests its part, with the support every suite shares and
    # the models the engine's suites share.
    "tests/support": ([], ANY_HEADER),
    "tests/line": (["src/line", "src/screen", "tests/support"], ANY_HEADER),
    "tests/scroller": (ENGINE + ["tests/effects", "tests/support"], ANY_HEADER),
    "tests/effects": (ENGINE + ["src/driver", "tests/line", "tests/support"], ANY_HEADER),
    "tests/demo": (ENGINE + ["src/driver", "frontends/player", "tests/effects", "tests/support"], ANY_HEADER),
    "tests/assets": (["assets", "src/screen", "src/hosted", "src/text", "tools/art", "tools/asset_compiler",
                      "tests/support"], ANY_HEADER),
    "tests/any_display": (["src/any_display", "src/screen", "src/text", "tests/support"], ANY_HEADER),
    "tests/driver": (["src/driver", "src/screen", "src/text", "tests/support"], ANY_HEADER),
    "tests/linux": (["src/driver/linux", "src/driver", "src/any_display", "src/screen", "src/text", "tests/support"],
                    ANY_HEADER),
    "tests/gp2x": (["src/driver/gp2x", "src/driver", "src/screen", "src/text", "tests/static_programs",
                    "tests/support"], ANY_HEADER),
    "tests/hosted": (["src/hosted", "src/text", "tests/support"], ANY_HEADER),
    "tests/version": (["src/version", "tests/support"], ANY_HEADER),
    "tests/device_model": (["tools/device-model/models", "tools/device-model/plugin"], ANY_HEADER),
    "tests/programs": (ENGINE + ["src/driver", "src/hosted", "src/text", "tests/effects", "tests/support"], ANY_HEADER),
    "tests/static_programs": (["src/driver", "src/screen", "tests/support"], ANY_HEADER),
    "tests/kernel": (["src/driver", "src/screen", "tests/static_programs", "tests/support"], ANY_HEADER),
    "tests/view": (ENGINE + ["src/driver", "src/hosted", "frontends/player", "frontends/view", "tests/support"],
                   ANY_HEADER),
}
# Where the code lies: every folder below these holds code, or nothing.
CODE_FOLDERS = ("src", "assets", "frontends", "tools", "bench", "tests")
SOURCE_SUFFIXES = {".h", ".c", ".cpp", ".S", ".def"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(relative):
    """The checked folder holding the file at `relative` (a path from the tree's top), or None."""
    folder = relative.rsplit("/", 1)[0] if "/" in relative else ""
    return folder if folder in FOLDERS else None


def broken_laws(path, relative, folder, tree):
    """One line per include of the file at `path` that breaks its folder's law."""
    may_include, system_headers = FOLDERS[folder]
    roots = [tree / "src", tree]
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
        if header.startswith("src/"):
            yield f'{where} includes "{header}": a file of src/ is named by its path under src/'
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
             for top in CODE_FOLDERS for p in sorted((tree / top).rglob("*"))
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
