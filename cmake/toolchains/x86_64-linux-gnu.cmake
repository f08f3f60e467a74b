# Build for 64-bit PCs with Debian's x86_64-linux-gnu compilers, as a cross
# build is made (the device program alone, static, from a host build's
# asset compiler), and run under qemu-x86_64 as the ARM builds run under
# their emulators: on an x86-64 machine these compilers are its own, and the
# emulator's processor model (without AVX2) makes the program pick its line
# set at start-up as a board's older processor would.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(playfield_triplet x86_64-linux-gnu)
set(playfield_cpu_flags "")
set(playfield_emulator qemu-x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
