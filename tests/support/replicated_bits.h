// The tests' own statement of bit replication, beside the one the
// programs use: a `from`-bit value widened (or narrowed) to `to` bits, bit
// k from the top of the result being bit k mod `from` from the top of the
// value.
#pragma once

inline unsigned ReferenceReplicatedBits(unsigned value, int from, int to) {
    unsigned result = 0;
    for (int k = 0; k < to; ++k) result = result << 1 | (value >> (from - 1 - k % from) & 1);
    return result;
}
