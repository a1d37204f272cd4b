# ERRLEVEL.COM: the ERRORLEVEL that the last program left, handed on out of DOS.
#   ERRLEVEL          writes the level in decimal and CR LF on standard output
#   ERRLEVEL FILE     writes the same into FILE (created, or emptied when it is there)
#   ERRLEVEL N        ends with level N (0 to 255): sets ERRORLEVEL, as a batch cannot
# It ends with the level it found, so ERRORLEVEL stays as it was; a FILE that cannot be
# created or an N above 255 gets one line on standard error and level 255.
        .code16
        .text
        .globl _start
_start:
        movw  $0x4d00, %ax              # the return code of the program that ended last
        int   $0x21
        xorb  %ah, %ah
        movw  %ax, level
        movw  $0x81, %si                # the command tail, ended by CR
skip:
        lodsb
        cmpb  $' ', %al
        je    skip
        cmpb  $'\t', %al
        je    skip
        cmpb  $0x0d, %al
        je    to_stdout
        decw  %si
        movw  %si, %di                  # the word's first character
        xorw  %bx, %bx
digits:
        movb  (%si), %al
        cmpb  $'0', %al
        jb    after_digits
        cmpb  $'9', %al
        ja    after_digits
        subb  $'0', %al
        xorb  %ah, %ah
        movw  %ax, %cx
        movw  %bx, %ax
        movw  $10, %dx
        mulw  %dx
        addw  %cx, %ax
        movw  %ax, %bx
        cmpw  $256, %bx                 # keeps the value from wrapping round to a level
        jb    next_digit
        movw  $256, %bx
next_digit:
        incw  %si
        jmp   digits
after_digits:
        cmpw  %si, %di
        je    file                      # no digit: a file name
        call  word_end
        jne   file                      # digits and more: a file name such as 5.TXT
        cmpw  $255, %bx
        ja    bad_level
        movb  %bl, %al
        jmp   leave

file:
        movw  %di, %si
find_end:
        call  word_end
        je    name_ends
        incw  %si
        jmp   find_end
name_ends:
        movb  $0, (%si)                 # the name as DOS wants it, ended by NUL
        movb  $0x3c, %ah
        xorw  %cx, %cx
        movw  %di, %dx
        int   $0x21
        jc    cannot_create
        movw  %ax, %bx
        call  write_level
        movb  $0x3e, %ah
        int   $0x21
        jmp   found_level

to_stdout:
        movw  $1, %bx
        call  write_level
found_level:
        movb  level, %al
leave:
        movb  $0x4c, %ah
        int   $0x21

cannot_create:
        movw  $no_file, %dx
        movw  $no_file_end - no_file, %cx
        jmp   complain
bad_level:
        movw  $too_high, %dx
        movw  $too_high_end - too_high, %cx
complain:
        movw  $2, %bx
        movb  $0x40, %ah
        int   $0x21
        movb  $255, %al
        jmp   leave

# word_end: ZF set when the character at SI ends a word (blank, tab or CR).
word_end:
        movb  (%si), %al
        cmpb  $' ', %al
        je    1f
        cmpb  $'\t', %al
        je    1f
        cmpb  $0x0d, %al
1:
        ret

# write_level: the level in decimal and CR LF to the handle in BX.
write_level:
        movw  $digits_end, %si
        movw  level, %ax
        movb  $10, %cl
1:
        divb  %cl
        addb  $'0', %ah
        decw  %si
        movb  %ah, (%si)
        xorb  %ah, %ah
        testb %al, %al
        jnz   1b
        movw  %si, %dx
        movw  $line_end, %cx
        subw  %si, %cx
        movb  $0x40, %ah
        int   $0x21
        ret

level:
        .word 0
        .ascii "000"
digits_end:
        .ascii "\r\n"
line_end:
no_file:
        .ascii "ERRLEVEL: the file cannot be created\r\n"
no_file_end:
too_high:
        .ascii "ERRLEVEL: a level is a number from 0 to 255\r\n"
too_high_end:
