// The AVX2 kernel: 32 candidate positions per vector, two vectors a round.
//
// For candidate positions i .. i+31 it loads the 32 text bytes that each
// probe would sit on (text + offset + i), compares them with the probe byte,
// and ANDs the masks: a set bit is a position where every probe matches.
// Because the probes are the token's rarest bytes, set bits are rare and the
// loop runs at the speed of its loads, which is why it compares only two
// probes when those two are rare enough (see choose_probes).
//
// The search for the next window with a set bit is a function of its own
// with no call inside: a call in the loop would make the compiler keep the
// probe vectors and pointers on the stack and reload them every round.
//
// The last positions are covered by one more vector that ends exactly at the
// last candidate, overlapping positions already seen, whose bits are cleared;
// texts with fewer than 32 candidates are scanned one position at a time. No
// load reaches past the text.
#include <immintrin.h>

#include "dictionary/scan.h"
#include "dictionary/scan_candidates.h"

namespace {

template <int probes>
__attribute__((target("avx2"))) inline std::uint32_t probe_bits(const unsigned char* at,
                                                                const __m256i probe[3],
                                                                const scan_probes& p,
                                                                __m256i* mask_out) {
  __m256i m = _mm256_and_si256(
      _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + p.offset[0])),
                        probe[0]),
      _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + p.offset[1])),
                        probe[1]));
  if (probes == 3)
    m = _mm256_and_si256(
        m, _mm256_cmpeq_epi8(
               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + p.offset[2])), probe[2]));
  *mask_out = m;
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(m));
}

// The first 64-position window at or after `i` (with i + 64 <= end) in which
// every probe matches somewhere; `end` rounded down if there is none.
template <int probes>
__attribute__((target("avx2"), noinline)) std::size_t next_window(const unsigned char* text,
                                                                  std::size_t i, std::size_t end,
                                                                  const scan_probes& p,
                                                                  std::uint64_t* bits) {
  const __m256i probe[3] = {_mm256_set1_epi8(static_cast<char>(p.byte[0])),
                            _mm256_set1_epi8(static_cast<char>(p.byte[1])),
                            _mm256_set1_epi8(static_cast<char>(p.byte[2]))};
  const unsigned char* const t0 = text + p.offset[0];
  const unsigned char* const t1 = text + p.offset[1];
  const unsigned char* const t2 = text + p.offset[2];
  for (; i + 64 <= end; i += 64) {
    __m256i low = _mm256_and_si256(
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t0 + i)), probe[0]),
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t1 + i)), probe[1]));
    __m256i high = _mm256_and_si256(
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t0 + i + 32)),
                          probe[0]),
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t1 + i + 32)),
                          probe[1]));
    if (probes == 3) {
      low = _mm256_and_si256(
          low,
          _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t2 + i)), probe[2]));
      high = _mm256_and_si256(
          high, _mm256_cmpeq_epi8(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t2 + i + 32)), probe[2]));
    }
    __m256i any = _mm256_or_si256(low, high);
    if (!_mm256_testz_si256(any, any)) {
      *bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
              std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
      return i;
    }
  }
  return i;
}

template <int probes>
__attribute__((target("avx2"))) bool scan(const unsigned char* text, std::size_t candidates,
                                          const unsigned char* token, std::size_t token_size,
                                          const scan_probes& p) {
  std::size_t i = 0;
  for (;;) {
    std::uint64_t bits = 0;
    i = next_window<probes>(text, i, candidates, p, &bits);
    if (i + 64 > candidates) break;
    if (confirm_candidates(bits, i, text, token, token_size, p.cover_token)) return true;
    i += 64;
  }
  const __m256i probe[3] = {_mm256_set1_epi8(static_cast<char>(p.byte[0])),
                            _mm256_set1_epi8(static_cast<char>(p.byte[1])),
                            _mm256_set1_epi8(static_cast<char>(p.byte[2]))};
  __m256i unused;
  if (i + 32 <= candidates) {
    std::uint32_t bits = probe_bits<probes>(text + i, probe, p, &unused);
    if (confirm_candidates(bits, i, text, token, token_size, p.cover_token)) return true;
    i += 32;
  }
  if (i == candidates) return false;
  const std::size_t last = candidates - 32;
  std::uint32_t bits = probe_bits<probes>(text + last, probe, p, &unused);
  bits &= ~std::uint32_t{0} << (i - last);
  return confirm_candidates(bits, last, text, token, token_size, p.cover_token);
}

}  // namespace

__attribute__((target("avx2"))) bool scan_avx2(const unsigned char* text, std::size_t text_size,
                                               const unsigned char* token,
                                               std::size_t token_size, const scan_probes& p) {
  const std::size_t candidates = text_size - token_size + 1;
  if (candidates < 32) return scan_positions(text, 0, candidates, token, token_size, p);
  return p.count == 2 ? scan<2>(text, candidates, token, token_size, p)
                      : scan<3>(text, candidates, token, token_size, p);
}
