// The batch sieve with AVX2's 32-byte vectors: whitespace and the dropped
// characters once a block, then each word's three tables by halves
// (sieve_pattern) looked up with one shuffle each, as the one-word sieve
// does. Faster here than comparing the batch's bytes and ORing each word's
// (kernels/generic/sieve_batch_compares.h, which SSE2 takes).
#include <immintrin.h>

#include "kernels/generic/sieve_loop.h"
#include "kernels/x86/avx2/tables.h"
#include "kernels/x86/avx2/target.h"

namespace {

struct classify64 {
  __m256i dropped;
  const __m256i (*tables)[3];  // each word's in_word, in_head, in_tail
  std::size_t count;

  SPELLCHECK_AVX2 void operator()(const unsigned char* block, sieve_masks& m,
                                  std::uint64_t (*parts)[3]) const {
    __m256i low[2], bit[2];
    std::uint64_t space = 0, drop = 0;
    for (unsigned half = 0; half < 2; ++half) {
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * half));
      const __m256i control = _mm256_sub_epi8(b, _mm256_set1_epi8(0x09));
      const __m256i is_space = _mm256_or_si256(
          _mm256_cmpeq_epi8(b, _mm256_set1_epi8(0x20)),
          _mm256_cmpeq_epi8(_mm256_min_epu8(control, _mm256_set1_epi8(4)), control));
      low[half] = _mm256_and_si256(b, _mm256_set1_epi8(0x0F));
      const __m256i high = _mm256_and_si256(_mm256_srli_epi16(b, 4), _mm256_set1_epi8(0x0F));
      // 1 << high for the bytes below 0x80, where the dropped characters
      // are; 1 << (high & 7) for the words' bytes, which may be anywhere.
      const __m256i high_bit = _mm256_shuffle_epi8(
          _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16,
                           32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0),
          high);
      bit[half] = _mm256_shuffle_epi8(
          _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4,
                           8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128),
          high);
      space |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(is_space))}
               << (32 * half);
      drop |= std::uint64_t{holds(dropped, low[half], high_bit)} << (32 * half);
    }
    m.space = space;
    m.drop = drop;
    for (std::size_t j = 0; j < count; ++j)
      for (unsigned part = 0; part < 3; ++part)
        parts[j][part] = holds(tables[j][part], low[0], bit[0]) |
                         std::uint64_t{holds(tables[j][part], low[1], bit[1])} << 32;
  }
};

}  // namespace

SPELLCHECK_AVX2 void sieve_batch_avx2(const unsigned char* text, std::size_t size,
                                      const sieve_batch& batch, sieve_sink sink) {
  // The dropped characters are read from the first word's pattern.
  if (batch.count == 0) return;
  __m256i tables[kSieveBatch][3];
  for (std::size_t j = 0; j < batch.count; ++j) {
    tables[j][0] = twice(batch.pattern[j]->in_word);
    tables[j][1] = twice(batch.pattern[j]->in_head);
    tables[j][2] = twice(batch.pattern[j]->in_tail);
  }
  const classify64 classify{twice(batch.pattern[0]->dropped), tables, batch.count};
  sieve_batch_blocks(text, size, batch, sink, classify, sieve_count_instruction{});
}
