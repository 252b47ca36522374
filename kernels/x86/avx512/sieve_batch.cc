// The batch's masks with 64 bytes at once: whitespace and the dropped
// characters once a block, then each word's three tables by halves
// (sieve_pattern) looked up with one shuffle each, as the one-word sieve
// does.
#include "kernels/bytes.h"
#include "kernels/generic/sieve_loop.h"
#include "kernels/x86/avx512/intrinsics.h"
#include "kernels/x86/avx512/tables.h"

namespace {

struct classify64 {
  __m512i dropped, high_bits, high_bits_any;
  const __m512i (*tables)[3];  // each word's in_word, in_head, in_tail
  std::size_t count;

  SPELLCHECK_AVX512 void operator()(const unsigned char* block, sieve_masks& m,
                                    std::uint64_t (*parts)[3]) const {
    const __m512i b = _mm512_loadu_si512(block);
    m.space = _mm512_cmpeq_epi8_mask(b, _mm512_set1_epi8(0x20)) |
              _mm512_cmple_epu8_mask(_mm512_sub_epi8(b, _mm512_set1_epi8(0x09)),
                                     _mm512_set1_epi8(4));
    const __m512i low = _mm512_and_si512(b, _mm512_set1_epi8(0x0F));
    const __m512i high = _mm512_and_si512(_mm512_srli_epi16(b, 4), _mm512_set1_epi8(0x0F));
    m.drop = _mm512_test_epi8_mask(_mm512_shuffle_epi8(dropped, low),
                                   _mm512_shuffle_epi8(high_bits, high));
    const __m512i bit = _mm512_shuffle_epi8(high_bits_any, high);
    for (std::size_t j = 0; j < count; ++j)
      for (unsigned part = 0; part < 3; ++part)
        parts[j][part] = _mm512_test_epi8_mask(_mm512_shuffle_epi8(tables[j][part], low), bit);
  }
};

}  // namespace

SPELLCHECK_AVX512 void sieve_batch_avx512(const unsigned char* text, std::size_t size,
                                          const sieve_batch& batch, sieve_sink sink) {
  // The dropped characters are read from the first word's pattern.
  if (batch.count == 0) return;
  __m512i tables[kSieveBatch][3];
  for (std::size_t j = 0; j < batch.count; ++j) {
    tables[j][0] = four_times(batch.pattern[j]->in_word);
    tables[j][1] = four_times(batch.pattern[j]->in_head);
    tables[j][2] = four_times(batch.pattern[j]->in_tail);
  }
  const classify64 classify{four_times(batch.pattern[0]->dropped), four_times(kHighBit),
                            four_times(kHighBitAny), tables, batch.count};
  sieve_batch_blocks(text, size, batch, sink, classify, sieve_count_instruction{});
}
