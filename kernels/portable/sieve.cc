// The sieve through the pattern's table, eight bytes at a time: their kinds
// gathered into one word, and each kind's bits taken out of it with one
// multiplication, which puts bit 8i at bit 56 + i.
#include "kernels/generic/sieve_loop.h"

namespace {

std::uint64_t plane(std::uint64_t kinds, unsigned bit) {
  return ((kinds >> bit) & 0x0101010101010101u) * 0x0102040810204080u >> 56;
}

sieve_masks classify_bytes(const unsigned char* block, const sieve_pattern& pattern) {
  sieve_masks m{0, 0, 0, 0, 0};
  for (unsigned group = 0; group < 64; group += 8) {
    std::uint64_t kinds = 0;
    for (unsigned i = 0; i < 8; ++i)
      kinds |= std::uint64_t{pattern.kind[block[group + i]]} << (8 * i);
    m.space |= plane(kinds, 0) << group;
    m.drop |= plane(kinds, 1) << group;
    m.foreign |= plane(kinds, 2) << group;
    m.head |= plane(kinds, 3) << group;
    m.tail |= plane(kinds, 4) << group;
  }
  return m;
}

static_assert(kSieveSpace == 1 << 0 && kSieveDrop == 1 << 1 && kSieveForeign == 1 << 2 &&
                  kSieveHead == 1 << 3 && kSieveTail == 1 << 4,
              "the planes are the kinds' bits");

}  // namespace

void sieve_portable(const unsigned char* text, std::size_t size, const sieve_pattern& pattern,
                    sieve_sink sink, void* context) {
  sieve_blocks(text, size, pattern, sink, context, classify_bytes, sieve_count_swar{});
}
