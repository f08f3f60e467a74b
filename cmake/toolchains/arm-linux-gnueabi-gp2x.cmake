# Cross build for the GP2X itself: the ARM920T build of
# arm-linux-gnueabi-arm920t.cmake, with every function and object in a
# section of its own, so that a link with --gc-sections keeps only what the
# program reaches.
include(${CMAKE_CURRENT_LIST_DIR}/arm-linux-gnueabi-arm920t.cmake)
foreach(language C CXX ASM)
  string(APPEND CMAKE_${language}_FLAGS_INIT " -ffunction-sections -fdata-sections")
endforeach()
