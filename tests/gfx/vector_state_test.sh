#!/bin/sh
# The AVX2 and AVX-512 row loops of OBJECT (the compiled gfx/pixel_rows.cpp)
# must run no legacy SSE instruction, which would pay a state switch while the
# upper halves of the vector registers are dirty, and must clear those halves
# (vzeroupper) before they return to code that may use SSE. Nor may they call
# another function of ours (which may be SSE code) with the halves dirty: they
# call none, beyond the C library's memory functions and sanitizer hooks.
#   vector_state_test.sh OBJDUMP OBJECT
set -u
objdump=$1
object=$2
"$objdump" -dr --no-show-raw-insn "$object" | awk '
  /^[0-9a-f]+ <.*>:$/ {
    name = $2
    wide = name ~ /Avx2|Avx512/
    if (wide) { seen[name] = 1; clears[name] += 0 }
    next
  }
  !wide { next }
  /vzeroupper/ { clears[name]++ }
  /(call|jmp) +[0-9a-f]+ </ {
    target = $NF
    sub(/\+0x[0-9a-f]+>$/, ">", target)
    if (target != name && target ":" != name) { print name ": calls " target; bad = 1 }
  }
  /R_X86_64_(PLT32|PC32)/ && !/\.rodata|\.LC|\.bss|\.data/ {
    symbol = $NF
    sub(/[-+]0x[0-9a-f]+$/, "", symbol)
    if (symbol !~ /^(memcpy|memmove|memset|__asan|__ubsan|__sanitizer)/) { print name ": calls " symbol; bad = 1 }
  }
  /%[xyz]mm/ {
    split($0, field, "\t")
    mnemonic = field[2]
    sub(/ .*/, "", mnemonic)
    if (mnemonic !~ /^v/) { print name ": legacy SSE instruction: " field[2]; bad = 1 }
  }
  END {
    for (n in seen) if (clears[n] == 0) { print n ": never clears the upper halves (vzeroupper)"; bad = 1 }
    if (length(seen) == 0) { print "no AVX2 or AVX-512 row loops found"; bad = 1 }
    exit bad
  }'
