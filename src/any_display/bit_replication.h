// Widening a channel by bit replication: an n-bit value becomes m bits by
// repeating its bits below it, top first, as often as they fit, so that 0
// stays 0, the full value stays full and the steps stay even (a 5-bit 21
// becomes the 8-bit 173, 10101 101). Narrowing keeps the top bits.
#pragma once

constexpr unsigned ReplicatedBits(unsigned value, unsigned from_bits, unsigned to_bits) {
    if (to_bits <= from_bits) return value >> (from_bits - to_bits);
    unsigned widened = 0;
    unsigned left = to_bits;
    for (; left >= from_bits; left -= from_bits) widened = widened << from_bits | value;
    return widened << left | value >> (from_bits - left);
}

static_assert(ReplicatedBits(21, 5, 8) == 173 && ReplicatedBits(63, 6, 10) == 1023 &&
              ReplicatedBits(1, 5, 16) == 0x0842);
