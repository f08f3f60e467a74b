# Cross build for AArch64 boards, Debian's aarch64-linux-gnu compilers, run
# under qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(playfield_triplet aarch64-linux-gnu)
set(playfield_cpu_flags "")
set(playfield_emulator qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
