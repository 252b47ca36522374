// Without a byte shuffle, each class is a few ranges and bytes compared
// 16 at a time: the dropped characters five tests, and the misspelt word's
// bytes compared one by one, both with the bit 0x20 set.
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

// The dropped characters by dropped_by_tests() (kernels/bytes.h).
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

// 64 bytes with the bit 0x20 set, as four vectors (and so the word's bytes,
// add_byte); written out, since a loop over them is not unrolled at -O2 and
// goes through memory. That lowers A to Z in one operation; it also takes
// a few other bytes for a byte of the word that differs from them in that
// bit alone (0x10 for '0', 0xC9 for 0xE9), which only lets more words
// through. It never takes whitespace for a byte of the word, which holds
// none, and a dropped character that it takes so is still dropped.
struct lowered64 {
  __m128i part0, part1, part2, part3;
};

SPELLCHECK_SSE2 inline __m128i lower16(const unsigned char* at) {
  return _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)),
                      _mm_set1_epi8(0x20));
}

SPELLCHECK_SSE2 inline lowered64 lower(const unsigned char* block) {
  return {lower16(block), lower16(block + 16), lower16(block + 32), lower16(block + 48)};
}

SPELLCHECK_SSE2 inline std::uint64_t bits64(__m128i a, __m128i b, __m128i c, __m128i d) {
  return static_cast<unsigned>(_mm_movemask_epi8(a)) |
         std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(b))} << 16 |
         std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(c))} << 32 |
         std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(d))} << 48;
}

SPELLCHECK_SSE2 inline __m128i is_space(__m128i b) {
  return _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(0x20)), in_range(b, 0x09, 4));
}

// Which of the 64 bytes are in the set: each of its bytes loaded once for
// all four vectors.
SPELLCHECK_SSE2 inline std::uint64_t any_of(const lowered64& l, const bytes_of& set) {
  __m128i hit0 = _mm_setzero_si128(), hit1 = hit0, hit2 = hit0, hit3 = hit0;
  for (std::size_t k = 0; k < set.count; ++k) {
    const __m128i c = set.byte[k];
    hit0 = _mm_or_si128(hit0, _mm_cmpeq_epi8(l.part0, c));
    hit1 = _mm_or_si128(hit1, _mm_cmpeq_epi8(l.part1, c));
    hit2 = _mm_or_si128(hit2, _mm_cmpeq_epi8(l.part2, c));
    hit3 = _mm_or_si128(hit3, _mm_cmpeq_epi8(l.part3, c));
  }
  return bits64(hit0, hit1, hit2, hit3);
}

// Staged: first the whitespace, and as foreign only the letters the word
// lacks, which rules out most blocks; the dropped characters and the first
// and last bytes only for the blocks left. `first` keeps the word's bytes in
// `head` for `rest`.
struct classify64 {
  static constexpr bool staged = true;
  bytes_of word, head, tail;

  SPELLCHECK_SSE2 sieve_masks first(const unsigned char* block) const {
    const lowered64 l = lower(block);
    auto space16 = [block](unsigned at) SPELLCHECK_SSE2 {
      return is_space(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at)));
    };
    const std::uint64_t space = bits64(space16(0), space16(16), space16(32), space16(48));
    const std::uint64_t letter =
        bits64(in_range(l.part0, 'a', 25), in_range(l.part1, 'a', 25),
               in_range(l.part2, 'a', 25), in_range(l.part3, 'a', 25));
    const std::uint64_t in_word = any_of(l, word);
    return {space, 0, letter & ~in_word, in_word, 0};
  }

  SPELLCHECK_SSE2 void rest(const unsigned char* block, sieve_masks& m) const {
    const lowered64 l = lower(block);
    auto drop16 = [block](unsigned at) SPELLCHECK_SSE2 {
      return dropped(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at)));
    };
    const std::uint64_t drop = bits64(drop16(0), drop16(16), drop16(32), drop16(48));
    m.drop = drop;
    m.foreign = ~(m.space | drop | m.head);
    m.head = any_of(l, head);
    m.tail = any_of(l, tail);
  }
};

// Adds a byte of the word, with the bit 0x20 set as the text's bytes have it.
SPELLCHECK_SSE2 void add_byte(bytes_of& set, unsigned char byte) {
  const unsigned char b = static_cast<unsigned char>(byte | 0x20);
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
