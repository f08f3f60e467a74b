/* The extra cycles of an ARM-state block load or store (ldm, stm, and so
 * push and pop) on the ARM9TDMI core: one per register beyond the first,
 * on top of the one cycle every instruction is counted. */
#ifndef PLAYFIELD_ARM_BLOCK_TRANSFER_H
#define PLAYFIELD_ARM_BLOCK_TRANSFER_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 0 for every instruction word that is not a block transfer. */
static inline unsigned BlockTransferExtraCycles(uint32_t instruction) {
    const bool unconditional_space = (instruction >> 28) == 0xF;
    const bool block_transfer = ((instruction >> 25) & 7) == 4;
    if (unconditional_space || !block_transfer) return 0;
    const unsigned registers = (unsigned)__builtin_popcount(instruction & 0xFFFF);
    return registers > 1 ? registers - 1 : 0;
}

#ifdef __cplusplus
}
#endif

#endif
