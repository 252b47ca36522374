// The AVX2 set's vector operations, as the loops of kernels/generic/
// take them: each with the set's target attribute, called from its kernels
// alone.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "kernels/x86/avx2/target.h"

// Gives the generic loops their byte operations on 32 bytes at a time, as a template argument.
// Comparisons yield 0xFF or 0 per byte, which can be combined and then reduced to a bit mask or a
// single test.
struct avx2_vector {
  using type = __m256i;
  static constexpr std::size_t width = 32;
  SPELLCHECK_AVX2 static type splat(unsigned char b) {
    return _mm256_set1_epi8(static_cast<char>(b));
  }
  SPELLCHECK_AVX2 static type load(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  SPELLCHECK_AVX2 static type load_aligned(const unsigned char* p) {
    // Faults unless p is a multiple of 32.
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
  }
  SPELLCHECK_AVX2 static type equal(type a, type b) { return _mm256_cmpeq_epi8(a, b); }
  SPELLCHECK_AVX2 static type both(type a, type b) { return _mm256_and_si256(a, b); }
  SPELLCHECK_AVX2 static type either(type a, type b) { return _mm256_or_si256(a, b); }
  SPELLCHECK_AVX2 static bool none(type a) { return _mm256_testz_si256(a, a) != 0; }
  // Bit k is the top bit of byte k; the cast keeps a set bit 31 from sign-extending when widened.
  SPELLCHECK_AVX2 static std::uint32_t bits(type a) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(a));
  }
  SPELLCHECK_AVX2 static type minus(type a, type b) { return _mm256_sub_epi8(a, b); }
  // Unsigned, so low(x, n) equals x exactly where x <= n.
  SPELLCHECK_AVX2 static type low(type a, type b) { return _mm256_min_epu8(a, b); }
};
