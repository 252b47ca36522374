#include <immintrin.h>

#include "bench/ceiling.h"

namespace {

__attribute__((target("avx2"), noinline)) bool loop(const unsigned char* text, std::size_t size) {
  const __m256i a = _mm256_set1_epi8(1), b = _mm256_set1_epi8(2);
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

}  // namespace

bool (*const two_probe_loop)(const unsigned char*, std::size_t) = loop;

bool two_probe_loop_runs() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
