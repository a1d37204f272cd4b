# TABUL.COM: the board's event batch calls TaBuL on the host through tabul --serve.
#
#   CALL TABUL GT15 BEFOREMAIL ROUTING.BBS
#
# It writes its command tail as a request into the request folder (%TABUL%, default
# C:\GT\TABUL): its wait and the tail into ID.TMP, renamed to ID.REQ, so the server never reads
# half a request. The server writes "RUNNING N" into that same file while the run goes on (a
# name DOS knows, so no rescan is needed to read it), then the answer: the exit code, the
# cursor, the run's 80x25 screen as video memory holds it, and "END ID". This program draws
# that screen, rescans the drives where DOSBox has RESCAN, deletes the request and ends with
# the run's exit code as ERRORLEVEL.
#
# %TABUL_WAIT% seconds (default 120, at most 600) without the run starting, or 60 s without a
# sign of the server during the run, end it with one line and ERRORLEVEL 75, the request taken
# back. %TABUL_NODE% (default 1) starts every id, so that two emulators never make the same
# one. When %TABUL_VIDEO% names a file, the video memory drawn is written into it.
        .code16
        .intel_syntax noprefix
        .text
        .globl  _start
_start:
        mov     sp, offset stack_top
        # Keep only what this program needs, so that RESCAN can be started.
        mov     ah, 0x4A
        mov     bx, 0x300               # 12 KiB in paragraphs
        int     0x21

        mov     di, offset name_tabul
        mov     bx, offset folder
        call    get_env
        mov     di, offset name_node
        mov     bx, offset node
        call    get_env
        mov     di, offset name_video
        mov     bx, offset video
        call    get_env
        mov     di, offset name_wait
        mov     bx, offset number
        call    get_env
        jc      1f
        mov     si, offset number
        call    parse_number
        cmp     ax, 0
        je      1f
        cmp     ax, 600
        jbe     2f
        mov     ax, 600
2:      mov     [wait_seconds], ax
1:
        # The path of the request without its id: the folder and a backslash.
        mov     si, offset folder
        mov     di, offset path
3:      lodsb
        or      al, al
        jz      4f
        stosb
        jmp     3b
4:      cmp     di, offset path
        je      5f
        cmp     byte ptr [di-1], '\\'
        je      5f
        mov     al, '\\'
        stosb
5:      mov     [id_at], di
        # The id: up to two characters of the node tag, then the clock in base 36, then a
        # counter that moves on while the name is taken.
        mov     si, offset node
        mov     cx, 2
6:      lodsb
        call    tag_char
        jc      7f
        stosb
        loop    6b
7:      cmp     di, [id_at]
        jne     8f
        mov     al, '1'
        stosb
8:      call    ticks
        mov     [started], eax
        mov     cx, 4
        call    base36
        mov     [counter_at], di
        add     di, 2
        mov     [id_end], di
        sub     di, [id_at]
        add     di, 18 + 4000 + 4 + 2
        mov     [answer_size], di
        mov     word ptr [counter], 0
        mov     byte ptr [path2], 0

try_name:
        mov     ax, [counter]
        cmp     ax, 1296
        jae     no_answer
        mov     di, [counter_at]
        movzx   eax, ax
        mov     cx, 2
        call    base36
        # Not in use as a request, nor as a request being written.
        mov     si, offset ext_req
        call    put_ext
        mov     ax, 0x3D00
        mov     dx, offset path
        int     0x21
        jc      9f
        mov     bx, ax
        mov     ah, 0x3E
        int     0x21
        jmp     next_name
9:      mov     si, offset ext_tmp
        call    put_ext
        mov     ah, 0x5B                # create new: fails when the name is there
        xor     cx, cx
        mov     dx, offset path
        int     0x21
        jnc     write_request
        cmp     ax, 0x50                # the name is there
        je      next_name
        cmp     ax, 0x05                # (DOSBox says so for a name that is there)
        jne     no_answer
next_name:
        inc     word ptr [counter]
        jmp     try_name

write_request:
        mov     [handle], ax
        # The wait in seconds and CR LF, then the command tail and CR LF.
        mov     di, offset buffer
        mov     ax, [wait_seconds]
        call    put_number
        mov     ax, 0x0A0D
        stosw
        mov     si, 0x81
        xor     ch, ch
        mov     cl, [0x80]
        rep     movsb
        mov     ax, 0x0A0D
        stosw
        mov     cx, di
        sub     cx, offset buffer
        mov     bx, [handle]
        mov     dx, offset buffer
        mov     ah, 0x40
        int     0x21
        jc      give_up_tmp
        cmp     ax, cx
        jne     give_up_tmp
        mov     ah, 0x3E
        int     0x21
        jc      give_up_tmp
        # ID.TMP becomes ID.REQ.
        mov     si, offset path
        mov     di, offset path2
        mov     cx, 128
        rep     movsb
        mov     si, offset ext_req
        call    put_ext
        mov     dx, offset path2        # the old name, ID.TMP
        mov     di, offset path         # the new name, ID.REQ
        mov     ah, 0x56
        int     0x21
        jc      give_up_tmp
        # ticks per second are 18.2065: the wait as ticks
        movzx   eax, word ptr [wait_seconds]
        imul    eax, eax, 1821
        xor     edx, edx
        mov     ecx, 100
        div     ecx
        mov     [wait_ticks], eax
        mov     byte ptr [running], 0

wait_loop:
        call    read_request
        jc      not_read
        cmp     dword ptr [buffer], 0x57534E41      # "ANSW"
        jne     not_answer
        mov     ax, [read_size]
        cmp     ax, [answer_size]
        jne     not_read
        call    answer_whole
        jnc     answered
        jmp     not_read
not_answer:
        cmp     dword ptr [buffer], 0x4E4E5552      # "RUNN"
        jne     not_read
        # Running: a new refresh shows the server alive.
        mov     si, offset buffer
        mov     di, offset last_seen
        mov     cx, 16
        repe    cmpsb
        je      1f
        mov     si, offset buffer
        mov     di, offset last_seen
        mov     cx, 16
        rep     movsb
        call    ticks
        mov     [alive], eax
        mov     byte ptr [running], 1
1:
not_read:
        call    ticks
        cmp     byte ptr [running], 0
        jne     check_alive
        mov     ebx, [started]
        call    elapsed
        cmp     eax, [wait_ticks]
        jb      idle
        # The wait is over and the request was not running at the last look: taken back.
        jmp     withdraw
check_alive:
        mov     ebx, [alive]
        call    elapsed
        cmp     eax, 1093               # 60 seconds
        jae     withdraw
idle:
        # About a quarter of a second, handing the time to the emulator.
        mov     cx, 4
2:      sti
        hlt
        loop    2b
        jmp     wait_loop

withdraw:
        mov     ah, 0x41
        mov     dx, offset path
        int     0x21
no_answer:
        mov     dx, offset no_answer_line
        mov     ah, 0x09
        int     0x21
        mov     ax, 0x4C4B              # ERRORLEVEL 75
        int     0x21

give_up_tmp:
        mov     bx, [handle]
        mov     ah, 0x3E
        int     0x21
        mov     ah, 0x41
        mov     dx, offset path2
        cmp     byte ptr [path2], 0
        jne     1f
        mov     dx, offset path
1:      int     0x21
        jmp     no_answer

answered:
        mov     ah, 0x41                # the request is done with
        mov     dx, offset path
        int     0x21
        call    rescan
        # The screen into video memory, then the cursor where the run left it.
        mov     ax, 0xB800
        push    es
        push    0x40
        pop     es
        cmp     byte ptr es:[0x49], 7
        pop     es
        jne     1f
        mov     ax, 0xB000
1:      mov     [video_segment], ax
        push    es
        mov     es, ax
        mov     si, offset buffer + 18
        xor     di, di
        mov     cx, 2000
        cld
        rep     movsw
        pop     es
        mov     si, offset buffer + 11
        call    two_digits
        mov     dh, al
        dec     dh
        mov     si, offset buffer + 14
        call    two_digits
        mov     dl, al
        dec     dl
        mov     ah, 0x02
        xor     bh, bh
        int     0x10
        # For tests: the video memory drawn, into %TABUL_VIDEO%.
        cmp     byte ptr [video], 0
        je      2f
        mov     ah, 0x3C
        xor     cx, cx
        mov     dx, offset video
        int     0x21
        jc      2f
        mov     bx, ax
        push    ds
        mov     ds, cs:[video_segment]
        xor     dx, dx
        mov     cx, 4000
        mov     ah, 0x40
        int     0x21
        pop     ds
        mov     ah, 0x3E
        int     0x21
2:      mov     si, offset buffer + 7
        call    three_digits
        mov     ah, 0x4C
        int     0x21

# The request file's bytes into buffer (at most 4200), their count in read_size; CF on failure.
read_request:
        mov     ax, 0x3D00
        mov     dx, offset path
        int     0x21
        jc      1f
        mov     bx, ax
        mov     ah, 0x3F
        mov     cx, 4200
        mov     dx, offset buffer
        int     0x21
        pushf
        mov     [read_size], ax
        mov     ah, 0x3E
        int     0x21
        popf
1:      ret

# CF clear when the buffer ends in "END ", the id, CR LF: the answer is whole.
answer_whole:
        mov     di, offset buffer + 18 + 4000
        mov     si, offset end_word
        mov     cx, 4
        repe    cmpsb
        jne     9f
        mov     si, [id_at]
        mov     cx, [id_end]
        sub     cx, si
1:      lodsb
        call    upper
        cmp     al, [di]
        jne     9f
        inc     di
        loop    1b
        cmp     word ptr [di], 0x0A0D
        jne     9f
        clc
        ret
9:      stc
        ret

# Starts Z:\RESCAN.COM where there is one, so that DOS sees the files the run made.
rescan:
        mov     [saved_sp], sp
        mov     ax, cs
        mov     [exec_tail + 2], ax
        mov     [exec_fcb1 + 2], ax
        mov     [exec_fcb2 + 2], ax
        mov     ax, 0x4B00
        mov     dx, offset rescan_path
        mov     bx, offset exec_block
        int     0x21
        cli
        mov     ax, cs
        mov     ss, ax
        mov     sp, cs:[saved_sp]
        sti
        mov     ds, ax
        mov     es, ax
        ret

# The value of environment variable DI ("NAME=") into BX, at most 79 bytes; CF when unset.
get_env:
        push    ds
        mov     ds, cs:[0x2C]
        xor     si, si
1:      cmp     byte ptr [si], 0
        je      8f
        push    di
        push    si
2:      mov     al, cs:[di]
        or      al, al
        jz      4f
        cmp     al, [si]
        jne     3f
        inc     si
        inc     di
        jmp     2b
3:      pop     si
        pop     di
5:      lodsb                           # on to the next variable
        or      al, al
        jnz     5b
        jmp     1b
4:      pop     ax
        pop     di
        mov     cx, 79
6:      lodsb
        mov     cs:[bx], al
        or      al, al
        jz      7f
        inc     bx
        loop    6b
        mov     byte ptr cs:[bx], 0
7:      pop     ds
        clc
        ret
8:      pop     ds
        stc
        ret

# AL as an id character: a letter (upper-cased) or a digit; CF for anything else.
tag_char:
        call    upper
        cmp     al, '0'
        jb      1f
        cmp     al, '9'
        jbe     2f
        cmp     al, 'A'
        jb      1f
        cmp     al, 'Z'
        jbe     2f
1:      stc
        ret
2:      clc
        ret

upper:
        cmp     al, 'a'
        jb      1f
        cmp     al, 'z'
        ja      1f
        sub     al, 0x20
1:      ret

# EAX in CX base-36 digits at DI, the lowest digit last; DI moves past them.
base36:
        add     di, cx
        push    di
        mov     ebx, 36
1:      dec     di
        xor     edx, edx
        div     ebx
        add     dl, '0'
        cmp     dl, '9'
        jbe     2f
        add     dl, 'A' - '9' - 1
2:      mov     [di], dl
        loop    1b
        pop     di
        ret

# The extension at SI (".REQ", 0) after the id.
put_ext:
        mov     di, [id_end]
        mov     cx, 5
        rep     movsb
        ret

# The BIOS tick count since midnight into EAX.
ticks:
        push    es
        push    0x40
        pop     es
        cli
        mov     eax, es:[0x6C]
        sti
        pop     es
        ret

# EAX - EBX in ticks, across midnight.
elapsed:
        sub     eax, ebx
        jae     1f
        add     eax, 0x1800B0
1:      ret

# The decimal number at SI into AX (stops at the first non-digit; at most 9999).
parse_number:
        xor     ax, ax
1:      mov     bl, [si]
        sub     bl, '0'
        jb      2f
        cmp     bl, 9
        ja      2f
        cmp     ax, 1000
        jae     3f
        mov     cx, 10
        mul     cx
        xor     bh, bh
        add     ax, bx
        inc     si
        jmp     1b
3:      mov     ax, 9999
2:      ret

# AX in decimal at DI.
put_number:
        mov     bx, 10
        xor     cx, cx
1:      xor     dx, dx
        div     bx
        push    dx
        inc     cx
        or      ax, ax
        jnz     1b
2:      pop     ax
        add     al, '0'
        stosb
        loop    2b
        ret

two_digits:
        mov     al, [si]
        sub     al, '0'
        mov     ah, 10
        mul     ah
        add     al, [si+1]
        sub     al, '0'
        ret

three_digits:
        call    two_digits
        mov     ah, 10
        mul     ah
        add     al, [si+2]
        sub     al, '0'
        ret

name_tabul:     .asciz  "TABUL="
name_node:      .asciz  "TABUL_NODE="
name_wait:      .asciz  "TABUL_WAIT="
name_video:     .asciz  "TABUL_VIDEO="
ext_req:        .asciz  ".REQ"
ext_tmp:        .asciz  ".TMP"
end_word:       .ascii  "END "
rescan_path:    .asciz  "Z:\\RESCAN.COM"
no_answer_line: .ascii  "TaBuL does not answer: is tabul --serve running on the host?\r\n$"
rescan_tail:    .byte   0, 0x0D
blank_fcb:      .skip   16, 0
exec_block:     .word   0
exec_tail:      .word   rescan_tail, 0
exec_fcb1:      .word   blank_fcb, 0
exec_fcb2:      .word   blank_fcb, 0
wait_seconds:   .word   120
folder:         .asciz  "C:\\GT\\TABUL"
                .skip   80 - 12, 0
node:           .asciz  "1"
                .skip   78, 0
video:          .skip   80, 0
number:         .skip   80, 0
                .balign 2
program_end:

# Beyond the file: what the program fills in as it runs.
        .bss
        .balign 4
started:        .skip   4
alive:          .skip   4
wait_ticks:     .skip   4
saved_sp:       .skip   2
handle:         .skip   2
counter:        .skip   2
counter_at:     .skip   2
id_at:          .skip   2
id_end:         .skip   2
read_size:      .skip   2
answer_size:    .skip   2
video_segment:  .skip   2
running:        .skip   1
                .balign 2
last_seen:      .skip   16
path:           .skip   128
path2:          .skip   128
buffer:         .skip   4224
                .skip   1024
stack_top:
