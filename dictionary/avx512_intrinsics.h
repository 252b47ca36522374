// The intrinsics of the 512-bit kernel (scan_avx512.cc), and the attribute
// that lets the compiler use them in that kernel's functions alone. The tests
// build the same kernel a second time against SIMDe, for CPUs without
// AVX-512, with a header of this name of their own that comes first on their
// include path (tests/simde/dictionary/): the kernel's source stays one.
#pragma once

#include <immintrin.h>

#define SPELLCHECK_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))
