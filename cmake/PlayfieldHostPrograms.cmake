# The programs a build runs on the build machine but cannot always make
# itself: a cross build's compiler makes programs for its target, yet the
# images need the asset compiler, and some tests compare with the renderer.
# Each such program is the one its cache variable names, made by a host
# build of the user's; where the variable is empty, the build makes the
# program itself, before what needs it, in a build of this tree with the
# host compiler in ${CMAKE_BINARY_DIR}/host. That build is configured once
# and makes only the programs asked for, each by a target of its own that
# runs at every build of this one (a moment where nothing changed), so that
# the program follows the sources.
#
# playfield_host_program(VARIABLE PROGRAM PURPOSE [FOR_TESTS]) sets
# VARIABLE to PROGRAM's path; whatever runs the program depends on the
# target PROGRAM-host. A program named by the user must exist, unless only
# tests run it (FOR_TESTS): then the configuration goes on, and the tests
# that name it in REQUIRED_FILES are not run, ctest naming the missing file,
# until it does.

set(playfield_host_dir ${CMAKE_BINARY_DIR}/host)

function(playfield_host_program variable program purpose)
  set(${variable} "" CACHE FILEPATH "${program} of a host build, ${purpose} (empty: this build makes it)")
  set(target ${program}-host)
  if(NOT "${${variable}}" STREQUAL "")
    if(NOT EXISTS "${${variable}}" AND NOT ARGV3 STREQUAL "FOR_TESTS")
      message(FATAL_ERROR "${variable} names ${${variable}}, which does not exist: "
                          "it is the ${program} of a host build, ${purpose}")
    endif()
    if(NOT TARGET ${target})
      add_custom_target(${target})
    endif()
    return()
  endif()

  set(${variable} ${playfield_host_dir}/bin/${program} PARENT_SCOPE)
  if(TARGET ${target})
    return()
  endif()
  playfield_add_host_build()
  # Under make, the host build takes its jobs from this build's.
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(build_command $(MAKE) ${program})
  else()
    set(build_command ${CMAKE_COMMAND} --build . --target ${program})
  endif()
  add_custom_target(${target} ALL
    COMMAND ${build_command}
    WORKING_DIRECTORY ${playfield_host_dir}
    BYPRODUCTS ${playfield_host_dir}/bin/${program}
    COMMENT "Building ${program} for this machine in ${playfield_host_dir}")
  # One program's build at a time in that tree, after its configuration.
  get_property(previous GLOBAL PROPERTY PLAYFIELD_LAST_HOST_TARGET)
  add_dependencies(${target} ${previous})
  set_property(GLOBAL PROPERTY PLAYFIELD_LAST_HOST_TARGET ${target})
endfunction()

# The host build's configuration, once: playfield-host-build.
function(playfield_add_host_build)
  if(TARGET playfield-host-build)
    return()
  endif()
  include(ExternalProject)
  ExternalProject_Add(playfield-host-build
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${playfield_host_dir}
    PREFIX ${playfield_host_dir}/project
    CMAKE_CACHE_ARGS
      -DCMAKE_BUILD_TYPE:STRING=Release
      -DCMAKE_RUNTIME_OUTPUT_DIRECTORY:PATH=${playfield_host_dir}/bin
      -DPLAYFIELD_WERROR:BOOL=${PLAYFIELD_WERROR}
      -DPLAYFIELD_TESTS:BOOL=OFF
      -DPLAYFIELD_BENCH:BOOL=OFF
      -DPLAYFIELD_FRONTENDS:STRING=render
      -DPLAYFIELD_DEVICE_PROGRAMS:STRING=
    BUILD_COMMAND ""
    INSTALL_COMMAND ""
    LOG_CONFIGURE ON
    LOG_OUTPUT_ON_FAILURE ON)
  set_property(GLOBAL PROPERTY PLAYFIELD_LAST_HOST_TARGET playfield-host-build)
endfunction()
