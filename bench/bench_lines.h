// The lines every per-line benchmark works on: eight random source lines and
// a destination, resident in cache, with room for a source that starts one
// pixel late. Every per-line figure counts the 640 destination bytes.
#pragma once

#include <cstdint>
#include <random>

inline constexpr int kLineBytes = 640;

struct alignas(64) BenchLine {
    std::uint16_t pixels[330];
};

struct BenchLines {
    BenchLine source[8];
    alignas(64) std::uint16_t dst[330];
    BenchLines() {
        std::mt19937 rng(5);
        for (BenchLine& line : source)
            for (std::uint16_t& p : line.pixels) p = static_cast<std::uint16_t>(rng());
    }
};

inline BenchLines& SharedBenchLines() {
    static BenchLines lines;
    return lines;
}
