// Each half of a byte picks a table entry with one shuffle, from the
// pattern's tables by halves. Whitespace is 0x20 or 0x09..0x0D, tested as
// classify_avx2.cc does.
#include <immintrin.h>

#include "kernels/generic/sieve_loop.h"
#include "kernels/x86/avx2/tables.h"
#include "kernels/x86/avx2/target.h"

namespace {

// Sieves the text for one misspelt word, 64 bytes at a time. The pattern's 16-byte tables are
// widened once per call, and each block is then classified as two halves of 32 bytes whose masks
// are joined, bit k standing for byte k of the block. The shared block loop takes those masks and
// calls the sink.
struct tables {
  __m256i dropped, in_word, in_head, in_tail;
};

struct masks32 {
  std::uint32_t space, drop, in_word, head, tail;
};

SPELLCHECK_AVX2 inline masks32 classify32(const unsigned char* at,
                                                          const tables& t) {
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  // The subtraction wraps, so 0x09..0x0D become 0 to 4 and 0x08 becomes 0xFF; a byte equal to its
  // unsigned minimum with 4 is therefore in that range.
  const __m256i control = _mm256_sub_epi8(b, _mm256_set1_epi8(0x09));
  const __m256i is_space = _mm256_or_si256(
      _mm256_cmpeq_epi8(b, _mm256_set1_epi8(0x20)),
      _mm256_cmpeq_epi8(_mm256_min_epu8(control, _mm256_set1_epi8(4)), control));
  const __m256i low = _mm256_and_si256(b, _mm256_set1_epi8(0x0F));
  // The shift works on 16-bit lanes and pulls in bits of the neighbouring byte, which the mask
  // removes.
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(b, 4), _mm256_set1_epi8(0x0F));
  // 1 << high for the bytes below 0x80, where the dropped characters are;
  // 1 << (high & 7) for the word's bytes, which may be anywhere.
  const __m256i high_bit = _mm256_shuffle_epi8(
      _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32,
                       64, -128, 0, 0, 0, 0, 0, 0, 0, 0),
      high);
  // Entries 8 to 15 repeat 0 to 7 here, so 0x69 and 0xE9 both test bit 6 of table entry 9. In the
  // table above they are zero, so no byte from 0x80 up counts as dropped.
  const __m256i high_bit_any = _mm256_shuffle_epi8(
      _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                       32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128),
      high);
  return {static_cast<std::uint32_t>(_mm256_movemask_epi8(is_space)),
          holds(t.dropped, low, high_bit), holds(t.in_word, low, high_bit_any),
          holds(t.in_head, low, high_bit_any), holds(t.in_tail, low, high_bit_any)};
}

struct classify64 {
  tables t;
  SPELLCHECK_AVX2 sieve_masks operator()(const unsigned char* block,
                                                         const sieve_pattern&) const {
    const masks32 a = classify32(block, t), b = classify32(block + 32, t);
    auto join = [](std::uint32_t low, std::uint32_t high) {
      // The upper half is widened before the shift, since shifting a 32-bit value by 32 is
      // undefined.
      return low | std::uint64_t{high} << 32;
    };
    const std::uint64_t space = join(a.space, b.space), drop = join(a.drop, b.drop);
    // Foreign is what remains: neither whitespace, nor dropped, nor in the word.
    return {space, drop, ~(space | drop | join(a.in_word, b.in_word)), join(a.head, b.head),
            join(a.tail, b.tail)};
  }
};

}  // namespace

SPELLCHECK_AVX2 void sieve_avx2(const unsigned char* text,
                                                           std::size_t size,
                                                           const sieve_pattern& pattern,
                                                           sieve_sink sink, void* context) {
  const classify64 classify{{twice(pattern.dropped), twice(pattern.in_word),
                             twice(pattern.in_head), twice(pattern.in_tail)}};
  sieve_blocks(text, size, pattern, sink, context, classify, sieve_count_instruction{});
}
