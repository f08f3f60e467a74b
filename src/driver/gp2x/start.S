@ The program's entry point for a static executable without a C library:
@ the kernel starts it at _start with the stack holding argc, the argument
@ pointers, a null, the environment pointers and a null. _start aligns the
@ stack to 8 bytes as the procedure call standard asks, runs the static
@ initialisers the link gathered in .init_array, then calls
@ main(argc, argv, envp). Should main return, its result is the exit status.

        .syntax unified
        .arm
        .section .text._start, "ax", %progbits
        .global _start
        .type   _start, %function
        .align  2
_start:
        mov     fp, #0
        mov     lr, #0
        ldr     r4, [sp]                        @ argc
        add     r5, sp, #4                      @ argv
        add     r6, r5, r4, lsl #2
        add     r6, r6, #4                      @ envp, past argv's null
        bic     sp, sp, #7
        ldr     r7, =__init_array_start
        ldr     r8, =__init_array_end
1:      cmp     r7, r8
        beq     2f
        ldr     r3, [r7], #4
        mov     lr, pc
        bx      r3
        b       1b
2:      mov     r0, r4
        mov     r1, r5
        mov     r2, r6
        bl      main
        b       SysExit
        .ltorg
        .size   _start, . - _start

        .section .note.GNU-stack, "", %progbits
