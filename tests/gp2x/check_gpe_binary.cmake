# Reads a GP2X program (cmake -DBINARY=... -DREADELF=... -DOBJDUMP=...
# -DNM=... -P check_gpe_binary.cmake) and fails, naming every fault, unless
# it can run on the handheld's ARM920T and speak to its kernel (that it is a
# static executable with no interpreter is checked as for every static
# program, tests/static_programs):
#  - ARMv4T in its build attributes (Tag_CPU_arch), ARM code only (no Thumb),
#    and no instruction from a later architecture in its code;
#  - every swi an old-ABI system call (0x900000 + n), none swi 0, the EABI form;
#  - the public line primitives the ARMv4T set itself, with no dispatch.
# Running under qemu proves none of this: qemu-arm accepts the EABI form and
# every later instruction.
cmake_minimum_required(VERSION 3.25)
foreach(variable BINARY READELF OBJDUMP NM)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_gpe_binary.cmake needs -D${variable}=...")
  endif()
endforeach()

set(faults "")
macro(fault text)
  list(APPEND faults "${text}")
endmacro()

function(run_tool out)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed: ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The build attributes and the mapping symbols that mark ARM, Thumb and data.
run_tool(attributes ${READELF} --arch-specific ${BINARY})
if(NOT attributes MATCHES "Tag_CPU_arch: v4T\n")
  string(REGEX MATCH "Tag_CPU_arch: [^\n]*" found "${attributes}")
  fault("build attributes say '${found}', not Tag_CPU_arch: v4T")
endif()
run_tool(symbols ${READELF} --syms --wide ${BINARY})
if(symbols MATCHES " \\$t(\\.[^ \n]*)?\n")
  fault("holds Thumb code")
endif()

# Every instruction of the code. Later architectures add, in ARM state:
# v5T blx clz bkpt and the coprocessor '2' forms; v5TE the doubleword
# transfers, pld, the halfword multiplies and saturating arithmetic;
# v5TEJ bxj; v6 the exclusives, byte reversal, extends, packing,
# saturation, SIMD and multiply forms, state changes and hints; v6T2
# movw/movt and the bitfield instructions; v7 barriers and divides; and
# VFP/NEON, every mnemonic starting with v. The v6K hints (nop, yield, wfe,
# wfi, sev) are told by their encoding, since the disassembler also prints
# ARMv4's mov r0, r0 as nop.
set(newer_instructions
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
  dmb dsb isb pli dbg sdiv udiv)
list(JOIN newer_instructions "|" newer_pattern)
set(condition "(eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|al)?")

run_tool(code ${OBJDUMP} --disassemble ${BINARY})
# Semicolons and brackets would split or bind CMake list elements.
string(REPLACE ";" "," code "${code}")
string(REPLACE "[" "(" code "${code}")
string(REPLACE "]" ")" code "${code}")
string(REGEX MATCHALL "\n *[0-9a-f]+:\t[0-9a-f ]+\t[^\n]*" instructions "${code}")
list(LENGTH instructions instruction_count)
if(instruction_count LESS 100)
  fault("the disassembly holds only ${instruction_count} lines")
endif()
set(newer "")
set(bad_calls "")
set(calls 0)
foreach(line IN LISTS instructions)
  string(REGEX REPLACE "^\n *([0-9a-f]+):\t([0-9a-f ]+)\t([^\t ]*)[\t ]*(.*)$" "\\1;\\2;\\3;\\4" parts "${line}")
  list(GET parts 0 address)
  list(GET parts 1 word)
  list(GET parts 2 mnemonic)
  list(GET parts 3 operands)
  if(mnemonic MATCHES "^(${newer_pattern})${condition}(\\.[nw])?$" OR mnemonic MATCHES "^v"
     OR word MATCHES "^[0-9a-f]320f0[0-9a-f][0-9a-f] *$" OR line MATCHES "<UNDEFINED>|<UNPREDICTABLE>")
    list(APPEND newer "${address} ${mnemonic} ${operands}")
  endif()
  if(mnemonic MATCHES "^(svc|swi)${condition}$")
    math(EXPR calls "${calls} + 1")
    string(REGEX MATCH "^0x[0-9a-f]+|^[0-9]+" number "${operands}")
    if(number STREQUAL "")
      list(APPEND bad_calls "${address} ${mnemonic} ${operands}")
    else()
      math(EXPR value "${number}")
      if(value LESS 9437184)  # 0x900000
        list(APPEND bad_calls "${address} ${mnemonic} ${operands}")
      endif()
    endif()
  endif()
endforeach()
if(newer)
  list(JOIN newer "; " listed)
  fault("instructions newer than ARMv4T: ${listed}")
endif()
if(bad_calls)
  list(JOIN bad_calls "; " listed)
  fault("system calls not in the old ABI (below 0x900000, or swi 0): ${listed}")
endif()
if(calls EQUAL 0)
  fault("no system call found: the disassembly was not read")
endif()

# The public primitives at the addresses of the ARMv4T set's own.
run_tool(names ${NM} --defined-only ${BINARY})
foreach(primitive RGB16bppLineAdd RGB16bppLineAdd4 RGB16bppLineSub RGB16bppLineMaskFgBg RGB16bppLineMAdd_MixFgBg
                  RGB16bppLineMSub_MixFgBg ShiftLineLeft ShiftLineLeft2x ShiftLineLeft4x)
  string(REGEX MATCH "([0-9a-f]+) [Tt] ${primitive}\n" public "${names}")
  set(public_address "${CMAKE_MATCH_1}")
  string(REGEX MATCH "([0-9a-f]+) [Tt] ${primitive}_ARMv4\n" own "${names}")
  set(own_address "${CMAKE_MATCH_1}")
  if(public_address STREQUAL "" OR NOT public_address STREQUAL own_address)
    fault("${primitive} is not the ARMv4T set's ${primitive}_ARMv4")
  endif()
endforeach()
if(names MATCHES " SelectLinePrimitives\n")
  fault("links the dispatch of the line primitives")
endif()

if(faults)
  list(JOIN faults "\n  " listed)
  message(FATAL_ERROR "${BINARY}:\n  ${listed}")
endif()
message(STATUS "${BINARY}: ARMv4T code, ${instruction_count} instructions, ${calls} old-ABI system calls")
