#!/usr/bin/env python3
"""Runs Debian's own Node.js (on Debian 12, Node.js 18) with the given
arguments, as if the nodejs package were installed, on a machine that may
have another node:

    debian_node.py DIR NODE-ARGUMENT...

The packages (nodejs, libnode108 and the packages whose files libnode reads
by their installed paths) are fetched once by tests/support/private_apt.py
(apt-get download under an APT configuration of DIR's own: the host's
package state is neither read nor changed), and unpacked into DIR/root;
runs for one DIR take turns at that. Then, in a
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
PRIVATE_APT = Path(__file__).resolve().parent.parent / "support" / "private_apt.py"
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


def fetch(dir):
    """DIR/root, the packages unpacked, with their names and versions in
    DIR/root/versions; fetched now where an earlier run has not."""
    root = dir / "root"
    if root.is_dir():
        return root
    debs, new = dir / "debs", dir / "root.new"
    for stale in (debs, new):
        shutil.rmtree(stale, ignore_errors=True)
    fetched = subprocess.run([sys.executable, PRIVATE_APT, dir / "apt", "host", debs, *PACKAGES],
                             capture_output=True, text=True)
    if fetched.returncode == UNRUNNABLE:
        give_up(fetched.stdout.rstrip("\n"))
    if fetched.returncode != 0:
        raise OSError(f"{PRIVATE_APT} failed: {fetched.stdout}{fetched.stderr}")
    for package in sorted(debs.glob("*.deb")):
        subprocess.run(["dpkg-deb", "--extract", package, new], check=True)
    (debs / "versions").rename(new / "versions")
    new.rename(root)
    shutil.rmtree(debs)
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
