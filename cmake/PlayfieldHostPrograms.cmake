# The programs a build runs on the build machine but cannot always make
# itself: a cross build's compiler makes programs for its target, yet the
# images need the asset compiler, and some tests compare with the renderer.
# Each such program is the one its cache variable names, made by a host
# build of the user's; where the variable is empty, the build makes the
# program itself, first, in a build of this tree with the host compiler in
# ${CMAKE_BINARY_DIR}/host/PROGRAM, of that program alone. A host build runs
# at every build of this one, which takes a moment where nothing changed, so
# that its program follows the sources.
#
# playfield_host_program(VARIABLE PROGRAM PURPOSE [FOR_TESTS]) sets
# VARIABLE to PROGRAM's path; whatever runs the program depends on the
# target PROGRAM-host. A program named by the user must exist, unless only
# tests run it (FOR_TESTS): then the configuration goes on, and the tests
# that name it in REQUIRED_FILES are not run, ctest naming the missing file,
# until it does.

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

  set(dir ${CMAKE_BINARY_DIR}/host/${program})
  set(${variable} ${dir}/bin/${program} PARENT_SCOPE)
  if(TARGET ${target})
    return()
  endif()
  # Every host program but the asset compiler holds the engine, whose
  # images that build takes from this one's asset compiler.
  set(images -DPLAYFIELD_HOST_TOOLS:BOOL=ON)
  set(depends "")
  if(NOT program STREQUAL "playfield-asset-compiler")
    playfield_host_program(PLAYFIELD_ASSET_COMPILER playfield-asset-compiler "to compile the images")
    set(images -DPLAYFIELD_HOST_TOOLS:BOOL=OFF -DPLAYFIELD_ASSET_COMPILER:FILEPATH=${PLAYFIELD_ASSET_COMPILER})
    set(depends playfield-asset-compiler-host)
  endif()
  # Under make, the host build takes its jobs from this build's.
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(build_command "$(MAKE)" ${program})
  else()
    set(build_command ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${program})
  endif()
  include(ExternalProject)
  ExternalProject_Add(${target}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${dir}
    PREFIX ${dir}/project
    DEPENDS ${depends}
    CMAKE_CACHE_ARGS
      -DCMAKE_BUILD_TYPE:STRING=Release
      -DCMAKE_RUNTIME_OUTPUT_DIRECTORY:PATH=${dir}/bin
      -DPLAYFIELD_WERROR:BOOL=${PLAYFIELD_WERROR}
      -DPLAYFIELD_TESTS:BOOL=OFF
      -DPLAYFIELD_BENCH:BOOL=OFF
      -DPLAYFIELD_FRONTENDS:STRING=player;render
      -DPLAYFIELD_DEVICE_PROGRAMS:STRING=
      ${images}
    BUILD_COMMAND ${build_command}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${dir}/bin/${program}
    INSTALL_COMMAND ""
    LOG_CONFIGURE ON
    LOG_OUTPUT_ON_FAILURE ON)
endfunction()
