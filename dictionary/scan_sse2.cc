// The SSE2 kernel: the AVX2 kernel's method (see scan_avx2.cc) with 16
// candidate positions per vector, four vectors a round.
#include <emmintrin.h>

#include "dictionary/scan.h"
#include "dictionary/scan_candidates.h"

namespace {

// Byte k of the result is 0xFF where every compared probe matches for candidate at + k, and 0
// elsewhere. Each load starts at the probe's own offset, so all the masks line up on the token's
// start, not on the probe's place.
template <int probes>
__attribute__((target("sse2"))) inline __m128i probe_mask(const unsigned char* at,
                                                          const __m128i probe[3],
                                                          const scan_probes& p) {
  __m128i m = _mm_and_si128(
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + p.offset[0])),
                     probe[0]),
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + p.offset[1])),
                     probe[1]));
  if (probes == 3)
    m = _mm_and_si128(
        m, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + p.offset[2])),
                          probe[2]));
  return m;
}

// One bit per byte of the mask, in bits 0 to 15; the upper 16 are zero, so two results can be
// joined by a shift.
__attribute__((target("sse2"))) inline std::uint32_t bits_of(__m128i mask) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(mask));
}

// Needs candidates >= 16, or the final vector would start before the text.
template <int probes>
__attribute__((target("sse2"))) bool scan(const unsigned char* text, std::size_t candidates,
                                          const unsigned char* token, std::size_t token_size,
                                          const scan_probes& p) {
  const __m128i probe[3] = {_mm_set1_epi8(static_cast<char>(p.byte[0])),
                            _mm_set1_epi8(static_cast<char>(p.byte[1])),
                            _mm_set1_epi8(static_cast<char>(p.byte[2]))};
  std::size_t i = 0;
  for (; i + 64 <= candidates; i += 64) {
    __m128i m0 = probe_mask<probes>(text + i, probe, p);
    __m128i m1 = probe_mask<probes>(text + i + 16, probe, p);
    __m128i m2 = probe_mask<probes>(text + i + 32, probe, p);
    __m128i m3 = probe_mask<probes>(text + i + 48, probe, p);
    // Most rounds end here after a single movemask; the four masks are extracted separately only
    // when some position matched.
    if (bits_of(_mm_or_si128(_mm_or_si128(m0, m1), _mm_or_si128(m2, m3))) == 0) continue;
    std::uint32_t low = bits_of(m0) | bits_of(m1) << 16;
    std::uint32_t high = bits_of(m2) | bits_of(m3) << 16;
    if (confirm_candidates(low, i, text, token, token_size, p.cover_token) ||
        confirm_candidates(high, i + 32, text, token, token_size, p.cover_token))
      return true;
  }
  for (; i + 16 <= candidates; i += 16) {
    if (confirm_candidates(bits_of(probe_mask<probes>(text + i, probe, p)), i, text, token,
                           token_size, p.cover_token))
      return true;
  }
  // Here fewer than 16 candidates are left; none means that the vectors ended exactly at the last
  // one.
  if (i == candidates) return false;
  const std::size_t last = candidates - 16;
  std::uint32_t bits = bits_of(probe_mask<probes>(text + last, probe, p));
  // Clears the positions below i, which were already checked. With 70 candidates, i is 64 and last
  // is 54, so bits 0 to 9 go and 64 to 69 remain.
  bits &= ~std::uint32_t{0} << (i - last);
  return confirm_candidates(bits, last, text, token, token_size, p.cover_token);
}

}  // namespace

__attribute__((target("sse2"))) bool scan_sse2(const unsigned char* text, std::size_t text_size,
                                               const unsigned char* token,
                                               std::size_t token_size, const scan_probes& p) {
  // The number of places where the token can start: 16 for 20 bytes of text and a token of 5. A
  // token longer than the text would wrap round, so callers must rule that out.
  const std::size_t candidates = text_size - token_size + 1;
  if (candidates < 16) return scan_positions(text, 0, candidates, token, token_size, p);
  // The probe count becomes a template argument, so the loop does not test it each round.
  return p.count == 2 ? scan<2>(text, candidates, token, token_size, p)
                      : scan<3>(text, candidates, token, token_size, p);
}
