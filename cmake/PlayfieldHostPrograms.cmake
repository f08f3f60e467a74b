# playfield_host_program(VARIABLE PROGRAM PURPOSE): a build that cannot make
# PROGRAM itself (a cross build runs nothing its own compiler makes) is
# given a host build's, as the cache path VARIABLE; without it the
# configuration stops with one line saying what needs it.
function(playfield_host_program variable program purpose)
  set(${variable} "" CACHE FILEPATH "${program} of a host build, ${purpose}")
  if(NOT EXISTS "${${variable}}")
    message(FATAL_ERROR "This build needs -D${variable}=<path of a host build's ${program}>, ${purpose}")
  endif()
endfunction()
