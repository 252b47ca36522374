// In place of kernels/x86/avx512/intrinsics.h when the tests build the 512-bit
// kernel a second time (see CMakeLists.txt here): the same intrinsics from
// SIMDe, in plain code for whatever x86 CPU runs the tests, and no target
// attribute, so that nothing in the kernel needs AVX-512.
//
// SIMDe 0.7.4 lacks three of the intrinsics the kernel uses; they are written
// out below as the instruction set defines them. The masked load reads the
// lanes of its mask alone, as the instruction does: the kernel relies on
// that at the ends of the text, and AddressSanitizer would see any other byte.
#pragma once

#include <cstdint>

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

#define SPELLCHECK_AVX512

inline simde__m512i spellcheck_maskz_loadu_epi8(simde__mmask64 lanes, const void* from) {
  alignas(64) unsigned char bytes[64] = {};
  for (int lane = 0; lane < 64; ++lane)
    if ((lanes >> lane & 1) != 0) bytes[lane] = static_cast<const unsigned char*>(from)[lane];
  return simde_mm512_load_si512(bytes);
}

// A set bit for each byte lane where a AND b is zero.
inline simde__mmask64 spellcheck_testn_epi8_mask(simde__m512i a, simde__m512i b) {
  return simde_mm512_cmpeq_epi8_mask(simde_mm512_and_si512(a, b), simde_mm512_setzero_si512());
}

// 1 where a OR b is all zeros.
inline unsigned char spellcheck_kortestz_mask64_u8(simde__mmask64 a, simde__mmask64 b) {
  return (a | b) == 0 ? 1 : 0;
}

#define _mm512_maskz_loadu_epi8(lanes, from) spellcheck_maskz_loadu_epi8(lanes, from)
#define _kortestz_mask64_u8(a, b) spellcheck_kortestz_mask64_u8(a, b)
#define _mm512_testn_epi8_mask(a, b) spellcheck_testn_epi8_mask(a, b)
