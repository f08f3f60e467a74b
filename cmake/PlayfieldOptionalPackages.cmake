# The libraries that only some parts of a build need: GoogleTest (the
# tests), Google Benchmark and pixman (playfield-bench), SDL2 (the viewer and
# playfield-bench). Where one is missing, what needs it is off, and the
# configuration says so in one line naming the Debian package that turns it
# on; the engine, the device programs and the renderer need none of them.
# libpng, which the asset compiler and the renderer need, stays required
# (src/hosted). Included before any part, so that each part sees what is
# on: PLAYFIELD_TESTS and PLAYFIELD_BENCH, OFF here where a library they
# need is missing, and the targets SDL2::SDL2 and PkgConfig::PLAYFIELD_PIXMAN
# where those libraries were found.

# Says, in one line, that `library` is missing, which Debian packages put it
# in, and what is off for want of it (the parts after the packages).
function(playfield_missing library packages)
  list(LENGTH packages count)
  list(JOIN packages " and " packages)
  set(noun "package")
  if(count GREATER 1)
    set(noun "packages")
  endif()
  list(JOIN ARGN ", " parts)
  message(NOTICE "playfield: ${library} is missing (Debian ${noun} ${packages}); off: ${parts}")
endfunction()

if(PLAYFIELD_TESTS)
  if(CMAKE_CROSSCOMPILING)
    # A cross build compiles GoogleTest's sources itself (CMakeLists.txt).
    if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
      playfield_missing("GoogleTest's sources" googletest "the tests")
      set(PLAYFIELD_TESTS OFF)
    endif()
  else()
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
      playfield_missing(GoogleTest libgtest-dev "the tests")
      set(PLAYFIELD_TESTS OFF)
    endif()
  endif()
endif()

set(playfield_needs_sdl2 "")
if("view" IN_LIST PLAYFIELD_FRONTENDS)
  list(APPEND playfield_needs_sdl2 playfield-view)
endif()
if(PLAYFIELD_BENCH)
  list(APPEND playfield_needs_sdl2 playfield-bench)
endif()
if(playfield_needs_sdl2)
  find_package(SDL2 QUIET)
  if(NOT TARGET SDL2::SDL2)
    playfield_missing(SDL2 libsdl2-dev ${playfield_needs_sdl2})
  endif()
endif()

# Each library the benchmark needs is looked for, so that one configuration
# names every one that is missing.
if(PLAYFIELD_BENCH)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    playfield_missing("Google Benchmark" libbenchmark-dev playfield-bench)
  endif()
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(PLAYFIELD_PIXMAN QUIET IMPORTED_TARGET pixman-1)
  endif()
  if(NOT TARGET PkgConfig::PLAYFIELD_PIXMAN)
    set(playfield_pixman_packages libpixman-1-dev)
    if(NOT PKG_CONFIG_FOUND)
      list(APPEND playfield_pixman_packages pkg-config)  # which finds pixman
    endif()
    playfield_missing(pixman "${playfield_pixman_packages}" playfield-bench)
  endif()
  if(NOT benchmark_FOUND OR NOT TARGET PkgConfig::PLAYFIELD_PIXMAN OR NOT TARGET SDL2::SDL2)
    set(PLAYFIELD_BENCH OFF)
  endif()
endif()
