# Cross build for the GP2X itself: ARM920T (ARMv4T) in ARM state, Debian's
# arm-linux-gnueabi compilers, code for a static executable at a fixed
# address. Every function and object gets a section of its own, so a link
# with --gc-sections keeps only what the program reaches. Programs run under
# qemu's ARM926 model, which executes every ARMv4T instruction.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(playfield_triplet arm-linux-gnueabi)
set(playfield_cpu_flags "-mcpu=arm920t -marm -ffunction-sections -fdata-sections")
set(playfield_fixed_address ON)
set(playfield_emulator qemu-arm -cpu arm926)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
