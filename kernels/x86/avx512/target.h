// What the 512-bit set's code is compiled for, and so exactly what its CPU
// check asks for (kernels/x86/table.cc): one list, GCC's names. The set
// classifies the document with the AVX2 kernel, so it asks for AVX2's list
// too. The attribute itself is in intrinsics.h, the header the tests replace.
#pragma once

#include "kernels/x86/avx2/target.h"

#define SPELLCHECK_AVX512_FEATURES SPELLCHECK_AVX2_FEATURES ",avx512f,avx512bw,avx512vl"
