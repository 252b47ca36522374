// The AVX-512 kernel: 64 candidate positions per vector, four vectors a
// round of 256.
//
// For candidate positions i .. i+63 it loads the 64 text bytes that each
// probe would sit on (text + offset + i) and XORs them with the probe byte,
// which leaves a zero byte exactly where that probe matches. One three-input
// logic instruction ORs the first probe's result with the second's XOR, so a
// byte is zero where both match; a third probe ORs in the same way. The
// round's four vectors fold into one with unsigned minima, whose zero bytes
// are the round's, and one test into a mask register decides whether the
// round holds a candidate at all. All of it stays in vector registers: mask
// registers take one instruction a round.
//
// Where a round holds a pair, the third probe is ORed into the four vectors
// still in registers before any candidate is looked at (as in the AVX2
// kernel: most such pairs are chance pairs of rare letters). What is left
// goes to one call, out of the loop, with the round's four masks by value;
// it confirms each candidate with a masked load of the token's length
// against a copy of the token, or, for tokens longer than a vector, memcmp.
//
// Rounds are 256 positions, twice AVX2's, so chance pairs stop a round
// twice as often for the same pair of probes. The kernel therefore takes a
// third probe already for pairs four times rarer than choose_probes() does.
//
// The first probe's loads are aligned to 64 bytes. The positions before its
// first aligned vector, and the last ones after the rounds, are covered by
// vectors loaded under a mask of the valid positions, which reads no byte
// outside the text (the masked-off bytes are neither read nor can fault), so
// a text of any length takes the same code and no position is seen twice.
#include <cstdint>
#include <cstring>

#include "kernels/x86/avx512/intrinsics.h"
#include "kernels/scan.h"

namespace {

// Pairs of the first two probes more frequent than this (see
// scan_probes::pair_frequency) take a third probe in every round.
constexpr unsigned long kTwoProbeLimit = 62500;

// a | (b ^ c), as the truth table vpternlogd takes: a = 0xF0, b = 0xCC,
// c = 0xAA.
constexpr int kOrXor = 0xF6;

struct token_view {
  const unsigned char* text;
  const unsigned char* token;
  std::size_t size;
  __m512i bytes;   // the token, zero beyond its end, when size <= 64
  std::uint64_t head;  // the first `size` lanes, when size <= 64
};

SPELLCHECK_AVX512 inline bool matches_at(const token_view& v, std::size_t at) {
  if (v.size <= 64) {
    const __m512i here = _mm512_maskz_loadu_epi8(v.head, v.text + at);
    return _mm512_cmpeq_epi8_mask(here, v.bytes) == ~std::uint64_t{0};
  }
  // A long candidate: memcmp compares many bytes a step, so a list and a
  // token built to match at every other position for half a megabyte cost
  // no more than in the portable kernel.
  return std::memcmp(v.text + at, v.token, v.size) == 0;
}

// The candidates of up to four vectors of positions base, base + 64, ...,
// one bit each. Out of line, so that the loop keeps its registers and its
// code small; the masks come by value, in registers, not through memory.
SPELLCHECK_AVX512 __attribute__((noinline)) bool confirm(const token_view& v, std::size_t base,
                                                         std::uint64_t m0, std::uint64_t m1,
                                                         std::uint64_t m2, std::uint64_t m3) {
  const std::uint64_t masks[4] = {m0, m1, m2, m3};
  for (int k = 0; k < 4; ++k, base += 64)
    for (std::uint64_t bits = masks[k]; bits != 0; bits &= bits - 1)
      if (matches_at(v, base + static_cast<std::size_t>(__builtin_ctzll(bits)))) return true;
  return false;
}

// Zero bytes where the first two probes match at positions i .. i+63, the
// first probe's load aligned.
SPELLCHECK_AVX512 inline __m512i pair_at(const unsigned char* const t[3], std::size_t i,
                                         const __m512i probe[3]) {
  const __m512i first =
      _mm512_xor_si512(_mm512_load_si512(reinterpret_cast<const void*>(t[0] + i)), probe[0]);
  return _mm512_ternarylogic_epi32(first, _mm512_loadu_si512(t[1] + i), probe[1], kOrXor);
}

// The third probe ORed into `pair`.
SPELLCHECK_AVX512 inline __m512i with_third(__m512i pair, const unsigned char* const t[3],
                                            std::size_t i, const __m512i probe[3]) {
  return _mm512_ternarylogic_epi32(pair, _mm512_loadu_si512(t[2] + i), probe[2], kOrXor);
}

SPELLCHECK_AVX512 inline std::uint64_t zero_bytes(__m512i x) {
  return _mm512_testn_epi8_mask(x, x);
}

// Whether x has a zero byte, tested in the mask register itself (kortest):
// 32-bit x86 has no 64-bit general register to move the mask to.
SPELLCHECK_AVX512 inline bool any_zero_byte(__m512i x) {
  const std::uint64_t zero = _mm512_testn_epi8_mask(x, x);
  return _kortestz_mask64_u8(zero, zero) == 0;
}

// The lanes of one vector at `from` bytes past the three probes' starts
// (a negative `from` before the first aligned vector), loaded only where
// `lanes` is set: the positions where all three probes match.
SPELLCHECK_AVX512 inline std::uint64_t masked_hits(const unsigned char* const t[3],
                                                   std::ptrdiff_t from, std::uint64_t lanes,
                                                   const __m512i probe[3]) {
  __m512i z = _mm512_setzero_si512();
  for (int k = 0; k < 3; ++k) {
    // Through an integer: t[k] + from may lie before the text, where only
    // masked-off lanes point.
    const auto* at = reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(t[k]) +
                                                   static_cast<std::uintptr_t>(from));
    z = _mm512_ternarylogic_epi32(z, _mm512_maskz_loadu_epi8(lanes, at), probe[k], kOrXor);
  }
  return zero_bytes(z) & lanes;
}

// The lanes [0, n) for n < 64, all of them from 64 on.
inline std::uint64_t first_lanes(std::size_t n) {
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

template <int probes>
SPELLCHECK_AVX512 bool scan(const token_view& v, std::size_t candidates, const scan_probes& p,
                            bool cover) {
  const __m512i probe[3] = {_mm512_set1_epi8(static_cast<char>(p.byte[0])),
                            _mm512_set1_epi8(static_cast<char>(p.byte[1])),
                            _mm512_set1_epi8(static_cast<char>(p.byte[2]))};
  const unsigned char* const t[3] = {v.text + p.offset[0], v.text + p.offset[1],
                                     v.text + p.offset[2]};
  // The positions before the first probe's first aligned vector: the lanes
  // of the aligned vector below it from `skew` on. Lane j is position
  // j - skew, which wraps around as a size_t and back again in confirm.
  std::size_t i = 0;
  const std::size_t skew = reinterpret_cast<std::uintptr_t>(t[0]) % 64;
  if (skew != 0) {
    const std::uint64_t lanes = first_lanes(skew + candidates) & ~first_lanes(skew);
    const std::uint64_t hits =
        masked_hits(t, -static_cast<std::ptrdiff_t>(skew), lanes, probe);
    if (hits != 0 && confirm(v, std::size_t{0} - skew, hits, 0, 0, 0)) return true;
    i = 64 - skew;
  }
  for (; i + 256 <= candidates; i += 256) {
    __m512i z0 = pair_at(t, i, probe);
    __m512i z1 = pair_at(t, i + 64, probe);
    __m512i z2 = pair_at(t, i + 128, probe);
    __m512i z3 = pair_at(t, i + 192, probe);
    if (probes == 3) {
      z0 = with_third(z0, t, i, probe);
      z1 = with_third(z1, t, i + 64, probe);
      z2 = with_third(z2, t, i + 128, probe);
      z3 = with_third(z3, t, i + 192, probe);
    }
    __m512i low = _mm512_min_epu8(_mm512_min_epu8(z0, z1), _mm512_min_epu8(z2, z3));
    if (!any_zero_byte(low)) continue;
    if (cover) return true;
    if (probes == 2) {
      z0 = with_third(z0, t, i, probe);
      z1 = with_third(z1, t, i + 64, probe);
      z2 = with_third(z2, t, i + 128, probe);
      z3 = with_third(z3, t, i + 192, probe);
      low = _mm512_min_epu8(_mm512_min_epu8(z0, z1), _mm512_min_epu8(z2, z3));
      if (!any_zero_byte(low)) continue;
    }
    if (confirm(v, i, zero_bytes(z0), zero_bytes(z1), zero_bytes(z2), zero_bytes(z3)))
      return true;
  }
  // The last positions, a vector at a time, each under a mask of the
  // positions left.
  for (; i < candidates; i += 64) {
    const std::uint64_t hits =
        masked_hits(t, static_cast<std::ptrdiff_t>(i), first_lanes(candidates - i), probe);
    if (hits != 0 && confirm(v, i, hits, 0, 0, 0)) return true;
  }
  return false;
}

}  // namespace

SPELLCHECK_AVX512 bool scan_avx512(const unsigned char* text, std::size_t text_size,
                                   const unsigned char* token, std::size_t token_size,
                                   const scan_probes& p) {
  token_view v;
  v.text = text;
  v.token = token;
  v.size = token_size;
  v.head = first_lanes(token_size);
  v.bytes = token_size <= 64 ? _mm512_maskz_loadu_epi8(v.head, token) : _mm512_setzero_si512();
  const std::size_t candidates = text_size - token_size + 1;
  // Tokens of up to two bytes keep two probes, which are then the whole
  // token; the others take a third by this kernel's own limit. Three
  // probes at distinct offsets are the whole of a three-byte token.
  if (token_size <= 2 || p.pair_frequency < kTwoProbeLimit)
    return scan<2>(v, candidates, p, token_size <= 2);
  return scan<3>(v, candidates, p, token_size == 3);
}
