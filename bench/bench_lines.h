// The lines every per-line benchmark works on: eight random source lines and
// a destination, resident in cache, with room for a source that starts one
// pixel late. Every per-line figure counts the 640 destination bytes.
#pragma once

#include <cstdint>
#include <random>

inline constexpr int kLineBytes = 640;

struct BenchLines {
    alignas(64) std::uint16_t a[330];
    alignas(64) std::uint16_t b[330];
    alignas(64) std::uint16_t c[330];
    alignas(64) std::uint16_t d[330];
    alignas(64) std::uint16_t e[330];
    alignas(64) std::uint16_t f[330];
    alignas(64) std::uint16_t g[330];
    alignas(64) std::uint16_t h[330];
    alignas(64) std::uint16_t dst[330];
    BenchLines() {
        std::mt19937 rng(5);
        for (auto* line : {a, b, c, d, e, f, g, h})
            for (int i = 0; i < 330; ++i) line[i] = static_cast<std::uint16_t>(rng());
    }
};

inline BenchLines& SharedBenchLines() {
    static BenchLines lines;
    return lines;
}
