# Fails if the libraries, taken together, reference a symbol that none of
# them defines and that is not on the short list a freestanding build
# provides. WHAT names them in the messages.
cmake_minimum_required(VERSION 3.25)
set(allowed memcpy memmove memset __cpu_model __cpu_indicator_init __cpu_features2 __aeabi_memcpy __aeabi_memcpy4
    __aeabi_memclr __aeabi_memclr4 __aeabi_memset __aeabi_memmove __aeabi_idiv __aeabi_idivmod __aeabi_uidiv
    __aeabi_uidivmod __aeabi_ldivmod _GLOBAL_OFFSET_TABLE_ __stack_chk_fail __stack_chk_guard
    # WebAssembly's stack pointer, a global the linker makes.
    __stack_pointer)

set(defined "")
set(undefined "")
foreach(library IN LISTS LIBRARIES)
  execute_process(COMMAND ${NM} --defined-only --format=posix ${library} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${library}")
  endif()
  string(REGEX MATCHALL "(^|\n)[^ \n:]+ [A-Za-z]" names "${out}")
  foreach(entry IN LISTS names)
    string(REGEX REPLACE "^\n?([^ ]+) .*" "\\1" name "${entry}")
    list(APPEND defined ${name})
  endforeach()
  execute_process(COMMAND ${NM} --undefined-only --format=posix ${library} OUTPUT_VARIABLE out)
  string(REGEX MATCHALL "(^|\n)[^ \n:]+ U" names "${out}")
  foreach(entry IN LISTS names)
    string(REGEX REPLACE "^\n?([^ ]+) .*" "\\1" name "${entry}")
    list(APPEND undefined ${name})
  endforeach()
endforeach()

list(REMOVE_DUPLICATES undefined)
set(foreign "")
foreach(name IN LISTS undefined)
  if(NOT name IN_LIST defined AND NOT name IN_LIST allowed)
    list(APPEND foreign ${name})
  endif()
endforeach()
if(foreign)
  message(FATAL_ERROR "${WHAT} references symbols from outside itself: ${foreign}")
endif()
message(STATUS "${WHAT} references nothing from outside itself")
