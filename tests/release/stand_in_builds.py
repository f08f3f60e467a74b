"""Stand-ins for the presets' builds of every program a release packs, laid
out as the presets lay them out, so that release/package.py packages them
with nothing built: each carries a version line as a program does; the
renderer answers --version and writes a file for a video; the web site's
folder holds the page's files, which its build lists, and one it does
not; and each Linux program is a shell script that prints its path and
its arguments, one a line, then its process id ("pid N"), and exits with
the status STAND_IN_STATUS names (default 0).
"""
import package  # release/package.py: its tests put release/ on the path

PAGE_FILES = ("index.html", "playfield.js", "playfield.wasm")


def make_builds(builds, version, versions=None):
    """A build of every program under `builds`, each carrying the version
    line of `versions` (by preset) or `version`."""
    versions = versions or {}
    linux_programs = {build for board in package.BOARDS for build in (board.build, board.fb)}
    for build in package.BUILDS:
        path = builds / build.preset / build.path
        path.parent.mkdir(parents=True, exist_ok=True)
        line = f"playfield {versions.get(build.preset, version)}"
        if build == package.RENDERER:
            path.write_text(f'#!/bin/sh\nif [ "$1" = --version ]; then echo "{line}"; exit; fi\n'
                            'for last; do :; done\necho "a whole cycle" >"$last"\n')
        elif build == package.WEB:
            path.mkdir()
            for page in PAGE_FILES:
                (path / page).write_text(f"the page's {page}\n")
            (path / "stray.txt").write_text("no file of the page\n")
            (builds / build.preset / package.WEB_FILES).write_text("\n".join(PAGE_FILES) + "\n")
            continue
        elif build in linux_programs:
            # The shell reads no further than exit: the version line after
            # it is there for package.py.
            path.write_bytes(b'#!/bin/sh\nprintf "%s\\n" "$0" "$@" "pid $$"\nexit "${STAND_IN_STATUS:-0}"\n' +
                             b"\0" + line.encode() + b"\0")
        else:
            path.write_bytes(b"\x7fELF a program of " + build.preset.encode() + b"\0" + line.encode() + b"\0")
        path.chmod(0o755)
