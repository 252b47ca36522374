// The AVX2 kernel: 32 candidate positions per vector, two vectors a round.
//
// For candidate positions i .. i+31 it loads the 32 text bytes that each
// probe would sit on (text + offset + i), compares them with the probe byte,
// and ANDs the three masks: a set bit is a position where all three probes
// match. Because the probes are the token's rarest bytes, set bits are rare
// and the loop runs at the speed of its loads. The last positions are covered
// by one more vector that ends exactly at the last candidate, overlapping the
// positions already seen, whose bits are cleared; texts with fewer than 32
// candidates are scanned one position at a time. No load reaches past the text.
#include <immintrin.h>

#include "dictionary/scan.h"
#include "dictionary/scan_candidates.h"

namespace {

__attribute__((target("avx2"))) inline __m256i probe_mask(const unsigned char* at,
                                                          const __m256i probe[3],
                                                          const scan_probes& p) {
  __m256i a = _mm256_cmpeq_epi8(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + p.offset[0])), probe[0]);
  __m256i b = _mm256_cmpeq_epi8(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + p.offset[1])), probe[1]);
  __m256i c = _mm256_cmpeq_epi8(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + p.offset[2])), probe[2]);
  return _mm256_and_si256(_mm256_and_si256(a, b), c);
}

}  // namespace

__attribute__((target("avx2"))) bool scan_avx2(const unsigned char* text, std::size_t text_size,
                                               const unsigned char* token,
                                               std::size_t token_size, const scan_probes& p) {
  const std::size_t candidates = text_size - token_size + 1;
  if (candidates < 32) return scan_positions(text, 0, candidates, token, token_size, p);

  const __m256i probe[3] = {_mm256_set1_epi8(static_cast<char>(p.byte[0])),
                            _mm256_set1_epi8(static_cast<char>(p.byte[1])),
                            _mm256_set1_epi8(static_cast<char>(p.byte[2]))};
  std::size_t i = 0;
  for (; i + 64 <= candidates; i += 64) {
    __m256i low = probe_mask(text + i, probe, p);
    __m256i high = probe_mask(text + i + 32, probe, p);
    __m256i any = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(any, any)) continue;
    auto low_bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(low));
    auto high_bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(high));
    if (confirm_candidates(low_bits, i, text, token, token_size, p.cover_token) ||
        confirm_candidates(high_bits, i + 32, text, token, token_size, p.cover_token))
      return true;
  }
  for (; i + 32 <= candidates; i += 32) {
    auto bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(probe_mask(text + i, probe, p)));
    if (confirm_candidates(bits, i, text, token, token_size, p.cover_token)) return true;
  }
  if (i == candidates) return false;
  const std::size_t last = candidates - 32;
  auto bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(probe_mask(text + last, probe, p)));
  bits &= ~std::uint32_t{0} << (i - last);
  return confirm_candidates(bits, last, text, token, token_size, p.cover_token);
}
