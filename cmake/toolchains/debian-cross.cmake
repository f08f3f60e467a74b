# What every cross toolchain file shares: Debian's cross compilers for
# ${playfield_triplet} with ${playfield_cpu_flags}, the target's libraries
# from /usr/${playfield_triplet}, and ctest running each test program under
# ${playfield_emulator} with that directory as the target's root. Where
# ${playfield_fixed_address} is set, code and programs are built for a fixed
# address (no position-independent code or executables).
#
# PLAYFIELD_DEVICE_EMULATOR is how a static program of the target runs on
# the build machine, as on a board: the emulator and its processor model.
set(CMAKE_C_COMPILER ${playfield_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${playfield_triplet}-g++)
set(CMAKE_ASM_COMPILER ${playfield_triplet}-gcc)
if(playfield_fixed_address)
  string(APPEND playfield_cpu_flags " -fno-pie")
  set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-no-pie")
endif()
set(CMAKE_C_FLAGS_INIT "${playfield_cpu_flags}")
set(CMAKE_CXX_FLAGS_INIT "${playfield_cpu_flags}")
set(CMAKE_ASM_FLAGS_INIT "${playfield_cpu_flags}")

set(CMAKE_FIND_ROOT_PATH /usr/${playfield_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(PLAYFIELD_DEVICE_EMULATOR ${playfield_emulator})
set(CMAKE_CROSSCOMPILING_EMULATOR ${playfield_emulator} -L /usr/${playfield_triplet})
