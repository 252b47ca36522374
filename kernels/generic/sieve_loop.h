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

// The bits set in x, for the kernels whose set has no POPCNT, where
// __builtin_popcountll would be a call into the compiler's library.
inline unsigned sieve_count_by_halves(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<unsigned>((x * 0x0101010101010101u) >> 56);
}

// The count the loop is handed: the set's own instruction where it has one,
// else the count by halves.
struct sieve_count_instruction {
  __attribute__((always_inline)) unsigned operator()(std::uint64_t x) const {
    return static_cast<unsigned>(__builtin_popcountll(x));
  }
};
struct sieve_count_swar {
  __attribute__((always_inline)) unsigned operator()(std::uint64_t x) const {
    return sieve_count_by_halves(x);
  }
};

// A classifier that makes all the masks at once (AVX2 and the like, where
// they cost little) is a function of (block, pattern). One where they cost
// more is a struct with `staged` true, `first(block)` giving the whitespace
// exactly and some of the foreign bytes (none that are not), and
// `rest(block, masks)` the rest: the loop runs the rounds below on the first
// masks, and asks for the rest only for blocks where a word end outlives them.
template <typename Classify, typename = void>
struct sieve_staged {
  static constexpr bool value = false;
};
template <typename Classify>
struct sieve_staged<Classify, decltype(void(Classify::staged))> {
  static constexpr bool value = Classify::staged;
};

// Most words have three foreign bytes or more, and are set aside for a whole
// block at once: with the word ends as stops, subtracting a bit at the
// start of each word clears its first foreign byte, or its end when it has
// none, and no borrow crosses an end. Three rounds clear the end of every
// word with at most two. Only those ends are visited, to measure their words,
// and of them only those whose word has at least the fewest bytes that any
// passing word has (a word counted by its bytes, dropped ones included, is
// never shorter than its lookup form): short words have few foreign bytes,
// and would otherwise be most of the ends visited. A word that runs on into
// the next block carries no counts, only whether each round is still to
// clear a foreign byte of it; its dropped bytes are counted from the text
// when its end is visited, which is rare.
template <typename Classify, typename Count>
__attribute__((always_inline)) inline void sieve_blocks(const unsigned char* text,
                                                        std::size_t size,
                                                        const sieve_pattern& pattern,
                                                        sieve_sink sink, void* context,
                                                        const Classify& classify,
                                                        const Count& count) {
  // A word passes when its length less shortest[f] is at most span[f].
  const std::uint64_t shortest[3] = {pattern.shortest[0], pattern.shortest[1],
                                     pattern.shortest[2]};
  const std::uint64_t span[3] = {pattern.longest - shortest[0], pattern.longest - shortest[1],
                                 pattern.longest - shortest[2]};
  // Outside the near window only words that start with far_first pass.
  const std::uint64_t near_shortest[3] = {pattern.near_shortest[0], pattern.near_shortest[1],
                                          pattern.near_shortest[2]};
  const std::uint64_t near_span[3] = {pattern.near_longest - near_shortest[0],
                                      pattern.near_longest - near_shortest[1],
                                      pattern.near_longest - near_shortest[2]};
  const unsigned far_first = pattern.far_first;
  auto fits = [&](std::uint64_t length, unsigned f, const unsigned char* word) {
    return length - shortest[f] <= span[f] &&
           (length - near_shortest[f] <= near_span[f] || far_first > 255 || *word == far_first);
  };
  // A word ending at bit k of a block has at least `fewest` bytes when bits
  // k - fewest to k - 1 are none of them whitespace: the non-space bits
  // ANDed with themselves shifted by `widen`, which doubles the run each
  // time and lastly tops it up (a shift of 0 changes nothing). A word begun
  // in an earlier block is let be.
  std::size_t fewest = pattern.shortest[0];
  for (const std::size_t s : pattern.shortest) fewest = s < fewest ? s : fewest;
  unsigned widen[6] = {0, 0, 0, 0, 0, 0};
  if (fewest < 64) {
    unsigned have = 1, n = 0;
    for (; have * 2 <= fewest; have *= 2) widen[n++] = have;
    if (fewest > have) widen[n] = static_cast<unsigned>(fewest) - have;
  }
  const unsigned w0 = widen[0], w1 = widen[1], w2 = widen[2], w3 = widen[3], w4 = widen[4],
                 w5 = widen[5];
  const std::uint64_t no_space = fewest == 0 ? ~std::uint64_t{0} : 0;
  const std::uint64_t any_space = fewest < 64 ? ~std::uint64_t{0} : 0;
  auto long_enough = [&](std::uint64_t space) {
    std::uint64_t run = (~space & any_space) | no_space;
    run &= run << w0;
    run &= run << w1;
    run &= run << w2;
    run &= run << w3;
    run &= run << w4;
    run &= run << w5;
    return (run << 1) | (space & (0 - space));
  };
  // ends[r]: the ends still standing after round r, of words with more than
  // r foreign bytes; left[r]: the foreign bytes not yet cleared before it.
  // carry[r]: 1 when round r clears a foreign byte of the word carried in
  // (it has at most r so far).
  std::uint64_t carry0 = 1, carry1 = 1, carry2 = 1;
  struct rounds_done {
    std::uint64_t ends0, ends1, ends2, left0, left1, left2;
  };
  auto rounds = [&](std::uint64_t space, std::uint64_t foreign) {
    const std::uint64_t starts = space << 1;
    rounds_done r;
    std::uint64_t x = foreign | space;
    r.left0 = foreign;
    r.ends0 = x & (x - (starts | carry0));
    r.left1 = r.ends0 & ~space;
    x = r.left1 | space;
    r.ends1 = x & (x - (starts | carry1));
    r.left2 = r.ends1 & ~space;
    x = r.left2 | space;
    r.ends2 = x & (x - (starts | carry2));
    return r;
  };
  // What the next block is handed of the word that runs on past this one.
  std::uint64_t start = 0;
  auto carry_on = [&](std::size_t at, std::uint64_t space, const rounds_done& r) {
    if (space != 0) {
      const unsigned last_end = 63 - static_cast<unsigned>(__builtin_clzll(space));
      start = at + last_end + 1;
      const std::uint64_t after = ~std::uint64_t{0} << last_end << 1;
      carry0 = (r.left0 & after) == 0;
      carry1 = (r.left1 & after) == 0;
      carry2 = (r.left2 & after) == 0;
    } else {
      carry0 &= r.left0 == 0;
      carry1 &= r.left1 == 0;
      carry2 &= r.left2 == 0;
    }
  };
  auto drops_in = [&](std::uint64_t from, std::uint64_t to) {
    std::uint64_t n = 0;
    for (std::uint64_t i = from; i < to; ++i) n += (pattern.kind[text[i]] & kSieveDrop) != 0;
    return n;
  };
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
    sieve_masks m;
    std::uint64_t measured;  // the ends of words long enough
    if constexpr (sieve_staged<Classify>::value) {
      m = classify.first(block);
      measured = long_enough(m.space);
      if (m.space != 0) {
        const rounds_done r = rounds(m.space, m.foreign);
        if ((m.space & ~r.ends2 & measured) == 0) {
          // With fewer foreign bytes than it has, the word carried on is let
          // through more readily, never less.
          space_before = m.space >> 63;
          carry_on(at, m.space, r);
          continue;
        }
      }
      classify.rest(block, m);
    } else {
      m = classify(block, pattern);
      measured = long_enough(m.space);
    }
    // First and last bytes that make edits of their own count as foreign.
    // A last byte at the block's end is not known to be one, and is let be.
    const std::uint64_t letters = ~(m.space | m.drop | m.foreign);
    const std::uint64_t firsts = (m.space << 1) | space_before, lasts = m.space >> 1;
    m.foreign |= letters & ((firsts & ~m.head) | (lasts & ~m.tail));
    space_before = m.space >> 63;
    const rounds_done r = rounds(m.space, m.foreign);
    // Ends still standing close words with three foreign bytes or more.
    for (std::uint64_t good = m.space & ~r.ends2 & measured; good != 0;
         good &= good - 1) {
      const unsigned k = static_cast<unsigned>(__builtin_ctzll(good));
      const std::uint64_t before = (std::uint64_t{1} << k) - 1;
      const std::uint64_t earlier = m.space & before;
      std::uint64_t word_start, word_drops;
      if (earlier != 0) {
        const unsigned from = 64 - static_cast<unsigned>(__builtin_clzll(earlier));
        word_start = at + from;
        word_drops = count(m.drop & before & ~((std::uint64_t{1} << from) - 1));
      } else {
        word_start = start;
        word_drops = drops_in(start, at) + count(m.drop & before);
      }
      const std::uint64_t end = at + k;
      const unsigned f = static_cast<unsigned>((r.ends0 >> k & 1) + (r.ends1 >> k & 1));
      if (fits(end - word_start - word_drops, f, text + word_start))
        sink(context, text + word_start, static_cast<std::size_t>(end - word_start));
    }
    carry_on(at, m.space, r);
  }
  // A text that fills its last block and ends inside a word.
  const unsigned f = carry0 != 0 ? 0 : carry1 != 0 ? 1 : carry2 != 0 ? 2 : 3;
  if (start < size && f <= 2 && fits(size - start - drops_in(start, size), f, text + start))
    sink(context, text + start, static_cast<std::size_t>(size - start));
}
