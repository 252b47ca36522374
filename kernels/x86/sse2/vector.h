// The SSE2 set's vector operations, as the loops of kernels/generic/
// take them: each with the set's target attribute, called from its kernels
// alone.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "kernels/x86/sse2/target.h"

struct sse2_vector {
  using type = __m128i;
  static constexpr std::size_t width = 16;
  SPELLCHECK_SSE2 static type splat(unsigned char b) { return _mm_set1_epi8(static_cast<char>(b)); }
  SPELLCHECK_SSE2 static type load(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  SPELLCHECK_SSE2 static type load_aligned(const unsigned char* p) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
  }
  SPELLCHECK_SSE2 static type equal(type a, type b) { return _mm_cmpeq_epi8(a, b); }
  SPELLCHECK_SSE2 static type both(type a, type b) { return _mm_and_si128(a, b); }
  SPELLCHECK_SSE2 static type either(type a, type b) { return _mm_or_si128(a, b); }
  // No PTEST before SSE4.1: the byte mask says it.
  SPELLCHECK_SSE2 static bool none(type a) { return _mm_movemask_epi8(a) == 0; }
  SPELLCHECK_SSE2 static std::uint32_t bits(type a) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(a));
  }
  SPELLCHECK_SSE2 static type minus(type a, type b) { return _mm_sub_epi8(a, b); }
  SPELLCHECK_SSE2 static type low(type a, type b) { return _mm_min_epu8(a, b); }
};
