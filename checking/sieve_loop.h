// The loop every sieve kernel shares, over the masks its classifier makes of
// each 64 bytes. Included only by the kernels' own files and always inlined
// into them, so that its counts compile to the kernel's own instructions.
#pragma once

#include <cstring>

#include "checking/word_sieve.h"

// Bit k of each mask is about block[k]: whitespace, a dropped character, a
// foreign byte (see sieve_pattern).
struct sieve_masks {
  std::uint64_t space, drop, foreign;
};

// The words are told apart by their whitespace alone; what a word holds is
// counted as differences of running totals of the other two masks, so that
// a word costs a few instructions however long it is and wherever blocks
// cut it.
template <typename Classify>
__attribute__((always_inline)) inline void sieve_blocks(const unsigned char* text,
                                                        std::size_t size,
                                                        const sieve_pattern& pattern,
                                                        sieve_sink sink, void* context,
                                                        const Classify& classify) {
  const std::uint64_t shortest = pattern.shortest, span = pattern.span;
  std::uint64_t start = 0;  // of the word being read, in the text
  std::uint64_t drops = 0, foreign = 0;          // before the block
  std::uint64_t start_drops = 0, start_foreign = 0;  // before the word
  unsigned char last[64];
  for (std::size_t at = 0; at < size; at += 64) {
    const unsigned char* block = text + at;
    if (size - at < 64) {
      // The last bytes, and whitespace after them, which ends a last word.
      std::memcpy(last, block, size - at);
      std::memset(last + (size - at), ' ', 64 - (size - at));
      block = last;
    }
    const sieve_masks m = classify(block, pattern);
    for (std::uint64_t ends = m.space; ends != 0; ends &= ends - 1) {
      const unsigned k = static_cast<unsigned>(__builtin_ctzll(ends));
      const std::uint64_t before = (std::uint64_t{1} << k) - 1;
      const std::uint64_t end_drops = drops + static_cast<unsigned>(__builtin_popcountll(m.drop & before));
      const std::uint64_t end_foreign =
          foreign + static_cast<unsigned>(__builtin_popcountll(m.foreign & before));
      const std::uint64_t end = at + k;
      const std::uint64_t length = end - start - (end_drops - start_drops);
      // One branch, seldom taken, rather than a length test that goes
      // either way: too many foreign bytes set a bit above any length.
      const std::uint64_t over = (length - shortest) |
                                 std::uint64_t{end_foreign - start_foreign > 2} << 63;
      if (over <= span)
        sink(context, text + start, static_cast<std::size_t>(end - start));
      start = end + 1;
      start_drops = end_drops;
      start_foreign = end_foreign;
    }
    drops += static_cast<unsigned>(__builtin_popcountll(m.drop));
    foreign += static_cast<unsigned>(__builtin_popcountll(m.foreign));
  }
  // A text that fills its last block and ends inside a word.
  if (start < size) {
    const std::uint64_t length = size - start - (drops - start_drops);
    if (length - shortest <= span && foreign - start_foreign <= 2)
      sink(context, text + start, static_cast<std::size_t>(size - start));
  }
}
