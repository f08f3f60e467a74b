# Cross build for WebAssembly (wasm32-wasi) with Debian's clang and wasm-ld,
# without SIMD: wasm32-wasi-simd128.cmake adds it for the web build, and
# this file alone serves the scalar module the benchmark measures. Test
# programs link wasi-libc and run under Node's WASI (wasi_run.mjs); the
# web module links no library at all (frontends/web/CMakeLists.txt).
#
# Builtins stay on (no -ffreestanding): a line's memcpy must become
# memory.copy, not a call.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_AR llvm-ar)
set(CMAKE_RANLIB llvm-ranlib)
set(CMAKE_NM llvm-nm)
set(CMAKE_CXX_FLAGS_INIT "-mbulk-memory -fno-exceptions -fno-rtti ${playfield_wasm_features}")
set(CMAKE_EXECUTABLE_SUFFIX_CXX .wasm)

# Node's own warnings (that WASI is experimental) are not the program's output.
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-warnings ${CMAKE_CURRENT_LIST_DIR}/wasi_run.mjs)
