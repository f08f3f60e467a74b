#!/usr/bin/env python3
"""Fails unless a program starts on a system with no C library of its kind.

    check_static_executable.py READELF BINARY

The laws: a static executable at a fixed address (ET_EXEC, not a
position-independent ET_DYN), with no interpreter and no dynamic section.
"""
import re
import sys

from laws import report, tool_output, usage


def type_line(header):
    found = re.search(r"Type:[ \t]+([^\n]*)", header)
    return f"Type: {found.group(1)}" if found else "no type"


# Each law: the complaint about the file and program headers that break it, or None.
LAWS = [
    lambda h: None if re.search(r"Type:[ \t]+EXEC ", h)
    else f"not an executable at a fixed address (ET_EXEC): {type_line(h)}",
    lambda h: "has a PT_INTERP segment" if re.search(r"^  INTERP ", h, re.M) else None,
    lambda h: "has a PT_DYNAMIC segment" if re.search(r"^  DYNAMIC ", h, re.M) else None,
    lambda h: None if re.search(r"^  LOAD ", h, re.M) else "has no loadable segment: the program headers were not read",
]


def main(argv):
    if len(argv) != 3:
        usage("check_static_executable.py READELF BINARY")
    readelf, binary = argv[1:]
    header = tool_output(readelf, "--file-header", "--program-headers", "--wide", binary)
    return report(binary, [law(header) for law in LAWS], "a static executable at a fixed address")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
