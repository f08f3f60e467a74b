#!/usr/bin/env python3
"""Runs Debian's own Node.js (on Debian 12, Node.js 18) with the given
arguments, as if the nodejs package were installed, on a machine that may
have another node:

    debian_node.py DIR NODE-ARGUMENT...

The packages (nodejs, libnode108 and the packages whose files libnode reads
by their installed paths) are fetched once, with apt-get download under an
APT configuration of DIR's own (the host's sources, its own lists, an empty
status file: the host's package state is neither read nor changed), and
unpacked into DIR/root; runs for one DIR take turns at that. Then, in a
mount namespace of this process's own, DIR/root/usr lies over /usr, so that
/usr/bin/node is Debian's and every other file the system's, for this
process and what it starts alone, and the node runs in its place.

Where no mount namespace can be made (without root) or the packages cannot
be fetched, says why on standard output and exits 77.
"""
import ctypes
import fcntl
import os
import shutil
import subprocess
import sys
from pathlib import Path

UNRUNNABLE = 77
PACKAGES = ("nodejs", "libnode108", "node-acorn", "node-cjs-module-lexer", "node-undici")
CLONE_NEWNS = 0x00020000
MS_RDONLY = 0x1
MS_REC = 0x4000
MS_PRIVATE = 0x40000

libc = ctypes.CDLL(None, use_errno=True)


def give_up(why):
    print(why)
    sys.exit(UNRUNNABLE)


def mount(source, target, kind, flags, options):
    if libc.mount(source, target, kind, flags, options) != 0:
        error = ctypes.get_errno()
        raise OSError(error, f"mount {kind or 'propagation'} on {target.decode()}: {os.strerror(error)}")


def apt_configuration(apt):
    architecture = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                                  check=True).stdout.strip()
    return f"""APT::Architecture "{architecture}";
APT::Architectures {{ "{architecture}"; }};
APT::Sandbox::User "root";
Dir::State "{apt}";
Dir::State::lists "{apt}/lists";
Dir::State::status "{apt}/status";
Dir::Cache "{apt}";
Dir::Cache::archives "{apt}/archives";
Dir::Etc::parts "{apt}/conf.d";
Acquire::Languages "none";
Acquire::GzipIndexes "true";
"""


def fetch(dir):
    """DIR/root, the packages unpacked, with their names and versions in
    DIR/root/versions; fetched now where an earlier run has not."""
    root = dir / "root"
    if root.is_dir():
        return root
    apt, new = dir / "apt", dir / "root.new"
    for stale in (apt, new):
        shutil.rmtree(stale, ignore_errors=True)
    for folder in ("lists/partial", "archives/partial", "conf.d", "debs"):
        (apt / folder).mkdir(parents=True)
    (apt / "status").touch()
    (apt / "apt.conf").write_text(apt_configuration(apt))
    environment = dict(os.environ, APT_CONFIG=str(apt / "apt.conf"))
    for command, where in ((["apt-get", "update", "-q"], apt),
                           (["apt-get", "download", "-q", *PACKAGES], apt / "debs")):
        run = subprocess.run(command, cwd=where, env=environment, capture_output=True, text=True)
        if run.returncode != 0:
            problems = [line for line in (run.stdout + run.stderr).splitlines() if line.startswith(("E:", "W:"))]
            give_up(f"Debian's {', '.join(PACKAGES)} cannot be fetched:\n" + "\n".join(problems[:2]))
    versions = []
    for package in sorted((apt / "debs").glob("*.deb")):
        subprocess.run(["dpkg-deb", "--extract", package, new], check=True)
        versions.append(subprocess.run(["dpkg-deb", "--show", "--showformat=${Package} ${Version}\\n", package],
                                       capture_output=True, text=True, check=True).stdout)
    (new / "versions").write_text("".join(versions))
    new.rename(root)
    shutil.rmtree(apt)
    return root


def main():
    dir, node_arguments = Path(sys.argv[1]).resolve(), sys.argv[2:]
    if libc.unshare(CLONE_NEWNS) != 0:
        give_up(f"cannot make a mount namespace of its own here (needs root): {os.strerror(ctypes.get_errno())}")
    mount(None, b"/", None, MS_REC | MS_PRIVATE, None)
    dir.mkdir(parents=True, exist_ok=True)
    with open(dir / "lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        root = fetch(dir)
    mount(b"overlay", b"/usr", b"overlay", MS_RDONLY, f"lowerdir={root}/usr:/usr".encode())
    print("Debian's", ", ".join((root / "versions").read_text().splitlines()), "as /usr/bin/node", flush=True)
    os.execv("/usr/bin/node", ["node", *node_arguments])


if __name__ == "__main__":
    main()
