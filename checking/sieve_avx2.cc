// Each half of a byte picks a table entry with one shuffle, from the
// pattern's `dropped` and `in_word`. Whitespace is 0x20 or 0x09..0x0D, tested as classify_avx2.cc
// does.
#include <immintrin.h>

#include "checking/sieve_loop.h"

namespace {

// Reads 32 bytes at `at`, at any alignment; bit i of each mask stands for at[i]. A table entry is
// chosen by a byte's low half and the bit within it by the high half.
__attribute__((target("avx2"))) inline void classify32(const unsigned char* at, __m256i drop_low,
                                                       __m256i word_low, std::uint32_t* space,
                                                       std::uint32_t* drop,
                                                       std::uint32_t* foreign) {
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  // The subtraction wraps, so 0x09..0x0D become 0..4 and smaller bytes become 0xF7 or more. Being
  // equal to its minimum with 4 is then an unsigned "at most 4": 0x0D gives 4 and passes, 0x0E
  // gives 5 and fails.
  const __m256i control = _mm256_sub_epi8(b, _mm256_set1_epi8(0x09));
  const __m256i is_space = _mm256_or_si256(
      _mm256_cmpeq_epi8(b, _mm256_set1_epi8(0x20)),
      _mm256_cmpeq_epi8(_mm256_min_epu8(control, _mm256_set1_epi8(4)), control));
  const __m256i low = _mm256_and_si256(b, _mm256_set1_epi8(0x0F));
  // There is no shift of single bytes, so the 16-bit shift pulls in bits of the neighbouring byte,
  // which the mask clears.
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(b, 4), _mm256_set1_epi8(0x0F));
  // 1 << high for the bytes below 0x80; 0 for the others, which are never dropped.
  const __m256i high_bit = _mm256_shuffle_epi8(
      _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32,
                       64, -128, 0, 0, 0, 0, 0, 0, 0, 0),
      high);
  // 1 << (high & 7) for every byte.
  const __m256i high_bit_any = _mm256_shuffle_epi8(
      _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                       32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128),
      high);
  const __m256i zero = _mm256_setzero_si256();
  // The comparison marks the bytes whose bit is clear; andnot with all ones turns that round.
  const __m256i is_drop = _mm256_andnot_si256(
      _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(drop_low, low), high_bit), zero),
      _mm256_set1_epi8(-1));
  // All ones where the bit is clear, so for bytes outside the word. Bytes 0x80 apart share a bit:
  // 0x61 and 0xE1 both test bit 6 of entry 1.
  const __m256i in_word =
      _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(word_low, low), high_bit_any), zero);
  // Not in the word, and neither whitespace nor dropped.
  const __m256i is_foreign = _mm256_andnot_si256(_mm256_or_si256(is_space, is_drop), in_word);
  *space = static_cast<std::uint32_t>(_mm256_movemask_epi8(is_space));
  *drop = static_cast<std::uint32_t>(_mm256_movemask_epi8(is_drop));
  *foreign = static_cast<std::uint32_t>(_mm256_movemask_epi8(is_foreign));
}

struct classify64 {
  __m256i drop_low, word_low;
  __attribute__((target("avx2"))) sieve_masks operator()(
      const unsigned char* block, const sieve_pattern&) const {
    std::uint32_t s0, s1, d0, d1, f0, f1;
    classify32(block, drop_low, word_low, &s0, &d0, &f0);
    classify32(block + 32, drop_low, word_low, &s1, &d1, &f1);
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. Byte 40 of the
    // block is bit 8 of the second half and lands in bit 40.
    return {s0 | std::uint64_t{s1} << 32, d0 | std::uint64_t{d1} << 32,
            f0 | std::uint64_t{f1} << 32};
  }
};

}  // namespace

__attribute__((target("avx2,popcnt,bmi"))) void sieve_avx2(const unsigned char* text,
                                                           std::size_t size,
                                                           const sieve_pattern& pattern,
                                                           sieve_sink sink, void* context) {
  const __m128i drop128 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern.dropped));
  const __m128i word128 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern.in_word));
  // The shuffle looks up within each 128-bit lane separately, so both lanes need the whole 16-byte
  // table.
  const __m256i drop_low = _mm256_broadcastsi128_si256(drop128);
  const __m256i word_low = _mm256_broadcastsi128_si256(word128);
  sieve_blocks(text, size, pattern, sink, context, classify64{drop_low, word_low});
}
