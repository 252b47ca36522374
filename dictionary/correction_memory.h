// The corrections of the words corrected last, so that a word met again
// soon in a document (a name, a term of its own, the same slip twice) costs
// no pass over the list. Of a fixed size: it gives up the oldest word for
// each new one.
#pragma once

#include <cstddef>
#include <string_view>

#include "dictionary/suggest.h"

// About 20% of the missing words of a long real text (the Jargon File) are
// met again within 64 others; a word costs its correction list, 2 KB.
constexpr std::size_t kRememberedWords = 64;

class correction_memory {
 public:
  // What `word`'s corrections were with `wanted` asked for, if it is one
  // of the words remembered; else nullptr. Valid until the next remember().
  const correction_list* find(std::string_view word, std::size_t wanted) const;

  // Remembers `found` as `word`'s corrections with `wanted` asked for, in
  // the place of the oldest word once kRememberedWords are held. A word
  // longer than kLongestCorrected is not remembered.
  void remember(std::string_view word, std::size_t wanted, const correction_list& found);

 private:
  struct entry {
    unsigned char word[kLongestCorrected];
    std::size_t size;
    std::size_t wanted;
    correction_list found;
  };
  entry entries_[kRememberedWords];
  std::size_t held_ = 0;  // entries in use
  std::size_t next_ = 0;  // the entry the next word takes
};

// As suggest_corrections_for() gives them: found[k] for words[k], of
// `count` words. A word given more than once is corrected once; with a
// `memory` (nullptr: none), the words it holds are taken from it and every
// word corrected is remembered.
void suggest_corrections_for(const word_list& list, const std::string_view* words,
                             std::size_t count, std::size_t wanted, correction_list* found,
                             correction_memory* memory);
