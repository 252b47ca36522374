// The sieve through the pattern's table, eight bytes at a time: their kinds
// gathered into one word, and each kind's bits taken out of it with one
// multiplication, which puts bit 8i at bit 56 + i. Staged: the first stage
// wants only whitespace and foreign bytes, and on a text of some length
// looks them up two bytes at a time in a table of byte pairs made for the
// word (both bytes below 0x80, as nearly all of a word list's are).
#include "kernels/generic/sieve_loop.h"

namespace {

std::uint64_t plane(std::uint64_t kinds, unsigned bit) {
  return ((kinds >> bit) & 0x0101010101010101u) * 0x0102040810204080u >> 56;
}

// The kinds of 8 bytes, one a byte of the result, written out: a loop of
// eight is not unrolled at -O2, and costs twice the instructions.
inline std::uint64_t kinds_of(const unsigned char* b, const unsigned char* kind) {
  return std::uint64_t{kind[b[0]]} | std::uint64_t{kind[b[1]]} << 8 |
         std::uint64_t{kind[b[2]]} << 16 | std::uint64_t{kind[b[3]]} << 24 |
         std::uint64_t{kind[b[4]]} << 32 | std::uint64_t{kind[b[5]]} << 40 |
         std::uint64_t{kind[b[6]]} << 48 | std::uint64_t{kind[b[7]]} << 56;
}

// 8 bytes as one word, the first the lowest (one load where that is the order).
inline std::uint64_t word_of(const unsigned char* b) {
  return std::uint64_t{b[0]} | std::uint64_t{b[1]} << 8 | std::uint64_t{b[2]} << 16 |
         std::uint64_t{b[3]} << 24 | std::uint64_t{b[4]} << 32 | std::uint64_t{b[5]} << 40 |
         std::uint64_t{b[6]} << 48 | std::uint64_t{b[7]} << 56;
}

// For a pair of bytes below 0x80, at index first | second << 8: bits 0 and 1
// whitespace, bits 8 and 9 foreign, of the first and the second.
constexpr std::size_t kPairs = 0x7F7F + 1;
// Below this much text the pair table costs more than it saves.
constexpr std::size_t kPairsFrom = 16384;

void fill_pairs(std::uint16_t* pairs, const sieve_pattern& pattern) {
  unsigned one[128];
  for (unsigned b = 0; b < 128; ++b)
    one[b] = (pattern.kind[b] & kSieveSpace ? 1u : 0u) |
             (pattern.kind[b] & kSieveForeign ? 0x100u : 0u);
  for (unsigned second = 0; second < 128; ++second)
    for (unsigned first = 0; first < 128; ++first)
      pairs[first | second << 8] = static_cast<std::uint16_t>(one[first] | one[second] << 1);
}

struct classify_bytes {
  static constexpr bool staged = true;
  const sieve_pattern& pattern;
  const std::uint16_t* pairs;  // or null

  sieve_masks first(const unsigned char* block) const {
    sieve_masks m{0, 0, 0, 0, 0};
    if (pairs != nullptr) {
      std::uint64_t high = 0;
      for (unsigned group = 0; group < 64; group += 8) {
        const std::uint64_t w = word_of(block + group);
        high |= w;
        const std::uint64_t low = w & 0x7F7F7F7F7F7F7F7Fu;
        const std::uint64_t got = pairs[low & 0xFFFF] | pairs[low >> 16 & 0xFFFF] << 2 |
                                  pairs[low >> 32 & 0xFFFF] << 4 | pairs[low >> 48] << 6;
        m.space |= (got & 0xFF) << group;
        m.foreign |= (got >> 8 & 0xFF) << group;
      }
      if ((high & 0x8080808080808080u) == 0) return m;
      m.space = m.foreign = 0;
    }
    for (unsigned group = 0; group < 64; group += 8) {
      const std::uint64_t kinds = kinds_of(block + group, pattern.kind);
      m.space |= plane(kinds, 0) << group;
      m.foreign |= plane(kinds, 2) << group;
    }
    return m;
  }

  void rest(const unsigned char* block, sieve_masks& m) const {
    for (unsigned group = 0; group < 64; group += 8) {
      const std::uint64_t kinds = kinds_of(block + group, pattern.kind);
      m.drop |= plane(kinds, 1) << group;
      m.head |= plane(kinds, 3) << group;
      m.tail |= plane(kinds, 4) << group;
    }
  }
};

static_assert(kSieveSpace == 1 << 0 && kSieveDrop == 1 << 1 && kSieveForeign == 1 << 2 &&
                  kSieveHead == 1 << 3 && kSieveTail == 1 << 4,
              "the planes are the kinds' bits");

}  // namespace

void sieve_portable(const unsigned char* text, std::size_t size, const sieve_pattern& pattern,
                    sieve_sink sink, void* context) {
  std::uint16_t pairs[kPairs];
  const bool by_pairs = size >= kPairsFrom;
  if (by_pairs) fill_pairs(pairs, pattern);
  sieve_blocks(text, size, pattern, sink, context,
               classify_bytes{pattern, by_pairs ? pairs : nullptr}, sieve_count_swar{});
}
