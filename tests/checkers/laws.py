"""What the checkers share: the output of a tool of the build, and the
report, one line per broken law under the name of what was checked."""
import subprocess
import sys


def tool_output(*command):
    """The standard output of `command`; ends the checker with the tool's own error if it fails."""
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} failed: {done.stderr.strip()}")
    return done.stdout


def report(subject, complaints, summary):
    """Prints each complaint on a line of its own under `subject` and
    returns 1; with none, prints `summary` about `subject` and returns 0."""
    complaints = [c for c in complaints if c]
    if complaints:
        print(f"{subject}:")
        for complaint in complaints:
            print(f"  {complaint}")
        return 1
    print(f"{subject}: {summary}")
    return 0


def usage(line):
    """Ends a checker called with the wrong arguments."""
    print(f"usage: {line}", file=sys.stderr)
    sys.exit(2)
