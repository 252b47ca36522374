// The sieve through the pattern's table, eight bytes at a time: their kinds
// gathered into one word, and each kind's bits taken out of it with one
// multiplication, which puts bit 8i at bit 56 + i.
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

// Staged: first the whitespace and the foreign bytes, two planes of the
// kinds, which rule out most blocks; the other three only for those left.
struct classify_bytes {
  static constexpr bool staged = true;
  const sieve_pattern& pattern;

  sieve_masks first(const unsigned char* block) const {
    sieve_masks m{0, 0, 0, 0, 0};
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
  sieve_blocks(text, size, pattern, sink, context, classify_bytes{pattern}, sieve_count_swar{});
}
