# The programs a build runs on the build machine but cannot always make
# itself: a cross build's compiler makes programs for its target, yet the
# images need the asset compiler, and some tests compare with the renderer.
# Each such program is the one its cache variable names, made by a host
# build of the user's; where the variable is empty, the build makes the
# program itself, in a build of this tree with the host compiler in
# ${CMAKE_BINARY_DIR}/host, of the programs asked for and nothing else.
#
# playfield_host_program(VARIABLE PROGRAM PURPOSE [FOR_TESTS]) sets
# VARIABLE to PROGRAM's path. Whatever runs the program depends on the
# target playfield-host-programs. A program named by the user must exist,
# unless only tests run it (FOR_TESTS): then the configuration goes on, and
# the tests that name it in REQUIRED_FILES are not run, ctest naming the
# missing file, until it does.
#
# playfield_add_host_build(), called once all the build's folders are
# added, adds the host build of the programs asked for. It runs at every
# build of this one, which takes a moment where nothing changed, so that the
# programs follow the sources.

set(playfield_host_build_dir ${CMAKE_BINARY_DIR}/host)

function(playfield_host_program variable program purpose)
  set(${variable} "" CACHE FILEPATH "${program} of a host build, ${purpose} (empty: this build makes it)")
  if(NOT TARGET playfield-host-programs)
    add_custom_target(playfield-host-programs)
  endif()
  if("${${variable}}" STREQUAL "")
    set_property(GLOBAL APPEND PROPERTY PLAYFIELD_HOST_BUILD_PROGRAMS ${program})
    set(${variable} ${playfield_host_build_dir}/bin/${program} PARENT_SCOPE)
  elseif(NOT EXISTS "${${variable}}" AND NOT ARGV3 STREQUAL "FOR_TESTS")
    message(FATAL_ERROR "${variable} names ${${variable}}, which does not exist: "
                        "it is the ${program} of a host build, ${purpose}")
  endif()
endfunction()

function(playfield_add_host_build)
  get_property(programs GLOBAL PROPERTY PLAYFIELD_HOST_BUILD_PROGRAMS)
  if(NOT programs)
    return()
  endif()
  list(REMOVE_DUPLICATES programs)
  list(TRANSFORM programs PREPEND ${playfield_host_build_dir}/bin/ OUTPUT_VARIABLE paths)
  # Under make, the host build takes its jobs from this build's.
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(build_command "$(MAKE)" ${programs})
  else()
    set(build_command ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${programs})
  endif()
  include(ExternalProject)
  ExternalProject_Add(playfield-host-build
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${playfield_host_build_dir}
    PREFIX ${playfield_host_build_dir}/project
    CMAKE_CACHE_ARGS
      -DCMAKE_BUILD_TYPE:STRING=Release
      -DCMAKE_RUNTIME_OUTPUT_DIRECTORY:PATH=${playfield_host_build_dir}/bin
      -DPLAYFIELD_WERROR:BOOL=${PLAYFIELD_WERROR}
      -DPLAYFIELD_TESTS:BOOL=OFF
      -DPLAYFIELD_BENCH:BOOL=OFF
      -DPLAYFIELD_FRONTENDS:STRING=player;render
      -DPLAYFIELD_DEVICE_PROGRAMS:STRING=
    BUILD_COMMAND ${build_command}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${paths}
    INSTALL_COMMAND ""
    LOG_CONFIGURE ON
    LOG_OUTPUT_ON_FAILURE ON)
  add_dependencies(playfield-host-programs playfield-host-build)
endfunction()
