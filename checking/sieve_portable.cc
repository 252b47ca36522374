// The sieve byte by byte, through the pattern's table.
#include "checking/sieve_loop.h"

namespace {

// Reads a full 64 bytes each time; sieve_blocks() pads a short last block with spaces before the
// call.
sieve_masks classify_bytes(const unsigned char* block, const sieve_pattern& pattern) {
  sieve_masks m{0, 0, 0, 0, 0};
  for (unsigned k = 0; k < 64; ++k) {
    const unsigned kind = pattern.kind[block[k]];
    // Widened to 64 bits before the shift, since k reaches 63: whitespace at block[5] sets bit 5.
    m.space |= std::uint64_t{(kind & kSieveSpace) != 0} << k;
    m.drop |= std::uint64_t{(kind & kSieveDrop) != 0} << k;
    m.foreign |= std::uint64_t{(kind & kSieveForeign) != 0} << k;
    m.head |= std::uint64_t{(kind & kSieveHead) != 0} << k;
    m.tail |= std::uint64_t{(kind & kSieveTail) != 0} << k;
  }
  return m;
}

}  // namespace

void sieve_portable(const unsigned char* text, std::size_t size, const sieve_pattern& pattern,
                    sieve_sink sink, void* context) {
  // With a size of 0 neither classify_bytes nor the sink is called.
  sieve_blocks(text, size, pattern, sink, context, classify_bytes);
}
