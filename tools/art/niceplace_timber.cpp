// Timber for the shed and the fence: growth-ring grain that wanders along
// the board, fibre streaks, the odd knot, and the silver-grey of wood left
// out in the weather for years.
#include "tools/art/niceplace_canvas.h"

#include <cmath>

namespace garden {

Color TimberColor(double along, double across, double weathering, std::uint32_t seed) {
    const double wander = 5.0 * Fbm(along / 45.0, across / 9.0, 3, seed);
    const double rings = 0.5 + 0.5 * std::sin((across + wander) * 2.0 * kPi / 3.4);
    const double fibres = Fbm(across / 1.2, along / 28.0, 3, seed + 1);
    const double tone = Fbm(across / 14.0, along / 70.0, 3, seed + 2);
    Color c = Mix(Color{0.56, 0.39, 0.23}, Color{0.66, 0.50, 0.32}, tone);
    c = Mix(c, Color{0.60, 0.58, 0.54}, weathering * (0.75 + 0.25 * tone));
    c = Scale(c, 1.0 - 0.16 * Smoothstep(0.55, 0.95, rings) - 0.22 * (fibres - 0.5));
    // Rain streaks darken weathered boards along the grain.
    const double streaks = Smoothstep(0.55, 0.8, Fbm(across / 3.0, along / 90.0, 3, seed + 3));
    c = Scale(c, 1.0 - 0.25 * weathering * streaks);
    const CellSample knot = CellNoise(along / 70.0, across / 22.0, seed + 4);
    if (knot.id > 0.78) {
        const double core = Smoothstep(0.16, 0.05, knot.distance);
        const double halo = Smoothstep(0.30, 0.12, knot.distance) - core;
        c = Scale(Mix(c, Color{0.24, 0.15, 0.09}, core * 0.9), 1.0 - 0.18 * halo);
    }
    return c;
}

}  // namespace garden
