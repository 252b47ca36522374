// What the AVX2 set's code is compiled for, and so exactly what its CPU
// check asks for (kernels/x86/table.cc): one list, GCC's names. The sieve
// counts and clears bits with POPCNT and BMI1, which some virtual machines
// leave out beside AVX2.
#pragma once

#define SPELLCHECK_AVX2_FEATURES "avx2,popcnt,bmi"
#define SPELLCHECK_AVX2 __attribute__((target(SPELLCHECK_AVX2_FEATURES)))
