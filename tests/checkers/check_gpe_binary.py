#!/usr/bin/env python3
"""Fails unless a GP2X program can run on the handheld's ARM920T and speak to its kernel.

    check_gpe_binary.py READELF OBJDUMP NM PRIMITIVES BINARY

PRIMITIVES is the list of line primitives (src/line/line_primitives.def).
The laws (that the program is a static executable with no interpreter is
checked as for every static program, check_static_executable.py):
 - ARMv4T in its build attributes (Tag_CPU_arch), ARM code only (no Thumb),
   and no instruction from a later architecture in its code;
 - every swi an old-ABI system call (0x900000 + n), none swi 0, the EABI form;
 - each public line primitive the ARMv4T set's own, with no dispatch.
Running under qemu proves none of this: qemu-arm accepts the EABI form and
every later instruction.
"""
import re
import sys

from laws import report, tool_output, usage

# Later architectures add, in ARM state: v5T blx clz bkpt and the
# coprocessor '2' forms; v5TE the doubleword transfers, pld, the halfword
# multiplies and saturating arithmetic; v5TEJ bxj; v6 the exclusives, byte
# reversal, extends, packing, saturation, SIMD and multiply forms, state
# changes and hints; v6T2 movw/movt and the bitfield instructions; v7
# barriers and divides; and VFP/NEON, every mnemonic starting with v. The
# v6K hints (nop, yield, wfe, wfi, sev) are told by their encoding, since
# the disassembler also prints ARMv4's mov r0, r0 as nop.
NEWER_INSTRUCTIONS = """
  blx clz bkpt ldc2 ldc2l stc2 stc2l mcr2 mrc2 cdp2 mcrr2 mrrc2
  ldrd strd pld pldw mcrr mrrc qadd qsub qdadd qdsub
  smlabb smlabt smlatb smlatt smlawb smlawt smulwb smulwt smulbb smulbt smultb smultt
  smlalbb smlalbt smlaltb smlaltt bxj
  ldrex ldrexb ldrexh ldrexd strex strexb strexh strexd clrex
  rev rev16 revsh sxtb sxth uxtb uxth sxtab sxtah uxtab uxtah sxtb16 uxtb16 sxtab16 uxtab16
  pkhbt pkhtb ssat usat ssat16 usat16 sel umaal
  smlad smladx smlsd smlsdx smuad smuadx smusd smusdx smlald smlaldx smlsld smlsldx
  smmla smmlar smmls smmlsr smmul smmulr usad8 usada8
  sadd16 sadd8 ssub16 ssub8 sasx ssax qadd16 qadd8 qsub16 qsub8 qasx qsax
  shadd16 shadd8 shsub16 shsub8 shasx shsax uadd16 uadd8 usub16 usub8 uasx usax
  uqadd16 uqadd8 uqsub16 uqsub8 uqasx uqsax uhadd16 uhadd8 uhsub16 uhsub8 uhasx uhsax
  cps cpsie cpsid srs rfe setend
  movw movt bfi bfc ubfx sbfx rbit mls ldrht strht ldrsht ldrsbt
  dmb dsb isb pli dbg sdiv udiv""".split()
CONDITION = "(eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|al)?"
NEWER = re.compile(f"^({'|'.join(NEWER_INSTRUCTIONS)}){CONDITION}(\\.[nw])?$|^v")
V6K_HINT = re.compile(r"^[0-9a-f]320f0[0-9a-f][0-9a-f] *$")
SYSTEM_CALL = re.compile(f"^(svc|swi){CONDITION}$")
OLD_ABI_BASE = 0x900000
INSTRUCTION = re.compile(r"^ *([0-9a-f]+):\t([0-9a-f ]+)\t([^\t ]*)[\t ]*(.*)$", re.M)


class Program:
    """What the tools say of the binary: its attributes, symbols, instructions and names."""

    def __init__(self, readelf, objdump, nm, binary):
        self.attributes = tool_output(readelf, "--arch-specific", binary)
        self.symbols = tool_output(readelf, "--syms", "--wide", binary)
        self.instructions = [m.groups() + (m.group(0),) for m in INSTRUCTION.finditer(
            tool_output(objdump, "--disassemble", binary))]
        self.names = tool_output(nm, "--defined-only", binary)
        self.system_calls = [i for i in self.instructions if SYSTEM_CALL.match(i[2])]

    def address_of(self, name):
        found = re.search(f"^([0-9a-f]+) [Tt] {re.escape(name)}$", self.names, re.M)
        return found.group(1) if found else None


def listed(instructions):
    return "; ".join(f"{address} {mnemonic} {operands}" for address, _, mnemonic, operands, _ in instructions)


def architecture(p):
    if re.search(r"^ *Tag_CPU_arch: v4T$", p.attributes, re.M):
        return None
    found = re.search(r"Tag_CPU_arch: [^\n]*", p.attributes)
    return f"build attributes say '{found.group(0) if found else ''}', not Tag_CPU_arch: v4T"


def newer_instructions(p):
    newer = [i for i in p.instructions
             if NEWER.match(i[2]) or V6K_HINT.match(i[1]) or re.search("<UNDEFINED>|<UNPREDICTABLE>", i[4])]
    return f"instructions newer than ARMv4T: {listed(newer)}" if newer else None


def old_abi(instruction):
    number = re.match(r"0x[0-9a-f]+|[0-9]+", instruction[3])
    return number is not None and int(number.group(0), 0) >= OLD_ABI_BASE


def new_abi_calls(p):
    bad = [i for i in p.system_calls if not old_abi(i)]
    return f"system calls not in the old ABI (below 0x900000, or swi 0): {listed(bad)}" if bad else None


# Each law: the complaint about the program that breaks it, or None.
LAWS = [
    architecture,
    lambda p: "holds Thumb code" if re.search(r" \$t(\.\S*)?$", p.symbols, re.M) else None,
    lambda p: None if len(p.instructions) >= 100 else f"the disassembly holds only {len(p.instructions)} lines",
    newer_instructions,
    new_abi_calls,
    lambda p: None if p.system_calls else "no system call found: the disassembly was not read",
    # Any symbol of the name, mangled as a C++ function's is.
    lambda p: "links the dispatch of the line primitives" if "SelectLinePrimitives" in p.names else None,
]


def primitive_laws(primitives_list):
    """A law per line primitive: the public symbol is the ARMv4T set's own."""
    names = re.findall(r"^LINE_PRIMITIVE\((\w+),", primitives_list, re.M)
    if not names:
        sys.exit("the list of line primitives names none")
    return [lambda p, name=name: None if p.address_of(name) and p.address_of(name) == p.address_of(f"{name}_ARMv4")
            else f"{name} is not the ARMv4T set's {name}_ARMv4" for name in names]


def main(argv):
    if len(argv) != 6:
        usage("check_gpe_binary.py READELF OBJDUMP NM PRIMITIVES BINARY")
    readelf, objdump, nm, primitives, binary = argv[1:]
    with open(primitives) as listing:
        laws = LAWS + primitive_laws(listing.read())
    program = Program(readelf, objdump, nm, binary)
    return report(binary, [law(program) for law in laws],
                  f"ARMv4T code, {len(program.instructions)} instructions, "
                  f"{len(program.system_calls)} old-ABI system calls")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
