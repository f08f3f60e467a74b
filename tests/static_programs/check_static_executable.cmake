# Reads a program (cmake -DBINARY=... -DREADELF=... -P
# check_static_executable.cmake) and fails, naming every fault, unless it
# starts on a system with no C library of its kind: a static executable at a
# fixed address (ET_EXEC, not a position-independent ET_DYN) with no
# interpreter and no dynamic section.
cmake_minimum_required(VERSION 3.25)
foreach(variable BINARY READELF)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_static_executable.cmake needs -D${variable}=...")
  endif()
endforeach()

execute_process(COMMAND ${READELF} --file-header --program-headers --wide ${BINARY}
  OUTPUT_VARIABLE header RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${READELF} failed: ${err}")
endif()

set(faults "")
if(NOT header MATCHES "Type:[ \t]+EXEC ")
  string(REGEX MATCH "Type:[ \t]+[^\n]*" type "${header}")
  list(APPEND faults "not an executable at a fixed address (ET_EXEC): ${type}")
endif()
foreach(segment INTERP DYNAMIC)
  if(header MATCHES "\n  ${segment} ")
    list(APPEND faults "has a PT_${segment} segment")
  endif()
endforeach()
if(NOT header MATCHES "\n  LOAD ")
  list(APPEND faults "has no loadable segment: the program headers were not read")
endif()

if(faults)
  list(JOIN faults "\n  " listed)
  message(FATAL_ERROR "${BINARY}:\n  ${listed}")
endif()
message(STATUS "${BINARY}: a static executable at a fixed address")
