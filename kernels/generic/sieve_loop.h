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
//
// sieve_lane is one misspelt word's part of that: its pattern's numbers and
// what it carries from block to block.
// One round: of the ends in `left | space`, those still standing once each
// word's first bit of `left` is cleared; `starts` are the bits after
// whitespace, `carry` 1 when the word carried in has none for this round.
__attribute__((always_inline)) inline std::uint64_t sieve_round(std::uint64_t left,
                                                                std::uint64_t space,
                                                                std::uint64_t starts,
                                                                std::uint64_t carry) {
  const std::uint64_t x = left | space;
  return x & (x - (starts | carry));
}

struct sieve_rounds {
  // ends[r]: the ends still standing after round r, of words with more than
  // r foreign bytes; left[r]: the foreign bytes not yet cleared before it.
  std::uint64_t ends0, ends1, ends2, left0, left1, left2;
};

// Of a block at `at` with whitespace `space` (not 0): the bits after its
// last whitespace, and where the word after it starts.
// (Written from the last whitespace's bit as unsigned: the one-word loop
// runs fewer instructions so than with the count of leading zeros in int.)
__attribute__((always_inline)) inline unsigned sieve_last_space(std::uint64_t space) {
  return 63 - static_cast<unsigned>(__builtin_clzll(space));
}
__attribute__((always_inline)) inline std::uint64_t sieve_after_last_space(std::uint64_t space) {
  return ~std::uint64_t{0} << sieve_last_space(space) << 1;
}
__attribute__((always_inline)) inline std::uint64_t sieve_start_after(std::size_t at,
                                                                      std::uint64_t space) {
  return at + sieve_last_space(space) + 1;
}

struct sieve_lane {
  const unsigned char* kind;
  // A word passes when its length less shortest[f] is at most span[f];
  // outside the near window only words that start with far_first pass.
  std::uint64_t shortest[3], span[3], near_shortest[3], near_span[3];
  unsigned far_first;
  // A word ending at bit k of a block has at least `fewest` bytes when bits
  // k - fewest to k - 1 are none of them whitespace: the non-space bits
  // ANDed with themselves shifted by `widen`, which doubles the run each
  // time and lastly tops it up (a shift of 0 changes nothing). A word begun
  // in an earlier block is let be.
  unsigned widen[6];
  std::uint64_t no_space, any_space;
  // carry[r]: 1 when round r clears a foreign byte of the word carried in
  // (it has at most r so far); start: where that word starts.
  std::uint64_t carry0, carry1, carry2, start;
  std::uint64_t space_before;  // the text's start, or the last block's last byte

  __attribute__((always_inline)) void begin(const sieve_pattern& pattern) {
    kind = pattern.kind;
    for (unsigned f = 0; f < 3; ++f) {
      shortest[f] = pattern.shortest[f];
      span[f] = pattern.longest - shortest[f];
      near_shortest[f] = pattern.near_shortest[f];
      near_span[f] = pattern.near_longest - near_shortest[f];
    }
    far_first = pattern.far_first;
    std::size_t fewest = pattern.shortest[0];
    for (const std::size_t s : pattern.shortest) fewest = s < fewest ? s : fewest;
    for (unsigned& w : widen) w = 0;
    if (fewest < 64) {
      unsigned have = 1, n = 0;
      for (; have * 2 <= fewest; have *= 2) widen[n++] = have;
      if (fewest > have) widen[n] = static_cast<unsigned>(fewest) - have;
    }
    no_space = fewest == 0 ? ~std::uint64_t{0} : 0;
    any_space = fewest < 64 ? ~std::uint64_t{0} : 0;
    carry0 = carry1 = carry2 = 1;
    start = 0;
    space_before = 1;
  }

  __attribute__((always_inline)) bool fits(std::uint64_t length, unsigned f,
                                           const unsigned char* word) const {
    return length - shortest[f] <= span[f] &&
           (length - near_shortest[f] <= near_span[f] || far_first > 255 || *word == far_first);
  }

  __attribute__((always_inline)) std::uint64_t long_enough(std::uint64_t space) const {
    std::uint64_t run = (~space & any_space) | no_space;
    run &= run << widen[0];
    run &= run << widen[1];
    run &= run << widen[2];
    run &= run << widen[3];
    run &= run << widen[4];
    run &= run << widen[5];
    return (run << 1) | (space & (0 - space));
  }

  __attribute__((always_inline)) sieve_rounds rounds(std::uint64_t space,
                                                     std::uint64_t foreign) const {
    const std::uint64_t starts = space << 1;
    sieve_rounds r;
    r.left0 = foreign;
    r.ends0 = sieve_round(r.left0, space, starts, carry0);
    r.left1 = r.ends0 & ~space;
    r.ends1 = sieve_round(r.left1, space, starts, carry1);
    r.left2 = r.ends1 & ~space;
    r.ends2 = sieve_round(r.left2, space, starts, carry2);
    return r;
  }

  // What the next block is handed of the word that runs on past this one.
  __attribute__((always_inline)) void carry_on(std::size_t at, std::uint64_t space,
                                               const sieve_rounds& r) {
    space_before = space >> 63;
    if (space != 0) {
      start = sieve_start_after(at, space);
      const std::uint64_t after = sieve_after_last_space(space);
      carry0 = (r.left0 & after) == 0;
      carry1 = (r.left1 & after) == 0;
      carry2 = (r.left2 & after) == 0;
    } else {
      carry0 &= r.left0 == 0;
      carry1 &= r.left1 == 0;
      carry2 &= r.left2 == 0;
    }
  }

  std::uint64_t drops_in(const unsigned char* text, std::uint64_t from, std::uint64_t to) const {
    std::uint64_t n = 0;
    for (std::uint64_t i = from; i < to; ++i) n += (kind[text[i]] & kSieveDrop) != 0;
    return n;
  }

  // The words that end at the bits of `good` of the block at text + at go
  // to the sink if they fit; `start` is where a word begun in an earlier
  // block starts.
  template <typename Count>
  __attribute__((always_inline)) void visit(const unsigned char* text, std::size_t at,
                                            std::uint64_t good, std::uint64_t space,
                                            std::uint64_t drop, const sieve_rounds& r,
                                            std::uint64_t carried_start, sieve_sink sink,
                                            void* context, const Count& count) const {
    for (; good != 0; good &= good - 1) {
      const unsigned k = static_cast<unsigned>(__builtin_ctzll(good));
      const std::uint64_t before = (std::uint64_t{1} << k) - 1;
      const std::uint64_t earlier = space & before;
      std::uint64_t word_start, word_drops;
      if (earlier != 0) {
        const unsigned from = 64 - static_cast<unsigned>(__builtin_clzll(earlier));
        word_start = at + from;
        word_drops = count(drop & before & ~((std::uint64_t{1} << from) - 1));
      } else {
        word_start = carried_start;
        word_drops = drops_in(text, carried_start, at) + count(drop & before);
      }
      const std::uint64_t end = at + k;
      const unsigned f = static_cast<unsigned>((r.ends0 >> k & 1) + (r.ends1 >> k & 1));
      if (fits(end - word_start - word_drops, f, text + word_start))
        sink(context, text + word_start, static_cast<std::size_t>(end - word_start));
    }
  }

  // The block at text + at, with all five masks: first and last bytes that
  // make edits of their own count as foreign (a last byte at the block's end
  // is not known to be one, and is let be); then the words it ends that may
  // pass go to the sink, and what runs on is carried.
  template <typename Count>
  __attribute__((always_inline)) void block(const unsigned char* text, std::size_t at,
                                            sieve_masks m, std::uint64_t measured,
                                            sieve_sink sink, void* context,
                                            const Count& count) {
    const std::uint64_t letters = ~(m.space | m.drop | m.foreign);
    const std::uint64_t firsts = (m.space << 1) | space_before, lasts = m.space >> 1;
    m.foreign |= letters & ((firsts & ~m.head) | (lasts & ~m.tail));
    const sieve_rounds r = rounds(m.space, m.foreign);
    // Ends still standing close words with three foreign bytes or more.
    visit(text, at, m.space & ~r.ends2 & measured, m.space, m.drop, r, start, sink, context,
          count);
    carry_on(at, m.space, r);
  }

  // A text that fills its last block and ends inside a word.
  void finish(const unsigned char* text, std::size_t size, sieve_sink sink,
              void* context) const {
    const unsigned f = carry0 != 0 ? 0 : carry1 != 0 ? 1 : carry2 != 0 ? 2 : 3;
    if (start < size && f <= 2 && fits(size - start - drops_in(text, start, size), f, text + start))
      sink(context, text + start, static_cast<std::size_t>(size - start));
  }
};

// The text's 64-byte blocks: at + 64 <= size, or the last bytes with
// whitespace after them, which ends a last word.
template <typename Each>
__attribute__((always_inline)) inline void sieve_each_block(const unsigned char* text,
                                                            std::size_t size, const Each& each) {
  unsigned char last[64];
  for (std::size_t at = 0; at < size; at += 64) {
    const unsigned char* block = text + at;
    if (size - at < 64) {
      std::memcpy(last, block, size - at);
      std::memset(last + (size - at), ' ', 64 - (size - at));
      block = last;
    }
    each(at, block);
  }
}

template <typename Classify, typename Count>
__attribute__((always_inline)) inline void sieve_blocks(const unsigned char* text,
                                                        std::size_t size,
                                                        const sieve_pattern& pattern,
                                                        sieve_sink sink, void* context,
                                                        const Classify& classify,
                                                        const Count& count) {
  sieve_lane lane;
  lane.begin(pattern);
  sieve_each_block(text, size, [&](std::size_t at, const unsigned char* block) {
    sieve_masks m;
    std::uint64_t measured;  // the ends of words long enough
    if constexpr (sieve_staged<Classify>::value) {
      m = classify.first(block);
      measured = lane.long_enough(m.space);
      if (m.space != 0) {
        const sieve_rounds r = lane.rounds(m.space, m.foreign);
        if ((m.space & ~r.ends2 & measured) == 0) {
          // With fewer foreign bytes than it has, the word carried on is let
          // through more readily, never less.
          lane.carry_on(at, m.space, r);
          return;
        }
      }
      classify.rest(block, m);
    } else {
      m = classify(block, pattern);
      measured = lane.long_enough(m.space);
    }
    lane.block(text, at, m, measured, sink, context, count);
  });
  lane.finish(text, size, sink, context);
}

// The masks of a batch's words by their bytes' masks: eq[i] the places of
// batch.byte[i] in a block (see sieve_batch), eq[kSieveBytes] none, and each
// part of word j the OR of its bytes' masks. A word's own bytes are ORed
// four at a time and its first and last three always as three, the rest of
// its index lists naming the empty mask: fewer loop exits to guess.
struct sieve_batch_ors {
  const sieve_batch* batch;

  explicit sieve_batch_ors(const sieve_batch& b) : batch(&b) {}

  __attribute__((always_inline)) void operator()(const std::uint64_t* eq,
                                                 std::uint64_t (*parts)[3]) const {
    for (std::size_t j = 0; j < batch->count; ++j) {
      const unsigned char* index = batch->index[j][0];
      std::uint64_t a = 0, b = 0;
      const unsigned own = (batch->uses[j][0] + 3u) & ~3u;
      for (unsigned u = 0; u < own; u += 4) {
        a |= eq[index[u]] | eq[index[u + 1]];
        b |= eq[index[u + 2]] | eq[index[u + 3]];
      }
      parts[j][0] = a | b;
      const unsigned char* head = batch->index[j][1];
      const unsigned char* tail = batch->index[j][2];
      parts[j][1] = eq[head[0]] | eq[head[1]] | eq[head[2]];
      parts[j][2] = eq[tail[0]] | eq[tail[1]] | eq[tail[2]];
    }
  }
};

// A batch lane's carry for the next block, as sieve_lane::carry_on has it
// but without a branch, so that a loop over the lanes can be widened:
// `renew` 1 where the block has whitespace, `left_after` the round's bytes
// still to clear after the block's last whitespace (all of them where it
// has none). A carry is 1 when no such byte is left.
__attribute__((always_inline)) inline std::uint64_t sieve_carry(std::uint64_t carry,
                                                                std::uint64_t renew,
                                                                std::uint64_t left_after) {
  return (carry | renew) & (((left_after | (0 - left_after)) >> 63) ^ 1);
}

// The batch's loop: `classify(block, m, parts)` sets m.space and m.drop and,
// for word j, parts[j][0] to the places of its bytes (or their capitals),
// parts[j][1] of its first three, parts[j][2] of its last three; foreign
// bytes and first and last bytes follow from those. What does not depend
// on the word (where words start and end, what is carried) is worked out
// once a block, and the measure of long enough words once for each length
// the words need.
template <typename Classify, typename Count>
__attribute__((always_inline)) inline void sieve_batch_blocks(const unsigned char* text,
                                                              std::size_t size,
                                                              const sieve_batch& batch,
                                                              sieve_sink sink,
                                                              const Classify& classify,
                                                              const Count& count) {
  const std::size_t n = batch.count;
  sieve_lane lanes[kSieveBatch];
  // The lengths the words need, each once and shortest first: a word with
  // f foreign bytes needs at least shortest[f] bytes, and its end is let
  // through only where a word that long may end. length_of[j][f] is word
  // j's for f, an index into need[].
  std::size_t need[3 * kSieveBatch], length_of[kSieveBatch][3], needs = 0;
  for (std::size_t j = 0; j < n; ++j) {
    lanes[j].begin(*batch.pattern[j]);
    for (const std::size_t want : batch.pattern[j]->shortest) {
      std::size_t k = 0;
      while (k < needs && need[k] < want) ++k;
      if (k == needs || need[k] != want) {
        for (std::size_t i = needs++; i > k; --i) need[i] = need[i - 1];
        need[k] = want;
      }
    }
  }
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t f = 0; f < 3; ++f) {
      std::size_t k = 0;
      while (need[k] != batch.pattern[j]->shortest[f]) ++k;
      length_of[j][f] = k;
    }
  // Every lane of a batch is worked out whether it holds a word or not, as
  // arrays: a loop of a fixed count over plain arrays is one the compiler
  // can widen to the set's vectors. Lanes past the words have no bytes
  // and no carry, and are never visited.
  std::uint64_t parts[kSieveBatch][3] = {};
  std::uint64_t carry0[kSieveBatch], carry1[kSieveBatch], carry2[kSieveBatch];
  // long0[j] to long2[j]: the ends of words long enough for word j with 0,
  // 1, 2 foreign bytes, each within the one before.
  std::uint64_t long0[kSieveBatch] = {}, long1[kSieveBatch] = {}, long2[kSieveBatch] = {};
  std::uint64_t ends0[kSieveBatch], ends1[kSieveBatch], good[kSieveBatch];
  for (std::size_t j = 0; j < kSieveBatch; ++j) carry0[j] = carry1[j] = carry2[j] = 1;
  std::uint64_t start = 0, space_before = 1;
  sieve_each_block(text, size, [&](std::size_t at, const unsigned char* block) {
    sieve_masks m{0, 0, 0, 0, 0};
    classify(block, m, parts);
    const std::uint64_t space = m.space, not_letter = m.space | m.drop;
    const std::uint64_t firsts = (space << 1) | space_before, lasts = space >> 1;
    const std::uint64_t starts = space << 1;
    // The ends of words of need[k] bytes or more, as sieve_lane::long_enough
    // has them, one length from the last: `run` has bit i set when bits
    // i - have + 1 to i are none of them whitespace.
    std::uint64_t measured[3 * kSieveBatch];
    const std::uint64_t non_space = ~space, first_end = space & (0 - space);
    std::uint64_t run = non_space;
    std::size_t have = 1;
    for (std::size_t k = 0; k < needs; ++k) {
      for (; have < need[k] && have < 64; ++have) run &= non_space << have;
      measured[k] = (need[k] < 64 ? run << 1 : 0) | first_end;
    }
    for (std::size_t j = 0; j < n; ++j) {
      long0[j] = measured[length_of[j][0]];
      long1[j] = measured[length_of[j][1]];
      long2[j] = measured[length_of[j][2]];
    }
    // A carry is renewed where the block has whitespace (the bits after the
    // last one), and kept and narrowed where it has none.
    const std::uint64_t renew = space != 0 ? 1 : 0;
    const std::uint64_t after = space != 0 ? sieve_after_last_space(space) : ~std::uint64_t{0};
    for (std::size_t j = 0; j < kSieveBatch; ++j) {
      const std::uint64_t word = parts[j][0], head = parts[j][1], tail = parts[j][2];
      std::uint64_t foreign = ~(not_letter | word);
      foreign |= word & ~not_letter & ((firsts & ~head) | (lasts & ~tail));
      const std::uint64_t e0 = sieve_round(foreign, space, starts, carry0[j]);
      const std::uint64_t left1 = e0 & ~space;
      const std::uint64_t e1 = sieve_round(left1, space, starts, carry1[j]);
      const std::uint64_t left2 = e1 & ~space;
      const std::uint64_t e2 = sieve_round(left2, space, starts, carry2[j]);
      ends0[j] = e0;
      ends1[j] = e1;
      // Ends of words with 0, 1 or 2 foreign bytes (e0 marks those with one
      // or more, e1 two or more), each long enough for its count.
      good[j] = space & ~e2 & long0[j] & (~e0 | long1[j]) & (~e1 | long2[j]);
      carry0[j] = sieve_carry(carry0[j], renew, foreign & after);
      carry1[j] = sieve_carry(carry1[j], renew, left1 & after);
      carry2[j] = sieve_carry(carry2[j], renew, left2 & after);
    }
    for (std::size_t j = 0; j < n; ++j) {
      if (good[j] == 0) continue;
      // A visit reads only which rounds an end outlived.
      sieve_rounds r{};
      r.ends0 = ends0[j];
      r.ends1 = ends1[j];
      lanes[j].visit(text, at, good[j], space, m.drop, r, start, sink, batch.context[j], count);
    }
    if (space != 0) start = sieve_start_after(at, space);
    space_before = space >> 63;
  });
  for (std::size_t j = 0; j < n; ++j) {
    lanes[j].carry0 = carry0[j];
    lanes[j].carry1 = carry1[j];
    lanes[j].carry2 = carry2[j];
    lanes[j].start = start;
    lanes[j].finish(text, size, sink, batch.context[j]);
  }
}
