@ __aeabi_ldivmod: n (r0:r1) / d (r2:r3), the quotient in r0:r1 and the
@ remainder in r2:r3, as the ARM run-time ABI returns them; the work is
@ playfield_divide64's (integer_division.cpp), given a slot on the stack for
@ the remainder.

        .syntax unified
        .arm

        .section .text.__aeabi_ldivmod, "ax", %progbits
        .global __aeabi_ldivmod
        .type   __aeabi_ldivmod, %function
        .align  2
__aeabi_ldivmod:
        stmfd   sp!, {r4, lr}
        sub     sp, sp, #16
        add     r4, sp, #8                      @ the remainder's slot
        str     r4, [sp]                        @ its address, the fifth word of arguments
        bl      playfield_divide64
        ldr     r2, [sp, #8]
        ldr     r3, [sp, #12]
        add     sp, sp, #16
        ldmfd   sp!, {r4, lr}
        bx      lr
        .size   __aeabi_ldivmod, . - __aeabi_ldivmod
        .section .note.GNU-stack, "", %progbits
