# The PowerPC side of Emulator. Standard output is the shared memory, and standard input a socket over which the two
# sides hand control to each other, a byte at a time. While the test has control, the registers lie at the start of the
# memory, as Emulator::Registers describes them. r11 is the loader's own; generated code never uses it.

        .set MEMORY, 0x20000000
        .set MEMORY_SIZE, 0x01000000
        .set FLOATING, 128
        .set LINK, 384
        .set CONDITION, 388
        .set RESUME_AT, 392
        .set TOKEN, 396

        .set SYS_EXIT, 1
        .set SYS_READ, 3
        .set SYS_WRITE, 4
        .set SYS_MMAP, 90

        .macro each_floating operation
        .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
        \operation f\n, FLOATING + 8 * \n(r11)
        .endr
        .endm

        .macro pass_token call
        li      r0, \call
        li      r3, 0
        addi    r4, r11, TOKEN
        li      r5, 1
        sc
        bso     quit
        cmpwi   r3, 1
        bne     quit
        lis     r11, MEMORY@h
        .endm

        .globl _start
_start: li      r0, SYS_MMAP
        lis     r3, MEMORY@h
        lis     r4, MEMORY_SIZE@h
        li      r5, 7                   # read, write and execute
        li      r6, 0x11                # shared, and at this very address
        li      r7, 1
        li      r8, 0
        sc
        bso     quit
        bl      gate                    # which tells the test where the gate is

gate:   lis     r11, MEMORY@h
        stmw    r0, 0(r11)
        each_floating stfd
        mflr    r0
        stw     r0, LINK(r11)
        mfcr    r0
        stw     r0, CONDITION(r11)

        pass_token SYS_WRITE
        pass_token SYS_READ

        lwz     r0, RESUME_AT(r11)
        mtctr   r0
        lwz     r0, LINK(r11)
        mtlr    r0
        lwz     r0, CONDITION(r11)
        mtcr    r0
        each_floating lfd
        .irp n, 0,1,2,3,4,5,6,7,8,9,10
        lwz     r\n, 4 * \n(r11)
        .endr
        lmw     r12, 48(r11)
        bctr

quit:   li      r0, SYS_EXIT
        li      r3, 0
        sc
