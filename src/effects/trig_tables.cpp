// The trigonometric tables, computed at compile time.
//
// Floating point cannot be trusted where the scaled value is a whole
// number: sin 30° x 1024 comes out as 511.999..., which truncates to 511.
// The only whole values are those of the angles whose sine is 0, ±1/2 or
// ±1, so those are set exactly and every other entry is the truncated
// series value, whose fraction lies far from the rounding error.
#include "effects/trig_tables.h"

#include <array>

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// sin of a first-quadrant angle, by its Taylor series in long double.
constexpr long double SinFirstQuadrant(int degrees) {
    const long double x = degrees * kPi / 180.0L;
    long double term = x, sum = x;
    for (int n = 1; n < 30; ++n) {
        term *= -x * x / ((2.0L * n) * (2.0L * n + 1.0L));
        sum += term;
    }
    return sum;
}

constexpr std::int32_t SinTimes1024(int degrees) {
    degrees %= 360;
    const std::int32_t sign = degrees < 180 ? 1 : -1;
    int reference = degrees % 180;
    if (reference > 90) reference = 180 - reference;
    if (reference == 0) return 0;
    if (reference == 30) return sign * 512;
    if (reference == 90) return sign * 1024;
    return sign * static_cast<std::int32_t>(SinFirstQuadrant(reference) * 1024.0L);
}

constexpr std::array<std::int32_t, 360> Table(int phase_degrees) {
    std::array<std::int32_t, 360> table{};
    for (int d = 0; d < 360; ++d) table[d] = SinTimes1024(d + phase_degrees);
    return table;
}

}  // namespace

constinit const std::array<std::int32_t, 360> SinIntTable = Table(0);
constinit const std::array<std::int32_t, 360> CosIntTable = Table(90);
