// What the NEON set's code is compiled for, and so what its CPU check asks
// for (kernels/arm64/table.cc): Advanced SIMD, GCC's "simd". It is part of
// ARMv8-A, so of the baseline every 64-bit ARM program is compiled for: the
// set's functions need no target attribute of their own, and every CPU that
// runs the program runs them.
#pragma once

#define SPELLCHECK_NEON_FEATURES "simd"
#define SPELLCHECK_NEON
