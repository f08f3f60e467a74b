@ memcpy, memmove and memset for programs without a C library, in ARMv4
@ ARM code: the compiler may call them for any block copy or fill. Each
@ returns its destination. Copies whose source and destination share their
@ position within a word move whole words (memcpy eight at a time), others
@ move bytes; fills store words once the destination is word-aligned.

        .syntax unified
        .arm

        .macro  function name
        .section .text.\name, "ax", %progbits
        .global \name
        .type   \name, %function
        .align  2
\name:
        .endm

@ void* memcpy(void* dst, const void* src, size_t n)
        function memcpy
        cmp     r2, #0
        bxeq    lr
        stmfd   sp!, {r0, r4-r10}
        eor     r3, r0, r1
        tst     r3, #3
        bne     .Lcopy_bytes
.Lcopy_align:
        tst     r0, #3
        beq     .Lcopy_aligned
        ldrb    r3, [r1], #1
        strb    r3, [r0], #1
        subs    r2, r2, #1
        bne     .Lcopy_align
        b       .Lcopy_done
.Lcopy_aligned:
        subs    r2, r2, #32                     @ r2 = bytes left - 32
        blo     .Lcopy_words
.Lcopy_blocks:
        ldmia   r1!, {r3-r10}
        stmia   r0!, {r3-r10}
        subs    r2, r2, #32
        bhs     .Lcopy_blocks
.Lcopy_words:
        adds    r2, r2, #28                     @ r2 = bytes left - 4
        blo     .Lcopy_tail
.Lcopy_word:
        ldr     r3, [r1], #4
        str     r3, [r0], #4
        subs    r2, r2, #4
        bhs     .Lcopy_word
.Lcopy_tail:
        adds    r2, r2, #4                      @ r2 = bytes left, 0-3
        beq     .Lcopy_done
.Lcopy_bytes:
        ldrb    r3, [r1], #1
        strb    r3, [r0], #1
        subs    r2, r2, #1
        bne     .Lcopy_bytes
.Lcopy_done:
        ldmfd   sp!, {r0, r4-r10}
        bx      lr
        .size   memcpy, . - memcpy

@ void* memmove(void* dst, const void* src, size_t n): forwards (memcpy)
@ unless the destination starts inside the source, then from the end.
        function memmove
        sub     r3, r0, r1
        cmp     r3, r2
        bhs     memcpy                          @ dst - src >= n, unsigned: no overlap ahead
        mov     r12, r0
        add     r0, r0, r2
        add     r1, r1, r2
        tst     r3, #3
        bne     .Lmove_bytes
.Lmove_align:
        tst     r0, #3
        beq     .Lmove_aligned
        ldrb    r3, [r1, #-1]!
        strb    r3, [r0, #-1]!
        subs    r2, r2, #1
        bne     .Lmove_align
        b       .Lmove_done
.Lmove_aligned:
        subs    r2, r2, #4                      @ r2 = bytes left - 4
        blo     .Lmove_tail
.Lmove_word:
        ldr     r3, [r1, #-4]!
        str     r3, [r0, #-4]!
        subs    r2, r2, #4
        bhs     .Lmove_word
.Lmove_tail:
        adds    r2, r2, #4                      @ r2 = bytes left, 0-3
        beq     .Lmove_done
.Lmove_bytes:
        ldrb    r3, [r1, #-1]!
        strb    r3, [r0, #-1]!
        subs    r2, r2, #1
        bne     .Lmove_bytes
.Lmove_done:
        mov     r0, r12
        bx      lr
        .size   memmove, . - memmove

@ void* memset(void* dst, int c, size_t n)
        function memset
        mov     r12, r0
        and     r1, r1, #0xFF
        orr     r1, r1, r1, lsl #8
        orr     r1, r1, r1, lsl #16             @ the byte in all four lanes
.Lset_align:
        cmp     r2, #0
        beq     .Lset_done
        tst     r0, #3
        beq     .Lset_aligned
        strb    r1, [r0], #1
        sub     r2, r2, #1
        b       .Lset_align
.Lset_aligned:
        subs    r2, r2, #16                     @ r2 = bytes left - 16
        blo     .Lset_words
        stmfd   sp!, {r4, lr}
        mov     r3, r1
        mov     r4, r1
        mov     lr, r1
.Lset_blocks:
        stmia   r0!, {r1, r3, r4, lr}
        subs    r2, r2, #16
        bhs     .Lset_blocks
        ldmfd   sp!, {r4, lr}
.Lset_words:
        adds    r2, r2, #12                     @ r2 = bytes left - 4
        blo     .Lset_tail
.Lset_word:
        str     r1, [r0], #4
        subs    r2, r2, #4
        bhs     .Lset_word
.Lset_tail:
        adds    r2, r2, #4                      @ r2 = bytes left, 0-3
        beq     .Lset_done
.Lset_bytes:
        strb    r1, [r0], #1
        subs    r2, r2, #1
        bne     .Lset_bytes
.Lset_done:
        mov     r0, r12
        bx      lr
        .size   memset, . - memset

        .section .note.GNU-stack, "", %progbits
