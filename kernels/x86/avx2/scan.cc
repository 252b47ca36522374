// The AVX2 kernel: 32 candidate positions per vector, four vectors a round.
//
// For candidate positions i .. i+31 it loads the 32 text bytes that each
// probe would sit on (text + offset + i), compares them with the probe byte,
// and ANDs the masks: a set bit is a position where every probe matches.
// Because the probes are the token's rarest bytes, set bits are rare and the
// loop runs at the speed of its loads and compares, which is why it compares
// only two probes when those two are rare enough (see choose_probes).
//
// When two probes match somewhere in a round, the third is compared over the
// same round before any candidate is looked at: most such matches are chance
// pairs of rare letters, and a round cleared in registers costs less than
// the confirmation, which branches per candidate and mispredicts.
//
// A candidate is confirmed in registers: a token of up to 32 bytes is
// compared with one load and one compare against a copy of the token, so the
// loop makes no call and keeps its vectors in registers throughout. Longer
// tokens, and candidates too near the end for a 32-byte load, are compared
// by memcmp.
//
// The first probe's loads are aligned to 32 bytes: the positions before its
// first aligned load come from one unaligned vector whose later bits are
// cleared (measured 7 % faster end to end on Zen 3).
//
// The last positions are covered by one more vector that ends exactly at the
// last candidate, overlapping positions already seen, whose bits are cleared;
// texts with fewer than 32 candidates are scanned one position at a time. No
// load reaches past the text.
#include <immintrin.h>

#include "kernels/scan.h"
#include "kernels/generic/scan_candidates.h"
#include "kernels/x86/avx2/target.h"

namespace {

// Where probe k matches, at candidate positions i and on.
SPELLCHECK_AVX2 inline __m256i probe_mask(const unsigned char* const t[3], int k,
                                                          std::size_t i, const __m256i probe[3]) {
  return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t[k] + i)),
                           probe[k]);
}

// The same for the first probe where t[0] + i is 32-byte aligned.
SPELLCHECK_AVX2 inline __m256i aligned_probe_mask(const unsigned char* const t[3],
                                                                  std::size_t i,
                                                                  const __m256i probe[3]) {
  return _mm256_cmpeq_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(t[0] + i)),
                           probe[0]);
}

template <int probes, bool aligned = false>
SPELLCHECK_AVX2 inline __m256i window_mask(const unsigned char* const t[3],
                                                           std::size_t i,
                                                           const __m256i probe[3]) {
  const __m256i first = aligned ? aligned_probe_mask(t, i, probe) : probe_mask(t, 0, i, probe);
  __m256i m = _mm256_and_si256(first, probe_mask(t, 1, i, probe));
  if (probes == 3) m = _mm256_and_si256(m, probe_mask(t, 2, i, probe));
  return m;
}

struct token_view {
  const unsigned char* text;
  std::size_t text_size;
  const unsigned char* token;
  std::size_t size;
  __m256i bytes;          // the token, zero-padded, when size <= 32
  std::uint32_t all;      // the compare bits a whole match sets
  bool cover;             // the probes are the whole token
};

SPELLCHECK_AVX2 inline bool matches_at(const token_view& v, std::size_t at) {
  if (v.size <= 32 && at + 32 <= v.text_size) {
    __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v.text + at));
    auto equal = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(here, v.bytes)));
    return (equal & v.all) == v.all;
  }
  // A long candidate, or one too near the end for a vector: memcmp, which
  // compares many bytes a step, so that a list and a token built to match
  // at every other position for half a megabyte cost no more than in the
  // portable kernel.
  return std::memcmp(v.text + at, v.token, v.size) == 0;
}

SPELLCHECK_AVX2 inline bool confirm(const token_view& v, std::uint64_t bits,
                                                    std::size_t base) {
  if (v.cover) return bits != 0;
  for (; bits != 0; bits &= bits - 1)
    if (matches_at(v, base + static_cast<std::size_t>(__builtin_ctzll(bits)))) return true;
  return false;
}

SPELLCHECK_AVX2 inline std::uint64_t bits_of(__m256i low, __m256i high) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
         std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

template <int probes>
SPELLCHECK_AVX2 bool scan(const token_view& v, std::size_t candidates,
                                          const scan_probes& p) {
  const __m256i probe[3] = {_mm256_set1_epi8(static_cast<char>(p.byte[0])),
                            _mm256_set1_epi8(static_cast<char>(p.byte[1])),
                            _mm256_set1_epi8(static_cast<char>(p.byte[2]))};
  const unsigned char* const t[3] = {v.text + p.offset[0], v.text + p.offset[1],
                                     v.text + p.offset[2]};
  // The first positions, up to where the first probe's loads are aligned,
  // from one unaligned vector; the rest of the loop loads that probe aligned.
  std::size_t i = (32 - reinterpret_cast<std::uintptr_t>(t[0]) % 32) % 32;
  if (i != 0) {
    auto head = static_cast<std::uint32_t>(_mm256_movemask_epi8(window_mask<probes>(t, 0, probe)));
    head &= (std::uint32_t{1} << i) - 1;
    if (confirm(v, head, 0)) return true;
  }
  for (; i + 128 <= candidates; i += 128) {
    __m256i m0 = window_mask<probes, true>(t, i, probe);
    __m256i m1 = window_mask<probes, true>(t, i + 32, probe);
    __m256i m2 = window_mask<probes, true>(t, i + 64, probe);
    __m256i m3 = window_mask<probes, true>(t, i + 96, probe);
    __m256i any = _mm256_or_si256(_mm256_or_si256(m0, m1), _mm256_or_si256(m2, m3));
    if (_mm256_testz_si256(any, any)) continue;
    if (probes == 2 && !v.cover) {
      m0 = _mm256_and_si256(m0, probe_mask(t, 2, i, probe));
      m1 = _mm256_and_si256(m1, probe_mask(t, 2, i + 32, probe));
      m2 = _mm256_and_si256(m2, probe_mask(t, 2, i + 64, probe));
      m3 = _mm256_and_si256(m3, probe_mask(t, 2, i + 96, probe));
      any = _mm256_or_si256(_mm256_or_si256(m0, m1), _mm256_or_si256(m2, m3));
      if (_mm256_testz_si256(any, any)) continue;
    }
    if (confirm(v, bits_of(m0, m1), i) || confirm(v, bits_of(m2, m3), i + 64)) return true;
  }
  for (; i + 32 <= candidates; i += 32) {
    if (confirm(v, static_cast<std::uint32_t>(_mm256_movemask_epi8(window_mask<probes>(t, i, probe))), i))
      return true;
  }
  if (i == candidates) return false;
  const std::size_t last = candidates - 32;
  auto bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(window_mask<probes>(t, last, probe)));
  bits &= ~std::uint32_t{0} << (i - last);
  return confirm(v, bits, last);
}

}  // namespace

SPELLCHECK_AVX2 bool scan_avx2(const unsigned char* text, std::size_t text_size,
                                               const unsigned char* token,
                                               std::size_t token_size, const scan_probes& p) {
  const std::size_t candidates = text_size - token_size + 1;
  if (candidates < 32) return scan_positions(text, 0, candidates, token, token_size, p);

  token_view v;
  v.text = text;
  v.text_size = text_size;
  v.token = token;
  v.size = token_size;
  v.cover = p.cover_token;
  alignas(32) unsigned char padded[32] = {};
  if (token_size <= 32) std::memcpy(padded, token, token_size);
  v.bytes = _mm256_load_si256(reinterpret_cast<const __m256i*>(padded));
  v.all = token_size >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << token_size) - 1;
  return p.count == 2 ? scan<2>(v, candidates, p) : scan<3>(v, candidates, p);
}
