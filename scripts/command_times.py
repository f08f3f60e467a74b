"""Times the README's commands as a new user types them: in order, in a fresh
clone of the commit checked out, on this machine with its packages as they
are. `scripts/run.sh` is timed without a display (the video and the contact
sheet), `scripts/run.sh --web` until it serves the page. Each command's
output goes to out/figures/command-NAME.log; a command that fails ends the
run in one line, and nothing of the README is written.

    scripts/command_times.py          the table into out/figures/readme-times.md
    scripts/command_times.py --docs   and into the README, between its marks
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import figures  # noqa: E402

PROGRAM = "command_times.py"

# (name, what it does, the command as the README shows it, what is run,
# what its output prints once it has done what is timed, or None: it ends).
COMMANDS = [
    ("run", "run the demo: a window, or without a display `out/playfield.mp4` and `out/effects.png`",
     "`./scripts/run.sh`", ["./scripts/run.sh"], None),
    ("web", "run it in a browser", "`./scripts/run.sh --web`, then open the address it prints",
     ["./scripts/run.sh", "--web"], "http://127.0.0.1:"),
    ("fast", "build and test the host programs, the fast loop",
     "`cmake --preset gcc && cmake --build --preset gcc -j && ctest --preset gcc`",
     ["sh", "-c", "./scripts/require-packages.sh gcc && cmake --preset gcc && cmake --build --preset gcc -j && "
      "ctest --preset gcc"], None),
    ("test", "run every test", "`./scripts/test.sh`", ["./scripts/test.sh"], None),
    ("release", "make a release in `dist/`", "`./scripts/release.sh`", ["./scripts/release.sh"], None),
]


class Failed(Exception):
    """A command that did not do what it is timed for; its text says which, in one line."""


def without_display():
    environment = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        environment.pop(name, None)
    return environment


def timed(clone, name, shown, argv, until):
    """Seconds `argv` took in `clone`; with `until`, until its output prints it, and then it is stopped."""
    log_path = figures.FOLDER / f"command-{name}.log"
    started = time.monotonic()
    with open(log_path, "w") as log:
        command = subprocess.Popen(argv, cwd=clone, env=without_display(), stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True, errors="replace", start_new_session=True)
        took = None
        for line in command.stdout:
            log.write(line)
            if until is not None and until in line:
                took = time.monotonic() - started
                os.killpg(command.pid, signal.SIGTERM)
                break
        status = command.wait()
        if took is not None:
            return took
        if until is not None or status != 0:
            what = f"ended with status {status}" if until is None else "ended before it served the page"
            raise Failed(f"{shown} {what}; its output is in {figures.shown(log_path)}")
        return time.monotonic() - started


def duration(seconds):
    seconds = round(seconds)
    return f"{seconds // 60} min {seconds % 60} s" if seconds >= 60 else f"{seconds} s"


def main(arguments):
    parser = argparse.ArgumentParser(prog=PROGRAM, description=__doc__.split("\n\n")[0])
    parser.add_argument("--docs", action="store_true", help="write the table into the README too")
    options = parser.parse_args(arguments)

    figures.FOLDER.mkdir(parents=True, exist_ok=True)
    if subprocess.run(["git", "-C", str(figures.ROOT), "status", "--porcelain"], capture_output=True,
                      text=True).stdout.strip():
        print(f"{PROGRAM}: the tree holds changes not committed; the clone times the commit without them",
              file=sys.stderr)
    workspace = Path(tempfile.mkdtemp(prefix="playfield-times-"))
    try:
        clone = workspace / "playfield"
        subprocess.run(["git", "clone", "--quiet", str(figures.ROOT), str(clone)], check=True)
        described = subprocess.run([sys.executable, "scripts/version.py"], cwd=clone, capture_output=True,
                                   text=True).stdout.strip()
        rows = ["| to | type | took |", "|---|---|---|"]
        took = {}
        for name, purpose, shown, argv, until in COMMANDS:
            print(f"== {PROGRAM}: {shown.replace('`', '')}", file=sys.stderr)
            took[name] = duration(timed(clone, name, shown, argv, until))
            rows.append(f"| {purpose} | {shown} | {took[name]} |")
    except Failed as failure:
        sys.exit(f"{PROGRAM}: {failure}")
    except subprocess.CalledProcessError:
        sys.exit(f"{PROGRAM}: git cannot clone {figures.ROOT}")
    except KeyboardInterrupt:
        sys.exit(f"{PROGRAM}: interrupted; nothing of the README is written")
    finally:
        shutil.rmtree(workspace, ignore_errors=True)
    blocks = {
        "readme-times": "\n".join(rows) + "\n\nTyped in that order in a fresh clone (the fast loop after "
                        "`./scripts/require-packages.sh gcc`). " + figures.stamp(described),
        "release-time": "Nothing is published for you to fetch yet: every file below is made by "
                        f"`./scripts/release.sh`, into `dist/`, named with the version ({took['release']} "
                        f"on {figures.cores()} cores, after the tests' builds).",
    }
    figures.publish(blocks, docs=options.docs, page=figures.ROOT / "README.md")


if __name__ == "__main__":
    main(sys.argv[1:])
