// The AVX2 kernels' tables by halves (sieve.cc and sieve_batch.cc): a
// 16-byte table in both lanes, and which bytes it holds. In an anonymous
// namespace, as the kernels' other helpers are.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "kernels/x86/avx2/target.h"

namespace {

// Which bytes of 32 a table by halves holds; `high_bit` is 1 << (b >> 4) as
// the table reads it.
SPELLCHECK_AVX2 inline std::uint32_t holds(__m256i table, __m256i low, __m256i high_bit) {
  const __m256i hit = _mm256_and_si256(_mm256_shuffle_epi8(table, low), high_bit);
  return ~static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(hit, _mm256_setzero_si256())));
}

// A 16-byte table in both lanes that a shuffle reads apart.
SPELLCHECK_AVX2 inline __m256i twice(const unsigned char* table) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
}

}  // namespace
