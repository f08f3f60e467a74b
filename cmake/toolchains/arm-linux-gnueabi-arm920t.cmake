# Cross build for the device's processor on an ARM Linux board: ARM920T
# (ARMv4T), EABI soft-float, Debian's arm-linux-gnueabi compilers, code for
# a fixed address. Programs run under qemu's ARM926 model, the nearest it
# has: an ARMv5 core that executes every ARMv4T instruction.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(playfield_triplet arm-linux-gnueabi)
set(playfield_cpu_flags "-mcpu=arm920t -marm")
set(playfield_fixed_address ON)
set(playfield_emulator qemu-arm -cpu arm926)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
