// Whitespace is 0x20 or 0x09..0x0D; a lower-case letter is 'a'..'z'. Both
// ranges are tested with one unsigned minimum each: x is in [lo, lo+n] when
// min(x - lo, n) == x - lo, in 8-bit wrapping arithmetic.
#include <immintrin.h>

#include "kernels/classify.h"
#include "kernels/x86/avx2/target.h"

namespace {

SPELLCHECK_AVX2 inline void classify32(const unsigned char* at,
                                                       std::uint32_t* space,
                                                       std::uint32_t* not_lower) {
  __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  __m256i control = _mm256_sub_epi8(b, _mm256_set1_epi8(0x09));
  __m256i is_space = _mm256_or_si256(
      _mm256_cmpeq_epi8(b, _mm256_set1_epi8(0x20)),
      _mm256_cmpeq_epi8(_mm256_min_epu8(control, _mm256_set1_epi8(4)), control));
  __m256i letter = _mm256_sub_epi8(b, _mm256_set1_epi8('a'));
  __m256i is_lower = _mm256_cmpeq_epi8(_mm256_min_epu8(letter, _mm256_set1_epi8(25)), letter);
  *space = static_cast<std::uint32_t>(_mm256_movemask_epi8(is_space));
  *not_lower = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(is_space, is_lower)));
}

}  // namespace

SPELLCHECK_AVX2 std::uint64_t classify_avx2(const unsigned char* bytes,
                                                            std::uint64_t* not_lower) {
  std::uint32_t space_low, space_high, not_lower_low, not_lower_high;
  classify32(bytes, &space_low, &not_lower_low);
  classify32(bytes + 32, &space_high, &not_lower_high);
  *not_lower = not_lower_low | std::uint64_t{not_lower_high} << 32;
  return space_low | std::uint64_t{space_high} << 32;
}
