# What every cross toolchain file shares: Debian's cross compilers for
# ${playfield_triplet} with ${playfield_cpu_flags}, the target's libraries
# from /usr/${playfield_triplet}, and ctest running each test program under
# ${playfield_emulator} with that directory as the target's root.
set(CMAKE_C_COMPILER ${playfield_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${playfield_triplet}-g++)
set(CMAKE_ASM_COMPILER ${playfield_triplet}-gcc)
set(CMAKE_C_FLAGS_INIT "${playfield_cpu_flags}")
set(CMAKE_CXX_FLAGS_INIT "${playfield_cpu_flags}")
set(CMAKE_ASM_FLAGS_INIT "${playfield_cpu_flags}")

set(CMAKE_FIND_ROOT_PATH /usr/${playfield_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${playfield_emulator} -L /usr/${playfield_triplet})
