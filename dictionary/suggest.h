// Corrections for a missing word: the words of the word list within two
// edits of it that would not be counted themselves, best first. One scan of
// the list per word; nothing is built over the list and nothing is held but
// the best corrections so far.
#pragma once

#include <cstddef>
#include <string_view>

#include "dictionary/dictionary.h"

constexpr std::size_t kMostCorrections = 20;
// A misspelt word whose lookup form is longer than this gets no correction:
// the edit distance is computed in one 64-bit word.
constexpr std::size_t kLongestCorrected = 64;

struct correction {
  // The lookup form of a word of the list (never longer than the misspelt
  // word's by more than two bytes).
  unsigned char word[kLongestCorrected + 2];
  std::size_t size;
  unsigned edits;     // optimal string alignment distance, 0 to 2
  unsigned cost;      // the rank: the likelier the typing slip, the lower
  std::size_t place;  // where the word's entry starts in the list's text
};

struct correction_list {
  std::size_t count = 0;
  correction best[kMostCorrections];  // the first `count`, best first
};

// Up to `wanted` (1 to kMostCorrections) corrections for `word`, a lookup
// form, from the word list. A correction is the lookup form of a maximal
// run of the text without whitespace, that the text contains (so a word that
// only stands capitalised in the list is offered only if its lower-case form
// is found too), at most two edits from `word` (insertions, deletions,
// substitutions and transpositions of adjacent bytes, each one edit, no byte
// edited twice); each is given once. They are ranked by cost, then by place
// in the list. The sieve and the lookups that confirm a correction use the
// list's kernels.
correction_list suggest_corrections(const word_list& list, std::string_view word,
                                    std::size_t wanted);

// The rank of `candidate` as what `typed` was meant to be: the cost of the
// cheapest way to type it so, each edit weighted by how likely a slip it is.
// Exposed for the tests and for tuning.
unsigned correction_cost(std::string_view typed, std::string_view candidate);

// The optimal string alignment distance of `a` and `b`, found with bit
// vectors; 1 <= a.size() <= kLongestCorrected. Exposed for the tests.
unsigned alignment_distance(std::string_view a, std::string_view b);
