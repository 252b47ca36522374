// The intrinsics of the 512-bit kernel (scan.cc and sieve.cc beside it), and the attribute
// that lets the compiler use them in that kernel's functions alone. The tests
// build the same kernel a second time against SIMDe, for CPUs without
// AVX-512, with a header of this name of their own that comes first on their
// include path (tests/simde/kernels/x86/avx512/): the kernel's source stays one.
#pragma once

#include <immintrin.h>

#include "kernels/x86/avx512/target.h"

#define SPELLCHECK_AVX512 __attribute__((target(SPELLCHECK_AVX512_FEATURES)))
