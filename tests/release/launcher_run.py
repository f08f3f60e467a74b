"""Runs the launcher of an unpacked Linux archive (release/playfield.sh) as
it would start on a machine of another name: a stand-in uname on PATH
answers `uname -m` with the name given; where a processor's features are
given, the run has a mount namespace of its own (in a user namespace of
its own, so that it needs no root) with a /proc/cpuinfo that lists them
bound over the machine's; and
where ARM programs are to run, that namespace has binfmt_misc of its own,
in which qemu-user runs 32-bit and 64-bit ARM programs as the kernel runs
a native one; and where the machine's devices are to be out of reach (of a
real program that, given other arguments, would take a display), /dev
there holds only null. Nothing outside the run's namespaces changes.
"""
import os
import shutil
import subprocess
import tempfile
from pathlib import Path

# The Features of processors' /proc/cpuinfo.
CORTEX_A15 = "half thumb fastmult vfp edsp neon vfpv3 tls vfpv4 idiva idivt vfpd32 lpae evtstrm"
CORTEX_A9 = "half thumb fastmult vfp edsp neon vfpv3 tls vfpd32"
TEGRA_2 = "swp half thumb fastmult vfp edsp vfpv3 vfpv3d16 tls"  # a Cortex-A9 without NEON

# The ELF headers of little-endian ARM programs (e_ident, then e_type
# EXEC or DYN, then e_machine), as binfmt_misc's magic and mask.
ELF_HEADER_MASK = r"\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff"
ARM_EMULATORS = {
    "qemu-arm": r"\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x28\x00",
    "qemu-aarch64": r"\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00",
}
BINFMT = "/proc/sys/fs/binfmt_misc"

# What the namespace's shell does before it runs the command ($@): $1 is
# the cpuinfo to bind (or empty), $2 the binfmt_misc registrations, one a
# line (or empty), $3 an empty folder to make the namespace's /dev in (or
# empty, to keep the machine's).
NAMESPACE_SETUP = f"""set -e
if [ -n "$1" ]; then mount --bind "$1" /proc/cpuinfo; fi
if [ -n "$2" ]; then
    mount -t binfmt_misc playfield-binfmt {BINFMT}
    printf '%s\\n' "$2" | while IFS= read -r rule; do printf '%s' "$rule" >{BINFMT}/register; done
fi
if [ -n "$3" ]; then
    mount -t tmpfs playfield-dev "$3"
    : >"$3/null"
    mount --bind /dev/null "$3/null"
    mount --rbind "$3" /dev
fi
shift 3
exec "$@"
"""


def stand_in_uname(folder):
    """A folder holding a uname that answers -m with $STAND_IN_MACHINE."""
    folder.mkdir(parents=True, exist_ok=True)
    uname = folder / "uname"
    uname.write_text('#!/bin/sh\n[ "$1" = -m ] || exit 9\nprintf "%s\\n" "$STAND_IN_MACHINE"\n')
    uname.chmod(0o755)
    return folder


def namespaces_refused():
    """Why a run cannot have namespaces of its own here, or None."""
    run = subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "true"], capture_output=True, text=True)
    return None if run.returncode == 0 else f"no user namespace for a test: {run.stderr.strip()}"


def emulators_missing():
    """Why ARM programs cannot run here, or None."""
    missing = [name for name in ARM_EMULATORS if not shutil.which(name)]
    return f"no {' or '.join(missing)} (qemu-user)" if missing else namespaces_refused()


def registrations():
    return "\n".join(f":playfield-{name}:M::{magic}:{ELF_HEADER_MASK}:{shutil.which(name)}:F"
                     for name, magic in ARM_EMULATORS.items())


def cpuinfo(features):
    """A 32-bit ARM kernel's /proc/cpuinfo for two processors of `features`."""
    return "".join(f"processor\t: {n}\nmodel name\t: ARMv7 Processor rev 0 (v7l)\nFeatures\t: {features}\n\n"
                   for n in range(2))


def run_as(machine, command, uname_folder, cwd, features=None, arm=False, no_devices=False, environment=None):
    """`command` run as on `machine`, its processor's features those of
    /proc/cpuinfo or `features`, ARM programs run by qemu where `arm`, and
    no device but /dev/null where `no_devices`. Returns the process,
    finished, and its process id."""
    env = {**os.environ, "PATH": f"{uname_folder}:{os.environ['PATH']}", "STAND_IN_MACHINE": machine,
           **(environment or {})}
    with tempfile.TemporaryDirectory(prefix="playfield-machine-") as scratch:
        info, devices = Path(scratch) / "cpuinfo", Path(scratch) / "dev"
        if features is not None:
            info.write_text(cpuinfo(features))
        devices.mkdir()
        if features is not None or arm or no_devices:
            command = ["unshare", "--user", "--map-root-user", "--mount", "--propagation", "private",
                       "sh", "-c", NAMESPACE_SETUP, "setup", str(info) if features is not None else "",
                       registrations() if arm else "", str(devices) if no_devices else "", *command]
        process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   text=True)
        stdout, stderr = process.communicate(timeout=120)
    return subprocess.CompletedProcess(command, process.returncode, stdout, stderr), process.pid


def program_path(cwd, printed):
    """The program's path as it printed it ($0), from the folder it ran in."""
    return (Path(cwd) / printed).resolve()
