// Without a byte shuffle, each class is a few ranges and bytes compared
// 16 at a time: the dropped characters five tests, and the misspelt word's
// bytes compared one by one with each byte lowered.
#include <emmintrin.h>

#include "kernels/bytes.h"
#include "kernels/generic/sieve_loop.h"
#include "kernels/x86/sse2/target.h"

namespace {

// Bytes in [low, low + span], in 8-bit wrapping arithmetic.
SPELLCHECK_SSE2 inline __m128i in_range(__m128i b, char low, char span) {
  const __m128i d = _mm_sub_epi8(b, _mm_set1_epi8(low));
  return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(span)), d);
}

// The dropped characters in five tests, not eight ranges: ! to / are one
// range, the bit 0x20 set folds @ [ ] ^ onto ` { } ~, and the bit 0x02 set
// folds = onto ?.
constexpr bool dropped_by_tests(int b) {
  const int up = b | 0x20;
  return (b >= 0x21 && b <= 0x2F) || up == '`' || up == '{' || up == '}' || up == '~' ||
         (b | 0x02) == '?';
}

constexpr bool tests_are_the_dropped_characters() {
  for (int b = 0; b < 256; ++b)
    if (dropped_by_tests(b) != (kByteTable.kind[b] == kDrop)) return false;
  return true;
}
static_assert(tests_are_the_dropped_characters(), "the tests are the dropped characters");

SPELLCHECK_SSE2 inline __m128i dropped(__m128i b) {
  const __m128i up = _mm_or_si128(b, _mm_set1_epi8(0x20));
  return _mm_or_si128(
      _mm_or_si128(in_range(b, 0x21, 14), in_range(up, '}', 1)),
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(up, _mm_set1_epi8('`')),
                                _mm_cmpeq_epi8(up, _mm_set1_epi8('{'))),
                   _mm_cmpeq_epi8(_mm_or_si128(b, _mm_set1_epi8(0x02)), _mm_set1_epi8('?'))));
}

// A set of bytes, each also as 16 copies to compare with.
struct bytes_of {
  __m128i byte[64];
  unsigned char value[64];
  std::size_t count;
};

SPELLCHECK_SSE2 inline __m128i any_of(__m128i lowered, const bytes_of& set) {
  __m128i hit = _mm_setzero_si128();
  for (std::size_t k = 0; k < set.count; ++k)
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(lowered, set.byte[k]));
  return hit;
}

SPELLCHECK_SSE2 inline std::uint64_t bits(__m128i mask) {
  return static_cast<unsigned>(_mm_movemask_epi8(mask));
}

struct classify64 {
  bytes_of word, head, tail;

  SPELLCHECK_SSE2 sieve_masks operator()(const unsigned char* block,
                                                         const sieve_pattern&) const {
    sieve_masks m{0, 0, 0, 0, 0};
    for (unsigned part = 0; part < 4; ++part) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
      const __m128i space = _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(0x20)),
                                         in_range(b, 0x09, 4));
      const __m128i drop = dropped(b);
      const __m128i lowered =
          _mm_or_si128(b, _mm_and_si128(in_range(b, 'A', 25), _mm_set1_epi8(0x20)));
      const unsigned shift = 16 * part;
      const std::uint64_t s = bits(space), d = bits(drop);
      m.space |= s << shift;
      m.drop |= d << shift;
      m.foreign |= (~(s | d | bits(any_of(lowered, word))) & 0xFFFF) << shift;
      m.head |= bits(any_of(lowered, head)) << shift;
      m.tail |= bits(any_of(lowered, tail)) << shift;
    }
    return m;
  }
};

SPELLCHECK_SSE2 void add_byte(bytes_of& set, unsigned char b) {
  for (std::size_t k = 0; k < set.count; ++k)
    if (set.value[k] == b) return;
  set.value[set.count] = b;
  set.byte[set.count++] = _mm_set1_epi8(static_cast<char>(b));
}

}  // namespace

SPELLCHECK_SSE2 void sieve_sse2(const unsigned char* text, std::size_t size,
                                                const sieve_pattern& pattern, sieve_sink sink,
                                                void* context) {
  classify64 classify;
  classify.word.count = classify.head.count = classify.tail.count = 0;
  const std::size_t m = pattern.typed_size;
  for (std::size_t i = 0; i < m; ++i) {
    add_byte(classify.word, pattern.typed[i]);
    if (i < 3) add_byte(classify.head, pattern.typed[i]);
    if (i + 3 >= m) add_byte(classify.tail, pattern.typed[i]);
  }
  sieve_blocks(text, size, pattern, sink, context, classify, sieve_count_swar{});
}
