// What the SSE2 set's code is compiled for, and so exactly what its CPU
// check asks for (kernels/x86/table.cc): one list, GCC's names.
#pragma once

#define SPELLCHECK_SSE2_FEATURES "sse2"
#define SPELLCHECK_SSE2 __attribute__((target(SPELLCHECK_SSE2_FEATURES)))
