// Each half of a byte picks a table entry with one table lookup, from the
// pattern's tables by halves, as AVX2's shuffles do (kernels/x86/avx2/):
// TBL gives 0 for an index past its 16 bytes, which is how a high half of
// 8 or more finds no dropped character. Whitespace is 0x20 or 0x09..0x0D.
#include "kernels/arm64/neon/vector.h"
#include "kernels/generic/sieve_loop.h"

namespace {

struct tables {
  uint8x16_t dropped, in_word, in_head, in_tail;
  uint8x16_t high_bit;      // 1 << h for h < 8, where the dropped characters are; else 0
  uint8x16_t high_bit_any;  // 1 << (h & 7), for the word's bytes, which may be anywhere
};

// The classes of 16 bytes, each lane all ones where it holds.
struct classes16 {
  uint8x16_t space, drop, in_word, head, tail;
};

SPELLCHECK_NEON inline classes16 classify16(const unsigned char* at, const tables& t) {
  const uint8x16_t b = vld1q_u8(at);
  const uint8x16_t space = vorrq_u8(vceqq_u8(b, vdupq_n_u8(0x20)),
                                    vcleq_u8(vsubq_u8(b, vdupq_n_u8(0x09)), vdupq_n_u8(4)));
  const uint8x16_t low = vandq_u8(b, vdupq_n_u8(0x0F));
  const uint8x16_t high = vshrq_n_u8(b, 4);
  const uint8x16_t high_bit = vqtbl1q_u8(t.high_bit, high);
  const uint8x16_t high_bit_any = vqtbl1q_u8(t.high_bit_any, high);
  return {space, vtstq_u8(vqtbl1q_u8(t.dropped, low), high_bit),
          vtstq_u8(vqtbl1q_u8(t.in_word, low), high_bit_any),
          vtstq_u8(vqtbl1q_u8(t.in_head, low), high_bit_any),
          vtstq_u8(vqtbl1q_u8(t.in_tail, low), high_bit_any)};
}

struct classify64 {
  tables t;
  SPELLCHECK_NEON sieve_masks operator()(const unsigned char* block, const sieve_pattern&) const {
    const classes16 a = classify16(block, t), b = classify16(block + 16, t),
                    c = classify16(block + 32, t), d = classify16(block + 48, t);
    const std::uint64_t space = neon_vector::bits64(a.space, b.space, c.space, d.space);
    const std::uint64_t drop = neon_vector::bits64(a.drop, b.drop, c.drop, d.drop);
    const std::uint64_t in_word = neon_vector::bits64(a.in_word, b.in_word, c.in_word, d.in_word);
    return {space, drop, ~(space | drop | in_word),
            neon_vector::bits64(a.head, b.head, c.head, d.head),
            neon_vector::bits64(a.tail, b.tail, c.tail, d.tail)};
  }
};

}  // namespace

SPELLCHECK_NEON void sieve_neon(const unsigned char* text, std::size_t size,
                                const sieve_pattern& pattern, sieve_sink sink, void* context) {
  static const unsigned char kHighBit[16] = {1, 2, 4, 8, 16, 32, 64, 128, 0, 0, 0, 0, 0, 0, 0, 0};
  static const unsigned char kHighBitAny[16] = {1, 2, 4, 8,  16, 32, 64, 128,
                                                1, 2, 4, 8, 16, 32, 64, 128};
  const classify64 classify{{vld1q_u8(pattern.dropped), vld1q_u8(pattern.in_word),
                             vld1q_u8(pattern.in_head), vld1q_u8(pattern.in_tail),
                             vld1q_u8(kHighBit), vld1q_u8(kHighBitAny)}};
  sieve_blocks(text, size, pattern, sink, context, classify, sieve_count_instruction{});
}
