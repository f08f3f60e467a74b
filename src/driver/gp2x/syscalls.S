@ The system calls of the GP2X programs, made in the old ARM Linux ABI that
@ the handheld's kernel speaks: the call number is the swi instruction's
@ own operand, 0x900000 + n, the arguments are in r0-r6 and the result
@ comes back in r0, an error as its negated number (-4095 to -1). Each
@ call is a function of its own section, so a program links only those it
@ makes.

        .syntax unified
        .arm

        .equ    old_abi_base, 0x900000

        .macro  system_call name, number
        .section .text.\name, "ax", %progbits
        .global \name
        .type   \name, %function
        .align  2
\name:
        swi     old_abi_base + \number
        bx      lr
        .size   \name, . - \name
        .endm

        system_call SysExit, 1
        system_call SysWrite, 4
        system_call SysOpen, 5
        system_call SysExecve, 11
        system_call SysChdir, 12
        system_call SysIoctl, 54
        system_call SysMmap, 90                 @ the old mmap: r0 points at its six arguments
        system_call SysFstat, 108

@ fallocate(fd, mode, offset, length) takes six words: offset in r2 and r3,
@ length in r4 and r5, where the procedure call standard leaves it on the
@ stack.
        .section .text.SysFallocate, "ax", %progbits
        .global SysFallocate
        .type   SysFallocate, %function
        .align  2
SysFallocate:
        push    {r4, r5}
        ldr     r4, [sp, #8]
        ldr     r5, [sp, #12]
        swi     old_abi_base + 352
        pop     {r4, r5}
        bx      lr
        .size   SysFallocate, . - SysFallocate

        .section .note.GNU-stack, "", %progbits
