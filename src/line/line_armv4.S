@ The scanline primitives in ARM assembly for ARMv4T and later (the device's
@ ARM920T), bit-identical to the portable form. ARM state only; callers in
@ Thumb state reach these through interworking calls, and every function
@ returns with bx.
@
@ Scheduling is for the ARM9TDMI pipeline: one data operation per cycle with
@ forwarding, a loaded register usable one instruction after its load
@ (later for the last register of a block load), block loads and stores of
@ one word per cycle. So the data arrive in four-word (blends) or
@ eight-word (shifters) block loads, the shift of every operand is folded
@ into the operation that consumes it, constants stay in registers for the
@ whole line, and the selections are computed (the mask) or run as
@ conditionally executed operations (the mixes): no branch but the one that
@ closes each pass of a loop.
@
@ ARMv4 has no unaligned load, and a source line may begin two bytes past a
@ word boundary. Such a source is read as the aligned words that hold its
@ pixels (161 of them, the first and last holding one line pixel each). The
@ addition and the subtraction work on each pixel alone, so they take those
@ words as they are and place halves with shifted operands (the split forms
@ below); the other operations assemble every line word from the upper half
@ of one and the lower half of the next, the words arriving by single loads
@ issued one word ahead so the load delay is always covered. Since the
@ destination is always word-aligned it can never be such a source, so only
@ the aligned sources need to be complete before the block store; here
@ every source word of a group is read before the store all the same.
@
@ Blend registers: r0 destination, r1 a, r2 b, r12 the destination's end,
@ r3-r10 the data of one group, r11 and lr the operation's constants,
@ temporary or carry.

        .syntax unified
        .arm
        .text

@ A primitive's entry: its name with the set's suffix, and where the build
@ defines PLAYFIELD_LINE_PUBLIC_NAMES (a program that links this set alone,
@ without the dispatch) also the public name of line.h, at the same address.
        .macro function_start public
        .global \public\()_ARMv4
        .type   \public\()_ARMv4, %function
        .align  2
#if defined(PLAYFIELD_LINE_PUBLIC_NAMES)
        .global \public
        .type   \public, %function
\public:
#endif
\public\()_ARMv4:
        .endm

        .macro function_end public
        .size   \public\()_ARMv4, . - \public\()_ARMv4
#if defined(PLAYFIELD_LINE_PUBLIC_NAMES)
        .size   \public, . - \public
#endif
        .endm

@ ---- The five operations, one destination word each ----------------------
@ \rd receives f(\ra, \rb); \ra and \rb may be clobbered, \rd may be either.

@ The halving mask 0x7BEF7BEF, built in the register rather than loaded.
        .macro halving_mask rd
        mov     \rd, #0xEF
        orr     \rd, \rd, #0x7B00
        orr     \rd, \rd, \rd, lsl #16
        .endm

@ a/2 + b/2 per channel: the shift is folded into the AND with the halving
@ mask, and the sum cannot carry out of any channel.
        .macro add_setup
        halving_mask r11
        .endm
        .macro add_word rd, ra, rb
        and     \ra, r11, \ra, lsr #1
        and     \rb, r11, \rb, lsr #1
        add     \rd, \ra, \rb
        .endm

@ ((a >> 1) | guard) - b/2: every channel of the minuend is at least as
@ large as the same channel of b/2, so nothing borrows across a channel.
        .macro sub_setup
        halving_mask r11
        mvn     lr, r11                         @ the guard bits 0x84108410
        .endm
        .macro sub_word rd, ra, rb
        orr     \ra, lr, \ra, lsr #1
        and     \rb, r11, \rb, lsr #1
        sub     \rd, \ra, \rb
        .endm

@ fg where its pixel's own mask bit is set, else bg: k = (fg >> 11) &
@ 0x00010001 holds the two mask bits at bits 0 and 16, and (k << 16) - k is
@ 0xFFFF in each half whose bit is set (0x10000 - 1, 0 - 0x10000 or
@ 0x10000 - 0x10001), the selection mask of the whole word.
        .macro mask_setup
        mov     r11, #1
        orr     r11, r11, #0x10000              @ 0x00010001
        .endm
        .macro mask_word rd, fg, bg
        and     lr, r11, \fg, lsr #11
        rsb     lr, lr, lr, lsl #16
        and     \fg, \fg, lr
        bic     \bg, \bg, lr
        orr     \rd, \fg, \bg
        .endm

@ The mixes decide once per word from a's odd pixel: the mix flag (bit 21)
@ keeps b, else the mask bit (bit 27) takes a, else the blend. The blend is
@ built in \rb only when there is no mix flag, then a replaces it when the
@ mask bit stands alone.
        .macro mix_setup
        halving_mask r11
        .endm
        .macro mix_choose rd, ra, rb
        and     lr, \ra, #0x08200000
        cmp     lr, #0x08000000
        moveq   \rb, \ra
        .ifnc \rd, \rb
        mov     \rd, \rb
        .endif
        .endm

        .macro madd_setup
        mix_setup
        .endm
        .macro madd_word rd, ra, rb
        and     lr, r11, \ra, lsr #1
        tst     \ra, #0x00200000
        andeq   \rb, r11, \rb, lsr #1
        addeq   \rb, \rb, lr
        mix_choose \rd, \ra, \rb
        .endm

@ Both constants cannot stay in registers beside the temporary, so the
@ guarded half is kept complemented: lr = halving mask & ~(a >> 1) is
@ ~((a >> 1) | guard), and ~(lr + b/2) = ((a >> 1) | guard) - b/2.
        .macro msub_setup
        mix_setup
        .endm
        .macro msub_word rd, ra, rb
        bic     lr, r11, \ra, lsr #1
        tst     \ra, #0x00200000
        andeq   \rb, r11, \rb, lsr #1
        addeq   \rb, \rb, lr
        mvneq   \rb, \rb
        mix_choose \rd, \ra, \rb
        .endm

@ ---- Add and Sub split, for half-word-aligned sources --------------------
@ Both work on each pixel alone: the halving shift moves bit 16 into bit
@ 15, which the mask clears or the guard sets, and neither the sum nor the
@ guarded difference carries or borrows out of a pixel. So a half-word-
@ aligned source need not be joined into line words before the operation:
@
@ - both sources half-word-aligned: the operation runs on the aligned words
@   that hold the pixels (pixel pairs 2k-1, 2k of the line), and only its
@   results are joined, out_k = (r_k >> 16) | (r_{k+1} << 16);
@ - one source half-word-aligned: each of its aligned words is prepared
@   (halved, guarded) once, and its two halves enter the output word as
@   shifted operands of the combination.
@
@ \op\()_pair rd, ra, rb: the operation on two aligned words, the result
@ possibly in a form that \op\()_carry and \op\()_join undo;
@ \op\()_carry rd, rs: the upper half of a result, into the lower half;
@ \op\()_join rd, rc, rn: a carry joined by the lower half of the next result.
@ \op\()_prep_a / _prep_b rd, rs: a source word prepared as the first or
@ second operand; \op\()_combine a_half, rd, rw, rp, rn: the output word from
@ the aligned source's prepared word rw and the half source's prepared words
@ rp (the output's even pixel in its upper half) and rn (the odd pixel in
@ its lower half).

        .macro add_pair rd, ra, rb
        add_word \rd, \ra, \rb
        .endm
        .macro add_carry rd, rs
        mov     \rd, \rs, lsr #16
        .endm
        .macro add_join rd, rc, rn
        orr     \rd, \rc, \rn, lsl #16
        .endm
        .macro add_prep_a rd, rs
        and     \rd, r11, \rs, lsr #1
        .endm
        .macro add_prep_b rd, rs
        and     \rd, r11, \rs, lsr #1
        .endm
        .macro add_combine a_half, rd, rw, rp, rn
        add     \rd, \rw, \rp, lsr #16
        add     \rd, \rd, \rn, lsl #16
        .endm

@ The difference needs no second constant where it is kept complemented:
@ with t = (halving mask & ~(a >> 1)) + b/2, the result is ~t, and the
@ complement of a join is ~(t_k >> 16) - (t_{k+1} << 16), since the two
@ halves do not overlap.
        .macro sub_pair rd, ra, rb
        bic     \ra, r11, \ra, lsr #1
        and     \rb, r11, \rb, lsr #1
        add     \rd, \ra, \rb
        .endm
        .macro sub_carry rd, rs
        mvn     \rd, \rs, lsr #16
        .endm
        .macro sub_join rd, rc, rn
        sub     \rd, \rc, \rn, lsl #16
        .endm
        .macro sub_prep_a rd, rs
        orr     \rd, lr, \rs, lsr #1
        .endm
        .macro sub_prep_b rd, rs
        and     \rd, r11, \rs, lsr #1
        .endm
        .macro sub_combine a_half, rd, rw, rp, rn
        .if \a_half
        rsb     \rd, \rw, \rp, lsr #16
        add     \rd, \rd, \rn, lsl #16
        .else
        sub     \rd, \rw, \rp, lsr #16
        sub     \rd, \rd, \rn, lsl #16
        .endif
        .endm

@ Which operations have the split forms.
        .set    add_splits, 1
        .set    sub_splits, 1
        .set    mask_splits, 0
        .set    madd_splits, 0
        .set    msub_splits, 0

@ ---- The loops, one per alignment of the two sources ----------------------
@ Each pass of a loop does groups_per_pass groups of four destination words,
@ so the loop's compare and branch come once per pass; every group reads all
@ its source words before its block store.
        .set    groups_per_pass, 8

@ Both sources aligned: a block load from each, four results into r7-r10,
@ one block store. r10, the last register loaded, is used last.
        .macro loop_aligned word
1:
        .rept   groups_per_pass
        ldmia   r1!, {r3-r6}
        ldmia   r2!, {r7-r10}
        \word   r7, r3, r7
        \word   r8, r4, r8
        \word   r9, r5, r9
        \word   r10, r6, r10
        stmia   r0!, {r7-r10}
        .endr
        cmp     r0, r12
        bne     1b
        .endm

@ Loads the aligned word holding a half-word-aligned source's first pixel
@ and leaves \carry = that pixel in its lower half, \src on the next word.
        .macro half_source_start src, carry
        ldr     \carry, [\src, #-2]
        add     \src, \src, #2
        mov     \carry, \carry, lsr #16
        .endm

@ One line word of a half-word-aligned source into \carry: the lower half
@ of \next joins the pixel already in \carry.
        .macro half_source_join carry, next
        orr     \carry, \carry, \next, lsl #16
        .endm

@ One source half-word-aligned, the other aligned. \carry holds the half
@ source's next pixel; \in0 and \in1 take turns as its incoming word, so
@ each is loaded two operations before it is joined; the aligned source's
@ block arrives in \w0-\w3 and the results replace it there. \a_half says
@ which source is the half-word-aligned one, which fixes the operand order.
        .macro one_half_word word, a_half, carry, w
        .if \a_half
        \word  \w, \carry, \w
        .else
        \word  \w, \w, \carry
        .endif
        .endm

        .macro loop_one_half word, a_half, half, whole, carry, in0, in1, w0, w1, w2, w3
        half_source_start \half, \carry
1:
        .rept   groups_per_pass
        ldr     \in0, [\half], #4
        ldmia   \whole!, {\w0-\w3}
        half_source_join \carry, \in0
        ldr     \in1, [\half], #4
        one_half_word \word, \a_half, \carry, \w0
        mov     \carry, \in0, lsr #16
        half_source_join \carry, \in1
        ldr     \in0, [\half], #4
        one_half_word \word, \a_half, \carry, \w1
        mov     \carry, \in1, lsr #16
        half_source_join \carry, \in0
        ldr     \in1, [\half], #4
        one_half_word \word, \a_half, \carry, \w2
        mov     \carry, \in0, lsr #16
        half_source_join \carry, \in1
        one_half_word \word, \a_half, \carry, \w3
        mov     \carry, \in1, lsr #16
        stmia   r0!, {\w0-\w3}
        .endr
        cmp     r0, r12
        bne     1b
        .endm

@ One word with both sources half-word-aligned: the two single loads cover
@ each other's delay.
        .macro both_half_word word, rd
        ldr     r8, [r1], #4
        ldr     r10, [r2], #4
        half_source_join r7, r8
        half_source_join r9, r10
        \word   \rd, r7, r9
        mov     r7, r8, lsr #16
        mov     r9, r10, lsr #16
        .endm

@ Both half-word-aligned: r7 and r9 carry, r8 and r10 arrive, results
@ gather in r3-r6.
        .macro loop_both_half word
        half_source_start r1, r7
        half_source_start r2, r9
1:
        .rept   groups_per_pass
        both_half_word \word, r3
        both_half_word \word, r4
        both_half_word \word, r5
        both_half_word \word, r6
        stmia   r0!, {r3-r6}
        .endr
        cmp     r0, r12
        bne     1b
        .endm

@ Both half-word-aligned, split: the aligned words 0 to 160 of each source
@ (word 0 holds the line's first pixel in its upper half, word 160 its last
@ in its lower half) meet in r7-r10 as results; lr carries the upper half
@ of the last result into the next group, whose joined words gather in
@ r3-r6.
        .macro loop_both_half_split op
        ldr     r3, [r1, #-2]
        ldr     r7, [r2, #-2]
        add     r1, r1, #2
        add     r2, r2, #2
        \op\()_pair r7, r3, r7
        \op\()_carry lr, r7
1:
        .rept   groups_per_pass
        ldmia   r1!, {r3-r6}
        ldmia   r2!, {r7-r10}
        \op\()_pair r7, r3, r7
        \op\()_pair r8, r4, r8
        \op\()_pair r9, r5, r9
        \op\()_pair r10, r6, r10
        \op\()_join r3, lr, r7
        \op\()_carry r4, r7
        \op\()_join r4, r4, r8
        \op\()_carry r5, r8
        \op\()_join r5, r5, r9
        \op\()_carry r6, r9
        \op\()_join r6, r6, r10
        \op\()_carry lr, r10
        stmia   r0!, {r3-r6}
        .endr
        cmp     r0, r12
        bne     1b
        .endm

@ One source half-word-aligned, split: its aligned words arrive one at a
@ time, each prepared once; \p0 and \p1 take turns as the previous and the
@ next, each loaded two operations before it is prepared. The aligned
@ source's block arrives in \w0-\w3 and the results replace it there.
        .macro one_half_split_word op, a_half, w, previous, next, half
        ldr     \next, [\half], #4
        .if \a_half
        \op\()_prep_b \w, \w
        \op\()_prep_a \next, \next
        .else
        \op\()_prep_a \w, \w
        \op\()_prep_b \next, \next
        .endif
        \op\()_combine \a_half, \w, \w, \previous, \next
        .endm

        .macro loop_one_half_split op, a_half, half, whole, p0, p1, w0, w1, w2, w3
        ldr     \p0, [\half, #-2]
        add     \half, \half, #2
        .if \a_half
        \op\()_prep_a \p0, \p0
        .else
        \op\()_prep_b \p0, \p0
        .endif
1:
        .rept   groups_per_pass
        ldmia   \whole!, {\w0-\w3}
        one_half_split_word \op, \a_half, \w0, \p0, \p1, \half
        one_half_split_word \op, \a_half, \w1, \p1, \p0, \half
        one_half_split_word \op, \a_half, \w2, \p0, \p1, \half
        one_half_split_word \op, \a_half, \w3, \p1, \p0, \half
        stmia   r0!, {\w0-\w3}
        .endr
        cmp     r0, r12
        bne     1b
        .endm

@ ---- Reading a source in the SDRAM's order -------------------------------
@ A blend reads its sources word by word side by side, so where they miss
@ the cache their line fills alternate between distant SDRAM rows, each
@ fill opening a row again. The four- and eight-line blends, which the
@ effects give their image lines, therefore first touch each source's
@ cache lines, one source after another and each in address order, so
@ that a source's fills come one after another in the rows that hold it;
@ the blend itself then finds its sources in the cache. (The two-line
@ blends read what a blend has just written, or one image line beside it.)

@ One byte of every cache line of the 640-byte line at \src, in address
@ order: its first byte, the start of each of the next 19 cache lines, then
@ its last byte, which is in a 21st line where \src does not begin one (and
@ in the 20th again where it does). \p and \t are scratch.
        .macro touch_line src, p, t
        ldrb    \t, [\src]
        bic     \p, \src, #31
        .set    touch_offset, 32
        .rept   19
        ldrb    \t, [\p, #touch_offset]
        .set    touch_offset, touch_offset + 32
        .endr
        ldrb    \t, [\src, #639]
        .endm

@ int name(uint16_t* dst, const uint16_t* a, const uint16_t* b): picks the
@ loop for the sources' alignment once per line.
        .macro blend_function name, op
        function_start \name
        stmfd   sp!, {r4-r11, lr}
        add     r12, r0, #640
        \op\()_setup
        tst     r1, #2
        bne     3f
        tst     r2, #2
        bne     2f
        loop_aligned \op\()_word
        b       9f
        .if \op\()_splits
2:      loop_one_half_split \op, 0, r2, r1, r7, r8, r3, r4, r5, r6
        b       9f
3:      tst     r2, #2
        bne     4f
        loop_one_half_split \op, 1, r1, r2, r3, r4, r7, r8, r9, r10
        b       9f
4:      loop_both_half_split \op
        .else
2:      loop_one_half \op\()_word, 0, r2, r1, r7, r8, r9, r3, r4, r5, r6
        b       9f
3:      tst     r2, #2
        bne     4f
        loop_one_half \op\()_word, 1, r1, r2, r3, r4, r5, r7, r8, r9, r10
        b       9f
4:      loop_both_half \op\()_word
        .endif
9:      ldmfd   sp!, {r4-r11, lr}
        mov     r0, #0
        bx      lr
        function_end \name
        .endm

        blend_function RGB16bppLineAdd, add
        blend_function RGB16bppLineSub, sub
        blend_function RGB16bppLineMaskFgBg, mask
        blend_function RGB16bppLineMAdd_MixFgBg, madd
        blend_function RGB16bppLineMSub_MixFgBg, msub

@ ---- Add4 and Add8: the average of four or eight lines in one pass --------
@ int RGB16bppLineAdd4(uint16_t* dst, const uint16_t* a, const uint16_t* b,
@                      const uint16_t* c, const uint16_t* d): per channel
@ the Add of Add(a, b) and Add(c, d).
@ int RGB16bppLineAdd8(uint16_t* dst, const uint16_t* const sources[8]):
@ the Add of the Add4 of sources 0-3 and the Add4 of sources 4-7.
@
@ Every step works on each pixel alone (as the split forms above), so the
@ halving of a sum may be taken on aligned words and their halves moved
@ into place only where they meet a sum of line words, or, where all four
@ sources are half-word-aligned, at the very end.
@
@ Add is commutative, so the four sources of an Add4 are first put in a
@ canonical order: within each pair the half-word-aligned one first, then
@ the pair with more of them first. That leaves six loops, named by the
@ pairs: aa (both aligned, the pair's sum in line words), ah (the first
@ half-word-aligned: its halved aligned words enter the sum as shifted
@ operands, and the sum is in line words), hh (both half-word-aligned: the
@ sum is taken on the aligned words, and its halves are moved only when it
@ meets the other pair's sum). Each loop carries across groups the halved
@ aligned word of each ah pair's half-word-aligned source and the halved
@ sum of each hh pair: with one such carry, in lr and r6 by turns from one
@ group to the next; with two, in lr and r10, moved into place.
@
@ Add8 takes the Add4 of sources 0-3 into a scratch line of its own, then
@ the Add4 of sources 4-7 with one more level of Add against that line
@ straight into the destination: each half keeps its own canonical order
@ and loop, and no other line is written. Each half first touches its four
@ sources (see touch_line above) and the second also the scratch line, so
@ that what the first half's reads evicted of it comes back in one run too.
@ The line has a fixed place, not one on the stack, which moves with the
@ program's environment, so that where its lines fall in the cache and in
@ SDRAM is the program's own.
@
@ Registers: r0 destination, r1-r4 the four sources, r11 the halving mask,
@ r5-r10 and lr the data and the carries; r12 the destination's end, or in
@ the second half of Add8 the scratch line being read. Groups are of two
@ destination words, for which every source word is read before the block
@ store.

@ \rd = \rs halved per channel.
        .macro half rd, rs
        and     \rd, r11, \rs, lsr #1
        .endm

@ Loads the aligned word holding the first pixel of the half-word-aligned
@ source \src into \rd and leaves \src on the next aligned word.
        .macro first_aligned_word rd, src
        ldr     \rd, [\src, #-2]
        add     \src, \src, #2
        .endm

@ Stores a group's two words \x and \y of the four-line average; with
@ \sum, first adds each to the buffer word at r12 as one more level of Add
@ (\p and \q are scratch).
        .macro add4_store x, y, p, q, sum
        .if \sum
        ldmia   r12!, {\p, \q}
        half    \x, \x
        half    \p, \p
        add     \x, \x, \p
        half    \y, \y
        half    \q, \q
        add     \y, \y, \q
        .endif
        stmia   r0!, {\x, \y}
        .endm

@ All four aligned (\cin and \cout are not used).
        .macro add4_group_aa_aa sum, cin, cout
        ldmia   r1!, {r5, r6}
        ldmia   r2!, {r7, r8}
        half    r5, r5
        half    r7, r7
        add     r5, r5, r7                      @ (a + b) / 2, word k
        half    r6, r6
        half    r8, r8
        add     r6, r6, r8                      @ word k + 1
        ldmia   r3!, {r7, r8}
        ldmia   r4!, {r9, r10}
        half    r7, r7
        half    r9, r9
        add     r7, r7, r9                      @ (c + d) / 2
        half    r8, r8
        half    r10, r10
        add     r8, r8, r10
        half    r5, r5
        half    r7, r7
        add     r5, r5, r7
        half    r6, r6
        half    r8, r8
        add     r6, r6, r8
        add4_store r5, r6, r7, r8, \sum
        .endm

@ a half-word-aligned, b, c, d aligned. \cin holds a's halved aligned word
@ k (its pixel 2k in the upper half), \cout receives word k + 2.
        .macro add4_group_ah_aa sum, cin, cout
        ldmia   r1!, {r5, \cout}                @ a's aligned words k + 1, k + 2
        ldmia   r2!, {r7, r8}
        half    r5, r5
        half    \cout, \cout
        half    r7, r7
        half    r8, r8
        add     r7, r7, \cin, lsr #16
        add     r7, r7, r5, lsl #16             @ (a + b) / 2, word k
        add     r8, r8, r5, lsr #16
        add     r8, r8, \cout, lsl #16          @ word k + 1
        ldmia   r3!, {r9, r10}
        ldmia   r4!, {r5, \cin}
        half    r9, r9
        half    r5, r5
        add     r9, r9, r5                      @ (c + d) / 2
        half    r10, r10
        half    \cin, \cin
        add     r10, r10, \cin
        half    r7, r7
        half    r9, r9
        add     r7, r7, r9
        half    r8, r8
        half    r10, r10
        add     r8, r8, r10
        add4_store r7, r8, r5, r9, \sum
        .endm

@ a and b half-word-aligned, c and d aligned. \cin holds the halved sum of
@ their aligned words k, \cout receives that of words k + 2.
        .macro add4_group_hh_aa sum, cin, cout
        ldmia   r1!, {r5, \cout}                @ a's aligned words k + 1, k + 2
        ldmia   r2!, {r7, r8}                   @ b's
        half    r5, r5
        half    r7, r7
        add     r5, r5, r7
        half    r5, r5                          @ (a + b) / 4, aligned word k + 1
        half    \cout, \cout
        half    r8, r8
        add     \cout, \cout, r8
        half    \cout, \cout                    @ aligned word k + 2
        ldmia   r3!, {r7, r8}
        ldmia   r4!, {r9, r10}
        half    r7, r7
        half    r9, r9
        add     r7, r7, r9
        half    r7, r7                          @ (c + d) / 4, word k
        half    r8, r8
        half    r10, r10
        add     r8, r8, r10
        half    r8, r8                          @ word k + 1
        add     r7, r7, \cin, lsr #16
        add     r7, r7, r5, lsl #16
        add     r8, r8, r5, lsr #16
        add     r8, r8, \cout, lsl #16
        add4_store r7, r8, r5, r9, \sum
        .endm

@ All four half-word-aligned: both pairs are summed on aligned words, and
@ so is the result; only that is moved into line words. \cin holds the
@ result of aligned words k, \cout receives that of words k + 2.
        .macro add4_group_hh_hh sum, cin, cout
        ldmia   r1!, {r5, \cout}                @ a's aligned words k + 1, k + 2
        ldmia   r2!, {r7, r8}                   @ b's
        half    r5, r5
        half    r7, r7
        add     r5, r5, r7
        half    r5, r5                          @ (a + b) / 4, aligned word k + 1
        half    \cout, \cout
        half    r8, r8
        add     \cout, \cout, r8
        half    \cout, \cout                    @ aligned word k + 2
        ldmia   r3!, {r7, r8}                   @ c's
        ldmia   r4!, {r9, r10}                  @ d's
        half    r7, r7
        half    r9, r9
        add     r7, r7, r9
        half    r7, r7                          @ (c + d) / 4, aligned word k + 1
        half    r8, r8
        half    r10, r10
        add     r8, r8, r10
        half    r8, r8                          @ aligned word k + 2
        add     r5, r5, r7                      @ the result, aligned word k + 1
        add     \cout, \cout, r8                @ aligned word k + 2
        mov     r7, \cin, lsr #16
        orr     r7, r7, r5, lsl #16             @ line word k
        mov     r8, r5, lsr #16
        orr     r8, r8, \cout, lsl #16          @ line word k + 1
        add4_store r7, r8, r5, r9, \sum
        .endm

@ a and c half-word-aligned, b and d aligned. lr holds a's halved aligned
@ word k, r10 c's; both are replaced by words k + 2 (\cin and \cout are
@ not used).
        .macro add4_group_ah_ah sum, cin, cout
        ldmia   r1!, {r5, r6}                   @ a's aligned words k + 1, k + 2
        ldmia   r2!, {r7, r8}
        half    r5, r5
        half    r6, r6
        half    r7, r7
        half    r8, r8
        add     r7, r7, lr, lsr #16
        add     r7, r7, r5, lsl #16             @ (a + b) / 2, word k
        add     r8, r8, r5, lsr #16
        add     r8, r8, r6, lsl #16             @ word k + 1
        mov     lr, r6
        ldmia   r3!, {r5, r6}                   @ c's aligned words k + 1, k + 2
        ldr     r9, [r4], #4
        half    r5, r5
        half    r6, r6
        half    r9, r9
        add     r9, r9, r10, lsr #16
        ldr     r10, [r4], #4
        add     r9, r9, r5, lsl #16             @ (c + d) / 2, word k
        half    r10, r10
        add     r10, r10, r5, lsr #16
        add     r10, r10, r6, lsl #16           @ word k + 1
        half    r7, r7
        half    r9, r9
        add     r7, r7, r9
        half    r8, r8
        half    r10, r10
        add     r8, r8, r10
        mov     r10, r6
        add4_store r7, r8, r5, r9, \sum
        .endm

@ a, b and c half-word-aligned, d aligned. lr holds the halved sum of a's
@ and b's aligned words k, r10 c's halved aligned word k; both are replaced
@ by words k + 2 (\cin and \cout are not used).
        .macro add4_group_hh_ah sum, cin, cout
        ldmia   r1!, {r5, r6}                   @ a's aligned words k + 1, k + 2
        ldmia   r2!, {r7, r8}                   @ b's
        half    r5, r5
        half    r7, r7
        add     r5, r5, r7
        half    r5, r5                          @ (a + b) / 4, aligned word k + 1
        half    r6, r6
        half    r8, r8
        add     r6, r6, r8
        half    r6, r6                          @ aligned word k + 2
        ldmia   r3!, {r7, r8}                   @ c's aligned words k + 1, k + 2
        ldr     r9, [r4], #4
        half    r7, r7
        half    r8, r8
        half    r9, r9
        add     r9, r9, r10, lsr #16
        ldr     r10, [r4], #4
        add     r9, r9, r7, lsl #16             @ (c + d) / 2, word k
        half    r10, r10
        add     r10, r10, r7, lsr #16
        add     r10, r10, r8, lsl #16           @ word k + 1
        half    r9, r9
        half    r10, r10
        add     r9, r9, lr, lsr #16
        add     r9, r9, r5, lsl #16
        add     r10, r10, r5, lsr #16
        add     r10, r10, r6, lsl #16
        mov     lr, r6
        add4_store r9, r10, r5, r7, \sum
        mov     r10, r8
        .endm

@ The six loops' carries set up from the sources' first aligned words,
@ each ending with a jump to r9.
add4_start_aa_aa:
        mov     pc, r9
add4_start_ah_aa:
        first_aligned_word lr, r1
        half    lr, lr
        mov     pc, r9
add4_start_ah_ah:
        first_aligned_word lr, r1
        first_aligned_word r10, r3
        half    lr, lr
        half    r10, r10
        mov     pc, r9
add4_start_hh_aa:
        first_aligned_word lr, r1
        first_aligned_word r5, r2
        half    lr, lr
        half    r5, r5
        add     lr, lr, r5
        half    lr, lr
        mov     pc, r9
add4_start_hh_ah:
        first_aligned_word lr, r1
        first_aligned_word r5, r2
        first_aligned_word r10, r3
        half    lr, lr
        half    r5, r5
        add     lr, lr, r5
        half    lr, lr
        half    r10, r10
        mov     pc, r9
add4_start_hh_hh:
        first_aligned_word r5, r1
        first_aligned_word r6, r2
        first_aligned_word r7, r3
        first_aligned_word r8, r4
        half    r5, r5
        half    r6, r6
        add     r5, r5, r6
        half    r5, r5
        half    r7, r7
        half    r8, r8
        add     r7, r7, r8
        half    r7, r7
        add     lr, r5, r7
        mov     pc, r9

@ The six loops, with or without \sum: each pass does groups_per_pass
@ groups. Without, until r0 reaches r12, then on to the address on top of
@ the stack; with, until r12 reaches the end of Add8's scratch line (which
@ ends at a multiple of 1024 and is read 64 bytes a pass), then on to
@ \done.
        .macro add4_loop pairs, sum, done
1:
        .rept   groups_per_pass / 2
        add4_group_\pairs \sum, lr, r6
        add4_group_\pairs \sum, r6, lr
        .endr
        .if \sum
        tst     r12, #0x3C0
        bne     1b
        b       \done
        .else
        cmp     r0, r12
        bne     1b
        ldr     pc, [sp]
        .endif
        .endm

@ The loops in the order add4_order numbers them.
        .macro add4_loops prefix, sum, done
        .irp    pairs, aa_aa, ah_aa, ah_ah, hh_aa, hh_ah, hh_hh
\prefix\()_\pairs:
        add4_loop \pairs, \sum, \done
        .endr
        .endm

        .macro add4_table prefix
        .irp    pairs, aa_aa, ah_aa, ah_ah, hh_aa, hh_ah, hh_hh
        .word   \prefix\()_\pairs
        .endr
        .endm

        add4_loops add4_plain, 0
        add4_loops add4_sum, 1, .Ladd8_summed

add4_starts:
        add4_table add4_start
add4_plain_loops:
        add4_table add4_plain
add4_sum_loops:
        add4_table add4_sum

@ Swaps \x and \y where the flags say ne (r12 scratch).
        .macro swap_ne x, y
        movne   r12, \x
        movne   \x, \y
        movne   \y, r12
        .endm

@ Puts r1-r4 in the canonical order and leaves in r7 the number of its loop
@ in add4_loops: with n and m the half-word-aligned sources of the first
@ and the second pair (n >= m), n (n + 1) / 2 + m. r5, r6 and r12 scratch.
        .macro add4_order
        tst     r1, #2
        bne     1f
        tst     r2, #2
        swap_ne r1, r2
1:      tst     r3, #2
        bne     2f
        tst     r4, #2
        swap_ne r3, r4
2:      and     r5, r1, #2
        and     r12, r2, #2
        add     r5, r5, r12                     @ 2n
        and     r6, r3, #2
        and     r12, r4, #2
        add     r6, r6, r12                     @ 2m
        cmp     r6, r5
        movhi   r12, r1
        movhi   r1, r3
        movhi   r3, r12
        movhi   r12, r2
        movhi   r2, r4
        movhi   r4, r12
        movhi   r12, r5
        movhi   r5, r6
        movhi   r6, r12
        mov     r7, r5, lsr #1
        cmp     r5, #4
        addeq   r7, r7, #1
        add     r7, r7, r6, lsr #1
        .endm

@ Runs the loop numbered r7 of the table \loops on r1-r4, from the setting
@ up of its carries (r5 and r9 scratch).
        .macro add4_run loops
        adrl    r5, \loops
        ldr     r9, [r5, r7, lsl #2]
        adrl    r5, add4_starts
        ldr     pc, [r5, r7, lsl #2]
        .endm

@ Touches the four lines in r1-r4, one after another (r5 and r6 scratch).
        .macro touch_sources
        touch_line r1, r5, r6
        touch_line r2, r5, r6
        touch_line r3, r5, r6
        touch_line r4, r5, r6
        .endm

        function_start RGB16bppLineAdd4
        stmfd   sp!, {r4-r11, lr}
        ldr     r4, [sp, #36]                   @ d, the fifth argument
        touch_sources
        adr     r5, 9f
        str     r5, [sp, #-4]!                  @ where the loop ends
        halving_mask r11
        add4_order
        add     r12, r0, #640
        add4_run add4_plain_loops
9:      add     sp, sp, #4
        ldmfd   sp!, {r4-r11, lr}
        mov     r0, #0
        bx      lr
        function_end RGB16bppLineAdd4

@ Add8's frame, from sp: where the first half's loop ends, sources 4-7 and
@ the destination.
        .set    add8_first_done, 0
        .set    add8_second_sources, 4
        .set    add8_dst, 20
        .set    add8_frame, 24

        function_start RGB16bppLineAdd8
        stmfd   sp!, {r4-r11, lr}
        sub     sp, sp, #add8_frame
        str     r0, [sp, #add8_dst]
        adrl    r0, .Ladd8_first_done
        str     r0, [sp, #add8_first_done]
        ldmia   r1, {r1-r8}
        add     r9, sp, #add8_second_sources
        stmia   r9, {r5-r8}
        touch_sources
        halving_mask r11
        add4_order
        ldr     r0, 1f
2:      add     r0, pc, r0                      @ add8_line
        add     r12, r0, #640
        add4_run add4_plain_loops
1:      .word   add8_line - (2b + 8)
.Ladd8_first_done:
        add     r5, sp, #add8_second_sources
        ldmia   r5, {r1-r4}
        touch_sources
        sub     r8, r0, #640                    @ add8_line
        touch_line r8, r5, r6
        ldr     r0, [sp, #add8_dst]
        add4_order
        mov     r12, r8
        add4_run add4_sum_loops
.Ladd8_summed:
        add     sp, sp, #add8_frame
        ldmfd   sp!, {r4-r11, lr}
        mov     r0, #0
        bx      lr
        function_end RGB16bppLineAdd8

@ The line the two halves of Add8 meet in, ending at a multiple of 1024.
        .bss
        .align  10
        .space  384
add8_line:
        .space  640
        .text

@ ---- The shifters: r0 destination, r1 source, both word-aligned ----------
@ Blocks of eight destination words in r2-r9, each block loaded whole
@ before it is stored; r12 marks where the last block begins.

@ A whole number of words (\skip = 1 or 2): 19 copied blocks, then the
@ remaining 8 - \skip words and \skip zero words.
        .macro shift_words_function name, skip
        function_start \name
        stmfd   sp!, {r4-r9}
        add     r1, r1, #4 * \skip
        add     r12, r0, #19 * 32
1:      ldmia   r1!, {r2-r9}
        stmia   r0!, {r2-r9}
        cmp     r0, r12
        bne     1b
        .if \skip == 1
        ldmia   r1, {r2-r8}
        .else
        ldmia   r1, {r2-r7}
        mov     r8, #0
        .endif
        mov     r9, #0
        stmia   r0, {r2-r9}
        ldmfd   sp!, {r4-r9}
        mov     r0, #0
        bx      lr
        function_end \name
        .endm

        shift_words_function ShiftLineLeft2x, 1
        shift_words_function ShiftLineLeft4x, 2

@ Destination word \w: the upper half of source word \w joined by the lower
@ half of the next one, a shift and a shifted OR.
        .macro join_next w, next
        mov     \w, \w, lsr #16
        orr     \w, \w, \next, lsl #16
        .endm

@ Half a word: each block loads nine source words for its eight (the ninth
@ is the next block's first, read again there); the last block loads the
@ last eight and its top word takes 0 in its upper half.
        function_start ShiftLineLeft
        stmfd   sp!, {r4-r10}
        add     r12, r0, #19 * 32
1:      ldmia   r1, {r2-r10}
        add     r1, r1, #32
        join_next r2, r3
        join_next r3, r4
        join_next r4, r5
        join_next r5, r6
        join_next r6, r7
        join_next r7, r8
        join_next r8, r9
        join_next r9, r10
        stmia   r0!, {r2-r9}
        cmp     r0, r12
        bne     1b
        ldmia   r1, {r2-r9}
        join_next r2, r3
        join_next r3, r4
        join_next r4, r5
        join_next r5, r6
        join_next r6, r7
        join_next r7, r8
        join_next r8, r9
        mov     r9, r9, lsr #16
        stmia   r0, {r2-r9}
        ldmfd   sp!, {r4-r10}
        mov     r0, #0
        bx      lr
        function_end ShiftLineLeft

        .section .note.GNU-stack, "", %progbits
