# Cross build for ARMv7 boards with NEON: Cortex-A15, hard-float, Debian's
# arm-linux-gnueabihf compilers, code for a fixed address, run under qemu's
# Cortex-A15 model.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(playfield_triplet arm-linux-gnueabihf)
set(playfield_cpu_flags "-mcpu=cortex-a15 -mfpu=neon-vfpv4 -mfloat-abi=hard")
set(playfield_fixed_address ON)
set(playfield_emulator qemu-arm -cpu cortex-a15)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
