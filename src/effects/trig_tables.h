// Whole-degree sine and cosine scaled by 1024, for the orbiting effects.
//
// Entry d is sin(d°) x 1024 (cos for CosIntTable) truncated toward zero,
// d from 0 to 359. A product with an entry is shifted right by 10 bits,
// which floors it: (-17 * 50) >> 10 is -1.
#pragma once

#include <array>
#include <cstdint>

extern const std::array<std::int32_t, 360> SinIntTable;
extern const std::array<std::int32_t, 360> CosIntTable;
