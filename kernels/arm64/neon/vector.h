// The NEON set's vector operations, as the loops of kernels/generic/ take
// them. NEON has no byte mask instruction: a mask of one bit per lane is
// made by weighting each lane with its bit and adding neighbours pairwise,
// which for four vectors at once (bits64) takes one AND each and four
// pairwise additions in all.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/arm64/neon/intrinsics.h"

// The lanes of a compare weighted by their bit within each half of the
// vector: lane k keeps 1 << (k % 8) where it is set.
SPELLCHECK_NEON inline uint8x16_t neon_weighted(uint8x16_t lanes) {
  return vandq_u8(lanes, vreinterpretq_u8_u64(vdupq_n_u64(0x8040201008040201u)));
}

struct neon_vector {
  using type = uint8x16_t;
  static constexpr std::size_t width = 16;
  SPELLCHECK_NEON static type splat(unsigned char b) { return vdupq_n_u8(b); }
  SPELLCHECK_NEON static type load(const unsigned char* p) { return vld1q_u8(p); }
  // One load for both: an aligned one only saves the split across cache lines.
  SPELLCHECK_NEON static type load_aligned(const unsigned char* p) { return vld1q_u8(p); }
  SPELLCHECK_NEON static type equal(type a, type b) { return vceqq_u8(a, b); }
  SPELLCHECK_NEON static type both(type a, type b) { return vandq_u8(a, b); }
  SPELLCHECK_NEON static type either(type a, type b) { return vorrq_u8(a, b); }
  // Four bits a lane, narrowed into one 64-bit word: nonzero where any lane is.
  SPELLCHECK_NEON static bool none(type a) {
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(a), 4)), 0) == 0;
  }
  SPELLCHECK_NEON static std::uint32_t bits(type a) {
    uint8x16_t t = neon_weighted(a);
    t = vpaddq_u8(t, t);
    t = vpaddq_u8(t, t);
    t = vpaddq_u8(t, t);
    return vgetq_lane_u16(vreinterpretq_u16_u8(t), 0);
  }
  // bits(a) | bits(b) << 16 | bits(c) << 32 | bits(d) << 48.
  SPELLCHECK_NEON static std::uint64_t bits64(type a, type b, type c, type d) {
    const uint8x16_t ab = vpaddq_u8(neon_weighted(a), neon_weighted(b));
    const uint8x16_t cd = vpaddq_u8(neon_weighted(c), neon_weighted(d));
    const uint8x16_t abcd = vpaddq_u8(ab, cd);
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(abcd, abcd)), 0);
  }
  SPELLCHECK_NEON static type minus(type a, type b) { return vsubq_u8(a, b); }
  SPELLCHECK_NEON static type low(type a, type b) { return vminq_u8(a, b); }
};
