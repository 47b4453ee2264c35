#!/bin/sh
# The AVX2 and AVX-512 row loops of OBJECT (the compiled gfx/pixel_rows.cpp)
# must run no legacy SSE instruction, which would pay a state switch while the
# upper halves of the vector registers are dirty, and must clear those halves
# (vzeroupper) before they return to code that may use SSE. Nor may they call
# another function of ours (which may be SSE code) while the halves are dirty:
# read in address order, a call is allowed before the first wide instruction
# or after a vzeroupper, and the C library's memory functions and the
# sanitizers' hooks always. A ".cold" fragment is a path the compiler split off
# a loop for good (a sanitizer's report, an abort): it is held to the same
# rules but need not clear the halves itself, since it never returns.
#   vector_state_test.sh OBJDUMP OBJECT
set -u
objdump=$1
object=$2
"$objdump" -dr --no-show-raw-insn "$object" | awk '
  function call(target) {
    if (dirty && target !~ /^<?(memcpy|memmove|memset|__asan|__ubsan|__sanitizer)/) {
      print name ": calls " target " with the upper halves dirty"
      bad = 1
    }
  }
  /^[0-9a-f]+ <.*>:$/ {
    name = $2
    wide = name ~ /Avx2|Avx512/
    dirty = 0
    if (wide && name !~ /\.cold/) { seen[name] = 1; clears[name] += 0 }
    next
  }
  !wide { next }
  /vzeroupper/ { clears[name]++; dirty = 0; next }
  /%[xyz]mm/ {
    split($0, field, "\t")
    mnemonic = field[2]
    sub(/ .*/, "", mnemonic)
    if (mnemonic !~ /^v/) { print name ": legacy SSE instruction: " field[2]; bad = 1 }
    if ($0 ~ /%[yz]mm/) dirty = 1
  }
  # The target of a call is named on its line, or, outside this file, by the
  # relocation on the line after it.
  /R_X86_64_/ {
    if (called) {
      symbol = $NF
      sub(/[-+]0x[0-9a-f]+$/, "", symbol)
      call(symbol)
    }
    called = 0
    next
  }
  { called = 0 }
  /(call|jmp) +[0-9a-f]+ </ {
    called = 1
    target = $NF
    sub(/\+0x[0-9a-f]+>$/, ">", target)
    if (target != name && target ":" != name) call(target)
  }
  END {
    for (n in seen) if (clears[n] == 0) { print n ": never clears the upper halves (vzeroupper)"; bad = 1 }
    if (length(seen) == 0) { print "no AVX2 or AVX-512 row loops found"; bad = 1 }
    exit bad
  }'
