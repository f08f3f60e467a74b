#!/usr/bin/env python3
"""Fetches Debian packages for the tests with apt-get download under an APT
configuration of their own: the host's sources, lists of their own, an
empty status file, so that the host's package state is neither read nor
changed.

    private_apt.py WORK ARCHITECTURE DESTINATION [--first-dependency-of META]... PACKAGE...

puts the .deb of each PACKAGE for ARCHITECTURE (a Debian architecture,
armhf, arm64, amd64, ...; "host" for dpkg's own) into DESTINATION, with
DESTINATION/versions naming them, one "name version" a line, sorted. A
package given with --first-dependency-of is the one that the metapackage
META depends on first (linux-image-armmp: the current armhf kernel's). apt
checks every package against the archive's signed lists. WORK holds the
configuration and the lists while it runs and is removed after.

Where the packages cannot be fetched, says why on standard output (one
line naming them, then apt's first two errors) and exits 77, leaving no
WORK behind, nor DESTINATION where it made it.
"""
import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

UNFETCHABLE = 77


class Unfetchable(Exception):
    pass


def configuration(work, architecture):
    return f"""APT::Architecture "{architecture}";
APT::Architectures {{ "{architecture}"; }};
APT::Sandbox::User "root";
Dir::State "{work}";
Dir::State::lists "{work}/lists";
Dir::State::status "{work}/status";
Dir::Cache "{work}";
Dir::Cache::archives "{work}/archives";
Dir::Etc::parts "{work}/conf.d";
Acquire::Languages "none";
Acquire::GzipIndexes "true";
"""


def apt(command, environment, where):
    """apt's answer to `command`; Unfetchable with apt's first two errors
    where it fails."""
    run = subprocess.run(command, cwd=where, env=environment, capture_output=True, text=True)
    if run.returncode != 0:
        problems = [line for line in (run.stdout + run.stderr).splitlines() if line.startswith(("E:", "W:"))]
        raise Unfetchable("\n".join(problems[:2] or [f"{command[0]} exited with status {run.returncode}"]))
    return run.stdout


def first_dependency(metapackage, environment, where):
    for line in apt(["apt-cache", "depends", metapackage], environment, where).splitlines():
        fields = line.split()
        if len(fields) == 2 and fields[0] == "Depends:":
            return fields[1]
    raise Unfetchable(f"E: {metapackage} depends on no package")


def fetch(work, architecture, destination, packages, metapackages=()):
    """The .deb files of `packages` and of the first dependency of each of
    `metapackages`, in `destination` with its `versions` file."""
    work, destination = Path(work).resolve(), Path(destination).resolve()
    shutil.rmtree(work, ignore_errors=True)
    try:
        for folder in ("lists/partial", "archives/partial", "conf.d"):
            (work / folder).mkdir(parents=True)
        (work / "status").touch()
        (work / "apt.conf").write_text(configuration(work, architecture))
        environment = dict(os.environ, APT_CONFIG=str(work / "apt.conf"), LC_ALL="C")
        apt(["apt-get", "update", "-q"], environment, work)
        wanted = [*packages, *(first_dependency(meta, environment, work) for meta in metapackages)]
        made = not destination.exists()
        destination.mkdir(parents=True, exist_ok=True)
        try:
            apt(["apt-get", "download", "-q", *wanted], environment, destination)
        except Unfetchable:
            if made:
                shutil.rmtree(destination)
            raise
    finally:
        shutil.rmtree(work, ignore_errors=True)
    versions = []
    for package in sorted(destination.glob("*.deb")):
        versions.append(subprocess.run(["dpkg-deb", "--show", "--showformat=${Package} ${Version}\\n", package],
                                       capture_output=True, text=True, check=True).stdout)
    (destination / "versions").write_text("".join(versions))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("work")
    parser.add_argument("architecture")
    parser.add_argument("destination")
    parser.add_argument("--first-dependency-of", action="append", default=[], metavar="META")
    parser.add_argument("packages", nargs="*")
    arguments = parser.parse_intermixed_args()
    if arguments.architecture == "host":
        arguments.architecture = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                                                check=True).stdout.strip()
    try:
        fetch(arguments.work, arguments.architecture, arguments.destination, arguments.packages,
              arguments.first_dependency_of)
    except Unfetchable as why:
        named = ", ".join([*arguments.first_dependency_of, *arguments.packages])
        print(f"the {arguments.architecture} packages ({named}) cannot be fetched:\n{why}")
        sys.exit(UNFETCHABLE)


if __name__ == "__main__":
    main()
