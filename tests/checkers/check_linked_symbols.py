#!/usr/bin/env python3
"""Fails if libraries, taken together, reference a symbol from outside.

    check_linked_symbols.py NM WHAT LIBRARY...

The law: every symbol the libraries reference is defined by one of them or
is on the short list a freestanding build provides (the compiler's own
memory-block helpers and processor detection). WHAT names the libraries in
the report; each foreign symbol is a line of its own.
"""
import sys

from laws import report, tool_output, usage

FREESTANDING = {
    "memcpy", "memmove", "memset", "__cpu_model", "__cpu_indicator_init", "__cpu_features2",
    "__aeabi_memcpy", "__aeabi_memcpy4", "__aeabi_memclr", "__aeabi_memclr4", "__aeabi_memset",
    "__aeabi_memmove", "__aeabi_idiv", "__aeabi_idivmod", "__aeabi_uidiv", "__aeabi_uidivmod",
    "__aeabi_ldivmod", "__aeabi_uldivmod", "_GLOBAL_OFFSET_TABLE_", "__stack_chk_fail", "__stack_chk_guard",
    # WebAssembly's stack pointer, a global the linker makes.
    "__stack_pointer",
}


def symbols(nm, library, which):
    """The names `nm` lists for `library` with `which` (--defined-only or --undefined-only)."""
    names = set()
    for line in tool_output(nm, which, "--format=posix", library).splitlines():
        fields = line.split()
        if len(fields) >= 2 and not line.endswith(":"):
            names.add(fields[0])
    return names


def main(argv):
    if len(argv) < 4:
        usage("check_linked_symbols.py NM WHAT LIBRARY...")
    nm, what, libraries = argv[1], argv[2], argv[3:]
    defined = set().union(*(symbols(nm, library, "--defined-only") for library in libraries))
    undefined = set().union(*(symbols(nm, library, "--undefined-only") for library in libraries))
    foreign = sorted(undefined - defined - FREESTANDING)
    return report(what, [f"references {name}, from outside itself" for name in foreign],
                  "references nothing from outside itself")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
