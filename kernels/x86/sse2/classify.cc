// The AVX2 classification (classify_avx2.cc) with 16-byte vectors.
#include <emmintrin.h>

#include "kernels/classify.h"
#include "kernels/x86/sse2/target.h"

namespace {

SPELLCHECK_SSE2 inline void classify16(const unsigned char* at,
                                                       std::uint32_t* space,
                                                       std::uint32_t* not_lower) {
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i control = _mm_sub_epi8(b, _mm_set1_epi8(0x09));
  __m128i is_space =
      _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(0x20)),
                   _mm_cmpeq_epi8(_mm_min_epu8(control, _mm_set1_epi8(4)), control));
  __m128i letter = _mm_sub_epi8(b, _mm_set1_epi8('a'));
  __m128i is_lower = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(25)), letter);
  *space = static_cast<std::uint32_t>(_mm_movemask_epi8(is_space));
  *not_lower = ~static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(is_space, is_lower))) &
             0xFFFFu;
}

}  // namespace

SPELLCHECK_SSE2 std::uint64_t classify_sse2(const unsigned char* bytes,
                                                            std::uint64_t* not_lower) {
  std::uint64_t space = 0, other = 0;
  for (int part = 0; part < 4; ++part) {
    std::uint32_t s, u;
    classify16(bytes + 16 * part, &s, &u);
    space |= std::uint64_t{s} << (16 * part);
    other |= std::uint64_t{u} << (16 * part);
  }
  *not_lower = other;
  return space;
}
