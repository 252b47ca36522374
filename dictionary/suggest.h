// Corrections for a missing word: the words of the word list within two
// edits of it that would not be counted themselves, best first. One scan of
// the list per word, and a bounded number more for the entries whose lookup
// form must be looked up (see kHeldForms); nothing is built over the list,
// and what is held is a constant: the best corrections so far and up to
// kHeldForms forms waiting for their lookup.
#pragma once

#include <cstddef>
#include <string_view>

#include "dictionary/dictionary.h"
#include "dictionary/edit_cost.h"
#include "dictionary/edit_distance.h"

constexpr std::size_t kMostCorrections = 20;

// Far words: when fewer than kFarBelow entries within two edits that are
// their own lookup form are found, words three edits from a typed word of kThreeEditsFrom bytes or
// more, and four from one of kFourEditsFrom or more, are offered too (words
// spelt by sound, several slips at once). Only entries that are their own
// lookup form, start with the typed word's first byte (as nearly every far
// misspelling of the tuning pairs did) and have at most two foreign bytes
// in the sieve's sense (kernels/sieve.h) are: the sieve looks at them anyway. Each costs at least
// kFarLeast, more than any one edit. Set on bench/suggest's tuning pairs.
constexpr std::size_t kFarBelow = 10;
constexpr std::size_t kThreeEditsFrom = 7;
constexpr std::size_t kFourEditsFrom = 9;
constexpr unsigned kFarLeast = 180;
static_assert(kFarBelow <= kMostCorrections, "the search keeps kFarBelow words");
static_assert(kFarLeast > kDearestSlip, "a word one edit away goes before every far word");

// A correction is at most four edits from the misspelt word, so its form at
// most four bytes longer.
constexpr std::size_t kLongestForm = kLongestCorrected + 4;

struct correction {
  // The lookup form of a word of the list (never longer than the misspelt
  // word's by more than two bytes).
  unsigned char word[kLongestForm];
  std::size_t size;
  unsigned edits;     // optimal string alignment distance, 0 to 4
  unsigned cost;      // the rank: the likelier the typing slip, the lower
  std::size_t place;  // where the word's entry starts in the list's text
  // Whether the text holds the form as a whole entry (whitespace or the
  // text's ends on both sides), not only inside a longer one.
  bool whole;
};

// What a form found only inside a longer entry (`heavys` within `heavyset`)
// adds to its cost: such forms are rarely what was meant. Set on
// bench/suggest/pairs-tune.tsv (bench/suggest/README.md).
constexpr unsigned kInnerCost = 50;

struct correction_list {
  std::size_t count = 0;
  correction best[kMostCorrections];  // the first `count`, best first
  // How many times the list's text was read for them: the first pass, each
  // pass that looked up held forms together, each lookup of one form.
  std::size_t scans = 0;
};

// An entry within two edits that is not its own lookup form (a capital, an
// apostrophe) is a correction only if the text holds that form, and its
// lookup waits while the entry may still rank among the best: most such
// entries fall behind better words and are never looked up. Up to
// kHeldForms forms wait at once; when that many are held and more than half
// of them may still rank, all of them are looked up together in one more
// pass over the text. At the end, the best of those left are looked up one
// by one (each scan stops at its first match), at most kEndLookups of them,
// and the rest together in one pass. So a word costs at most
// 1 + kEndLookups + 1 + H / kHeldForms scans of the text, H being the number
// of such entries that were held.
constexpr std::size_t kHeldForms = 4096;
constexpr std::size_t kEndLookups = 2 * kMostCorrections;

// Up to `wanted` (1 to kMostCorrections) corrections for `word`, a lookup
// form, from the word list. A correction is the lookup form of a maximal
// run of the text without whitespace, that the text contains (so a word that
// only stands capitalised in the list is offered only if its lower-case form
// is found too), at most two edits from `word` (insertions, deletions,
// substitutions and transpositions of adjacent bytes, each one edit, no byte
// edited twice); each is given once. They are ranked by cost (plus
// kInnerCost for a form the text holds only inside a longer entry), a whole
// entry before such an inner form of the same cost, then by place in the
// list. The sieve and the lookups that confirm a correction use the
// list's kernels.
correction_list suggest_corrections(const word_list& list, std::string_view word,
                                    std::size_t wanted);

// The corrections of `count` words at once, found[k] for words[k], each as
// suggest_corrections() gives it; the words share the passes of the sieve
// (up to kSieveBatch a pass), and each costs far less than alone.
void suggest_corrections_for(const word_list& list, const std::string_view* words,
                             std::size_t count, std::size_t wanted, correction_list* found);
