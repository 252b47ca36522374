/*
 * Both loops search for a byte 1 with a byte 2 three positions later, merging a round's compares
 * into one test and returning at the first hit. A tail short of a full round goes unscanned.
 * Neither loop checks the CPU, so callers must.
 */
#include <immintrin.h>

#include <cstdint>

#include "bench/ceiling.h"

namespace {

__attribute__((target("avx2"), noinline)) bool loop(const unsigned char* text, std::size_t size) {
  const __m256i a = _mm256_set1_epi8(1), b = _mm256_set1_epi8(2);
  // The last load ends at i + 131: 130 bytes get no round, 131 get one.
  for (std::size_t i = 0; i + 128 + 3 <= size; i += 128) {
    __m256i any = _mm256_setzero_si256();
    for (int k = 0; k < 4; ++k) {
      __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + 32 * k));
      __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + 32 * k + 3));
      any = _mm256_or_si256(any,
                            _mm256_and_si256(_mm256_cmpeq_epi8(x, a), _mm256_cmpeq_epi8(y, b)));
    }
    if (!_mm256_testz_si256(any, any)) return true;
  }
  return false;
}

// The text from its first 64-byte boundary on; the second probe 3 bytes on.
__attribute__((target("avx512f,avx512bw,avx512vl"), noinline)) bool loop_512(
    const unsigned char* text, std::size_t size) {
  const __m512i a = _mm512_set1_epi8(1), b = _mm512_set1_epi8(2);
  // The aligned loads below fault off a 64-byte boundary; an address of 70 skips 58 bytes, to 128.
  const std::size_t start = (64 - reinterpret_cast<std::uintptr_t>(text) % 64) % 64;
  for (std::size_t i = start; i + 256 + 3 <= size; i += 256) {
    __m512i z[4];
    for (int k = 0; k < 4; ++k) {
      __m512i x = _mm512_xor_si512(_mm512_load_si512(text + i + 64 * k), a);
      // 0xF6 computes x | (second ^ b), so a byte is zero only where both probes match.
      z[k] = _mm512_ternarylogic_epi32(x, _mm512_loadu_si512(text + i + 64 * k + 3), b, 0xF6);
    }
    // Unsigned minima keep a zero from any of the four vectors.
    __m512i low = _mm512_min_epu8(_mm512_min_epu8(z[0], z[1]), _mm512_min_epu8(z[2], z[3]));
    const __mmask64 zero = _mm512_testn_epi8_mask(low, low);
    if (_kortestz_mask64_u8(zero, zero) == 0) return true;
  }
  return false;
}

}  // namespace

bool (*const two_probe_loop)(const unsigned char*, std::size_t) = loop;
bool (*const two_probe_loop_512)(const unsigned char*, std::size_t) = loop_512;

bool two_probe_loop_runs() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
