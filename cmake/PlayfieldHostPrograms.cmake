# playfield_host_program(VARIABLE PROGRAM PURPOSE [FOR_TESTS]): a build that
# cannot make PROGRAM itself (a cross build runs nothing its own compiler
# makes) is given a host build's, as the cache path VARIABLE; without it the
# configuration stops with one line saying what needs it. A program that
# only tests run (FOR_TESTS) need not be built yet: the configuration goes
# on, and the tests that name it in REQUIRED_FILES are not run, ctest naming
# the missing file, until it is.
function(playfield_host_program variable program purpose)
  set(${variable} "" CACHE FILEPATH "${program} of a host build, ${purpose}")
  if("${${variable}}" STREQUAL "" OR (NOT EXISTS "${${variable}}" AND NOT ARGV3 STREQUAL "FOR_TESTS"))
    message(FATAL_ERROR "This build needs -D${variable}=<path of a host build's ${program}>, ${purpose}")
  endif()
endfunction()
