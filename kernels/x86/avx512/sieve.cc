// The AVX2 sieve's tests on 64 bytes at once, each ending in a mask of its
// own: no byte masks to gather and no halves to join.
#include "kernels/generic/sieve_loop.h"
#include "kernels/x86/avx512/intrinsics.h"
#include "kernels/x86/avx512/tables.h"

namespace {

struct classify64 {
  __m512i dropped, in_word, in_head, in_tail, high_bits, high_bits_any;

  SPELLCHECK_AVX512 sieve_masks operator()(const unsigned char* block,
                                           const sieve_pattern&) const {
    const __m512i b = _mm512_loadu_si512(block);
    const std::uint64_t space =
        _mm512_cmpeq_epi8_mask(b, _mm512_set1_epi8(0x20)) |
        _mm512_cmple_epu8_mask(_mm512_sub_epi8(b, _mm512_set1_epi8(0x09)), _mm512_set1_epi8(4));
    const __m512i low = _mm512_and_si512(b, _mm512_set1_epi8(0x0F));
    const __m512i high = _mm512_and_si512(_mm512_srli_epi16(b, 4), _mm512_set1_epi8(0x0F));
    // 1 << high below 0x80, where the dropped characters are; 1 << (high & 7)
    // for the word's bytes, which may be anywhere.
    const __m512i high_bit = _mm512_shuffle_epi8(high_bits, high);
    const __m512i high_bit_any = _mm512_shuffle_epi8(high_bits_any, high);
    auto holds = [&](__m512i table, __m512i bit) SPELLCHECK_AVX512 {
      return static_cast<std::uint64_t>(
          _mm512_test_epi8_mask(_mm512_shuffle_epi8(table, low), bit));
    };
    const std::uint64_t drop = holds(dropped, high_bit);
    const std::uint64_t word = holds(in_word, high_bit_any);
    return {space, drop, ~(space | drop | word), holds(in_head, high_bit_any),
            holds(in_tail, high_bit_any)};
  }
};

}  // namespace

SPELLCHECK_AVX512 void sieve_avx512(const unsigned char* text, std::size_t size,
                                    const sieve_pattern& pattern, sieve_sink sink,
                                    void* context) {
  const classify64 classify{four_times(pattern.dropped), four_times(pattern.in_word),
                            four_times(pattern.in_head), four_times(pattern.in_tail),
                            four_times(kHighBit),        four_times(kHighBitAny)};
  sieve_blocks(text, size, pattern, sink, context, classify, sieve_count_instruction{});
}
