// The loop every sieve kernel shares, over the masks its classifier makes of
// each 64 bytes. Included only by the kernels' own files and always inlined
// into them, so that its counts compile to the kernel's own instructions.
#pragma once

#include <cstring>

#include "kernels/sieve.h"

// Bit k of each mask is about block[k]: whitespace, a dropped character, a
// byte the misspelt word lacks, a byte that may start a word, one that may
// end it (see sieve_pattern).
struct sieve_masks {
  std::uint64_t space, drop, foreign, head, tail;
};

// Most words have three foreign bytes or more, and are set aside for a whole
// block at once: with the word ends as stops, subtracting a bit at the
// start of each word clears its first foreign byte, or its end when it has
// none, and no borrow crosses an end. Three rounds clear the end of every
// word with at most two. Only those ends are visited, to measure their words.
template <typename Classify>
__attribute__((always_inline)) inline void sieve_blocks(const unsigned char* text,
                                                        std::size_t size,
                                                        const sieve_pattern& pattern,
                                                        sieve_sink sink, void* context,
                                                        const Classify& classify) {
  // A word passes when its length less shortest[f] is at most span[f].
  const std::uint64_t shortest[3] = {pattern.shortest[0], pattern.shortest[1],
                                     pattern.shortest[2]};
  const std::uint64_t span[3] = {pattern.longest - shortest[0], pattern.longest - shortest[1],
                                 pattern.longest - shortest[2]};
  // The word that runs on past the last block: where it started, its
  // dropped bytes and its foreign ones (up to 3) so far.
  std::uint64_t start = 0, start_drops = 0;
  unsigned start_foreign = 0;
  unsigned char last[64];
  std::uint64_t space_before = 1;  // the text's start, or the last block's last byte
  for (std::size_t at = 0; at < size; at += 64) {
    const unsigned char* block = text + at;
    if (size - at < 64) {
      // The last bytes, and whitespace after them, which ends a last word.
      std::memcpy(last, block, size - at);
      std::memset(last + (size - at), ' ', 64 - (size - at));
      block = last;
    }
    sieve_masks m = classify(block, pattern);
    // First and last bytes that make edits of their own count as foreign.
    // A last byte at the block's end is not known to be one, and is let be.
    const std::uint64_t letters = ~(m.space | m.drop | m.foreign);
    const std::uint64_t firsts = (m.space << 1) | space_before, lasts = m.space >> 1;
    m.foreign |= letters & ((firsts & ~m.head) | (lasts & ~m.tail));
    space_before = m.space >> 63;
    if (m.space == 0) {
      start_drops += static_cast<unsigned>(__builtin_popcountll(m.drop));
      const unsigned f = start_foreign + static_cast<unsigned>(__builtin_popcountll(m.foreign));
      start_foreign = f < 3 ? f : 3;
      continue;
    }
    const std::uint64_t starts = m.space << 1;
    // ends[r]: the ends still standing after round r, of words with more
    // than r foreign bytes.
    std::uint64_t left = m.foreign, ends[3];
    for (unsigned round = 0; round < 3; ++round) {
      // The word carried in has had its first start_foreign cleared already.
      const std::uint64_t x = left | m.space;
      const std::uint64_t y = x & (x - (starts | (start_foreign <= round ? 1 : 0)));
      left = y & ~m.space;
      ends[round] = y;
    }
    // Ends still standing close words with three foreign bytes or more.
    for (std::uint64_t good = m.space & ~ends[2]; good != 0; good &= good - 1) {
      const unsigned k = static_cast<unsigned>(__builtin_ctzll(good));
      const std::uint64_t before = (std::uint64_t{1} << k) - 1;
      const std::uint64_t earlier = m.space & before;
      std::uint64_t word_start, word_drops;
      if (earlier != 0) {
        const unsigned from = 64 - static_cast<unsigned>(__builtin_clzll(earlier));
        word_start = at + from;
        word_drops = static_cast<unsigned>(
            __builtin_popcountll(m.drop & before & ~((std::uint64_t{1} << from) - 1)));
      } else {
        word_start = start;
        word_drops = start_drops + static_cast<unsigned>(__builtin_popcountll(m.drop & before));
      }
      const std::uint64_t end = at + k;
      const unsigned f = static_cast<unsigned>((ends[0] >> k & 1) + (ends[1] >> k & 1));
      if (end - word_start - word_drops - shortest[f] <= span[f])
        sink(context, text + word_start, static_cast<std::size_t>(end - word_start));
    }
    const unsigned last_end = 63 - static_cast<unsigned>(__builtin_clzll(m.space));
    start = at + last_end + 1;
    const std::uint64_t after = last_end == 63 ? 0 : ~std::uint64_t{0} << (last_end + 1);
    start_drops = static_cast<unsigned>(__builtin_popcountll(m.drop & after));
    const unsigned f = static_cast<unsigned>(__builtin_popcountll(m.foreign & after));
    start_foreign = f < 3 ? f : 3;
  }
  // A text that fills its last block and ends inside a word.
  if (start < size && start_foreign <= 2 &&
      size - start - start_drops - shortest[start_foreign] <= span[start_foreign])
    sink(context, text + start, static_cast<std::size_t>(size - start));
}
