# Fails if an engine file includes anything the engine may not: every
# include is either a header of the engine itself or one of the few
# standard and instruction-set headers that need no operating system and no
# C library beyond the memory-block functions. Each broken law is one line:
# the file, the line and the include.
cmake_minimum_required(VERSION 3.25)
set(allowed_system_headers array bit cstddef cstdint cstring type_traits arm_neon.h emmintrin.h immintrin.h
    wasm_simd128.h)
set(engine_header_pattern "^(line|scroller|effects|assets)/[a-z0-9_]+\\.h$|^driver/(screen|playlist)\\.h$")

set(broken "")
foreach(file IN LISTS FILES)
  file(STRINGS ${file} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(kind "${CMAKE_MATCH_1}")
    set(header "${CMAKE_MATCH_2}")
    if(kind STREQUAL "<" AND NOT header IN_LIST allowed_system_headers)
      string(APPEND broken "\n  ${file}:${number} includes <${header}>: the engine includes no platform or library header")
    elseif(kind STREQUAL "\"" AND NOT header MATCHES "${engine_header_pattern}")
      string(APPEND broken "\n  ${file}:${number} includes \"${header}\": the engine includes only its own headers")
    endif()
  endforeach()
endforeach()
if(broken)
  message(FATAL_ERROR "engine files include what the engine may not:${broken}")
endif()
list(LENGTH FILES count)
message(STATUS "the ${count} engine files include only the engine and freestanding headers")
