# Cross build for WebAssembly with the 128-bit SIMD extension, the web
# build's target: the line primitives' wasm_simd set is in the build
# exactly where the compiler targets it.
set(playfield_wasm_features -msimd128)
include(${CMAKE_CURRENT_LIST_DIR}/wasm32-wasi.cmake)
