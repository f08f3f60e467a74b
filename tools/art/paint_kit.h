// The painters' shared kit: a deterministic random source, smooth value
// noise, colour arithmetic and the dithered conversion of a painted colour
// to RGB565. Everything here depends on its arguments alone, so a picture
// comes out the same on every run.
#pragma once

#include "hosted/image565.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// SplitMix64: a small, fast generator with a fixed sequence per seed.
struct Rng {
    std::uint64_t state;
    explicit Rng(std::uint64_t seed) : state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }  // [0, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
};

// A hash of a lattice point to [0, 1).
inline double LatticeHash(int x, int y, std::uint32_t seed) {
    std::uint64_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343ull ^ static_cast<std::uint32_t>(y) * 0xD8163841ull ^
                      seed * 0xCB1AB31Full;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<double>(h >> 11) * 0x1.0p-53;
}

inline double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
inline double Smoothstep(double e0, double e1, double x) {
    const double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0 - 2.0 * t);
}

// Smoothly interpolated lattice noise in [0, 1).
inline double ValueNoise(double x, double y, std::uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = x - fx, ty = y - fy;
    const double sx = tx * tx * (3.0 - 2.0 * tx), sy = ty * ty * (3.0 - 2.0 * ty);
    const double a = LatticeHash(ix, iy, seed), b = LatticeHash(ix + 1, iy, seed);
    const double c = LatticeHash(ix, iy + 1, seed), d = LatticeHash(ix + 1, iy + 1, seed);
    return Lerp(Lerp(a, b, sx), Lerp(c, d, sx), sy);
}

// Fractal sum of `octaves` noise layers, each twice the frequency and half
// the weight of the one before; result in [0, 1).
inline double Fbm(double x, double y, int octaves, std::uint32_t seed) {
    double sum = 0.0, weight = 0.5, total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * ValueNoise(x, y, seed + 977u * static_cast<std::uint32_t>(i));
        total += weight;
        weight *= 0.5;
        x *= 2.0;
        y *= 2.0;
    }
    return sum / total;
}

// Cellular noise: one random point per unit cell; the distance from (x, y)
// to the nearest of them and that point's own hash in [0, 1), which gives
// each cell (a leaf, a pebble) a value of its own.
struct CellSample {
    double distance;
    double id;
};
inline CellSample CellNoise(double x, double y, std::uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    CellSample best{1e9, 0.0};
    for (int j = iy - 1; j <= iy + 1; ++j)
        for (int i = ix - 1; i <= ix + 1; ++i) {
            const double dx = i + LatticeHash(i, j, seed) - x, dy = j + LatticeHash(i, j, seed + 1u) - y;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d < best.distance) best = {d, LatticeHash(i, j, seed + 2u)};
        }
    return best;
}

// A colour with channels in [0, 1].
struct Color {
    double r = 0, g = 0, b = 0;
};

inline Color Mix(Color a, Color b, double t) { return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t)}; }
inline Color Scale(Color c, double k) { return {c.r * k, c.g * k, c.b * k}; }
inline Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// 4x4 ordered-dither threshold in [0, 1) for pixel (x, y).
inline double DitherThreshold(int x, int y) {
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (kBayer[y & 3][x & 3] + 0.5) / 16.0;
}

// The colour quantised to RGB565, ordered-dithered at (x, y) so that
// gradients keep their smoothness at 5 and 6 bits.
inline std::uint16_t ToRgb565(Color c, int x, int y) {
    const double t = DitherThreshold(x, y);
    const int r = std::clamp(static_cast<int>(Clamp01(c.r) * 31.0 + t), 0, 31);
    const int g = std::clamp(static_cast<int>(Clamp01(c.g) * 63.0 + t), 0, 63);
    const int b = std::clamp(static_cast<int>(Clamp01(c.b) * 31.0 + t), 0, 31);
    return Rgb565(r, g, b);
}

// An opaque foreground pixel: the mask bit (the lowest red bit) set, so
// the darkest value is opaque black, 0x0800.
inline std::uint16_t ToOpaque565(Color c, int x, int y) { return ToRgb565(c, x, y) | 0x0800; }
