# The GP2X programs: playfield.gpe, the demo for the handheld, and for the
# device model (tools/device-model) playfield-profile.gpe, its frames, and
# playfield-plain-structure.gpe, the model's calibration piece.
#
# Each is a static ET_EXEC without interpreter or dynamic section that links
# no C library, no C++ runtime and no libgcc: its own start routine, system
# calls and memory functions (playfield_gp2x_runtime), the engine, and the
# ARMv4T line set under the public names (no dispatch). Debian's libgcc is
# built for ARMv5TE: linking any of it would bring in newer instructions and
# mark the whole program ARMv5TE, so a helper the engine needs must come
# from here. --gc-sections drops what the program never reaches.
enable_language(ASM)

# What a program without a C library needs: linked, it brings the objects
# and the link options of such a program, and what every device program
# shares at start-up (the mode check, the size rule, the message line).
add_library(playfield_gp2x_runtime OBJECT gp2x_start.S gp2x_syscalls.S gp2x_memory.S)
target_include_directories(playfield_gp2x_runtime PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(playfield_gp2x_runtime PUBLIC playfield_device_start PRIVATE playfield_engine_options)
target_link_options(playfield_gp2x_runtime INTERFACE -nostdlib -static -no-pie -Wl,--gc-sections -Wl,--build-id=none)

function(playfield_add_gp2x_program target output_name)
  add_executable(${target} ${ARGN})
  # Its tests carry the label gp2x, which the gp2x test preset runs: the
  # rest of the build is the armv4t build's, whose suites test it.
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output_name} SUFFIX .gpe PLAYFIELD_TEST_LABELS gp2x)
  target_link_libraries(${target} PRIVATE
    playfield_gp2x_runtime playfield_line_armv4_direct
    playfield_playlist playfield_effects playfield_scroller playfield_assets playfield_screen
    playfield_engine_options)
endfunction()

playfield_add_gp2x_program(playfield-gpe playfield gp2x_main.cpp)
playfield_add_gp2x_program(playfield-profile-gpe playfield-profile gp2x_profile_main.cpp gp2x_profile.cpp)
playfield_add_gp2x_program(playfield-plain-structure-gpe playfield-plain-structure gp2x_plain_structure_main.cpp
                           gp2x_profile.cpp)
