// The SSE2 kernel: the AVX2 kernel's method (see scan_avx2.cc) with 16
// candidate positions per vector, four vectors a round, the third probe
// compared over a two-probe round that matches, and tokens of up to 16 bytes
// confirmed with one load and one compare.
#include <emmintrin.h>

#include "kernels/scan.h"
#include "kernels/generic/scan_candidates.h"
#include "kernels/x86/sse2/target.h"

namespace {

// Where probe k matches, at candidate positions i and on.
SPELLCHECK_SSE2 inline __m128i probe_mask(const unsigned char* const t[3], int k,
                                                          std::size_t i, const __m128i probe[3]) {
  return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t[k] + i)), probe[k]);
}

// A set byte in the result means every probe compared here matched at that candidate. With two
// probes the third is left to scan, which compares it only in rounds where the first two leave
// something.
template <int probes>
SPELLCHECK_SSE2 inline __m128i window_mask(const unsigned char* const t[3],
                                                           std::size_t i,
                                                           const __m128i probe[3]) {
  __m128i m = _mm_and_si128(probe_mask(t, 0, i, probe), probe_mask(t, 1, i, probe));
  if (probes == 3) m = _mm_and_si128(m, probe_mask(t, 2, i, probe));
  return m;
}

SPELLCHECK_SSE2 inline std::uint32_t bits_of(__m128i mask) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(mask));
}

struct token_view {
  const unsigned char* text;
  std::size_t text_size;
  const unsigned char* token;
  std::size_t size;
  __m128i bytes;      // the token, zero-padded, when size <= 16
  std::uint32_t all;  // the compare bits a whole match sets
  bool cover;         // the probes are the whole token
};

SPELLCHECK_SSE2 inline bool matches_at(const token_view& v, std::size_t at) {
  // The 16-byte load must end inside the text, so a short token near the end of the text falls
  // through to memcmp, which reads just v.size bytes.
  if (v.size <= 16 && at + 16 <= v.text_size) {
    __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.text + at));
    return (bits_of(_mm_cmpeq_epi8(here, v.bytes)) & v.all) == v.all;
  }
  // Long candidates by memcmp, as in the AVX2 kernel.
  return std::memcmp(v.text + at, v.token, v.size) == 0;
}

// Bit k of `bits` stands for the candidate at base + k. When the probes cover the token, a
// surviving bit is already a whole match and no bytes are compared again.
SPELLCHECK_SSE2 inline bool confirm(const token_view& v, std::uint64_t bits,
                                                    std::size_t base) {
  if (v.cover) return bits != 0;
  for (; bits != 0; bits &= bits - 1)
    if (matches_at(v, base + static_cast<std::size_t>(__builtin_ctzll(bits)))) return true;
  return false;
}

template <int probes>
SPELLCHECK_SSE2 bool scan(const token_view& v, std::size_t candidates,
                                          const scan_probes& p) {
  const __m128i probe[3] = {_mm_set1_epi8(static_cast<char>(p.byte[0])),
                            _mm_set1_epi8(static_cast<char>(p.byte[1])),
                            _mm_set1_epi8(static_cast<char>(p.byte[2]))};
  // Each pointer is advanced by its probe's offset, so one index i means the same candidate start
  // in all three.
  const unsigned char* const t[3] = {v.text + p.offset[0], v.text + p.offset[1],
                                     v.text + p.offset[2]};
  std::size_t i = 0;
  for (; i + 64 <= candidates; i += 64) {
    __m128i m0 = window_mask<probes>(t, i, probe);
    __m128i m1 = window_mask<probes>(t, i + 16, probe);
    __m128i m2 = window_mask<probes>(t, i + 32, probe);
    __m128i m3 = window_mask<probes>(t, i + 48, probe);
    // The four masks are merged so that a round without a match costs one movemask and one branch.
    if (bits_of(_mm_or_si128(_mm_or_si128(m0, m1), _mm_or_si128(m2, m3))) == 0) continue;
    if (probes == 2 && !v.cover) {
      m0 = _mm_and_si128(m0, probe_mask(t, 2, i, probe));
      m1 = _mm_and_si128(m1, probe_mask(t, 2, i + 16, probe));
      m2 = _mm_and_si128(m2, probe_mask(t, 2, i + 32, probe));
      m3 = _mm_and_si128(m3, probe_mask(t, 2, i + 48, probe));
      if (bits_of(_mm_or_si128(_mm_or_si128(m0, m1), _mm_or_si128(m2, m3))) == 0) continue;
    }
    // Each mask has 16 bits, so a pair fits in 32; the upper pair is widened before its shift, as
    // shifting a 32-bit value by 32 is undefined.
    std::uint64_t bits = bits_of(m0) | bits_of(m1) << 16 |
                         std::uint64_t{bits_of(m2) | bits_of(m3) << 16} << 32;
    if (confirm(v, bits, i)) return true;
  }
  for (; i + 16 <= candidates; i += 16)
    if (confirm(v, bits_of(window_mask<probes>(t, i, probe)), i)) return true;
  if (i == candidates) return false;
  // The remainder is read as one full vector that ends at the last candidate and overlaps those
  // already tested. With 70 candidates, i stops at 64 and last is 54.
  const std::size_t last = candidates - 16;
  std::uint32_t bits = bits_of(window_mask<probes>(t, last, probe));
  // Clears the candidates below i, already tested: for 70 candidates the low 10 bits go, and bits
  // 10 to 15 stand for 64 to 69.
  bits &= ~std::uint32_t{0} << (i - last);
  return confirm(v, bits, last);
}

}  // namespace

SPELLCHECK_SSE2 bool scan_sse2(const unsigned char* text, std::size_t text_size,
                                               const unsigned char* token,
                                               std::size_t token_size, const scan_probes& p) {
  // The token must be no longer than the text, or this unsigned subtraction wraps.
  const std::size_t candidates = text_size - token_size + 1;
  // scan needs at least 16 candidates, since its last vector starts at candidates - 16.
  if (candidates < 16) return scan_positions(text, 0, candidates, token, token_size, p);

  token_view v;
  v.text = text;
  v.text_size = text_size;
  v.token = token;
  v.size = token_size;
  v.cover = p.cover_token;
  alignas(16) unsigned char padded[16] = {};
  if (token_size <= 16) std::memcpy(padded, token, token_size);
  v.bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(padded));
  // A 5-byte token gives 0x1F, so the compare ignores the padding.
  v.all = token_size >= 16 ? 0xFFFFu : (std::uint32_t{1} << token_size) - 1;
  return p.count == 2 ? scan<2>(v, candidates, p) : scan<3>(v, candidates, p);
}
