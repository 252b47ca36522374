#include "dictionary/correction_memory.h"

#include <cstring>

#include "kernels/sieve.h"

const correction_list* correction_memory::find(std::string_view word, std::size_t wanted) const {
  for (std::size_t k = 0; k < held_; ++k) {
    const entry& e = entries_[k];
    if (e.size == word.size() && e.wanted == wanted &&
        std::memcmp(e.word, word.data(), word.size()) == 0)
      return &e.found;
  }
  return nullptr;
}

void correction_memory::remember(std::string_view word, std::size_t wanted,
                                 const correction_list& found) {
  if (word.size() > kLongestCorrected) return;
  entry& e = entries_[next_];
  std::memcpy(e.word, word.data(), word.size());
  e.size = word.size();
  e.wanted = wanted;
  e.found = found;
  next_ = (next_ + 1) % kRememberedWords;
  if (held_ < kRememberedWords) ++held_;
}

void suggest_corrections_for(const word_list& list, const std::string_view* words,
                             std::size_t count, std::size_t wanted, correction_list* found,
                             correction_memory* memory) {
  for (std::size_t base = 0; base < count; base += kSieveBatch) {
    const std::size_t n = count - base < kSieveBatch ? count - base : kSieveBatch;
    const std::string_view* const own = words + base;
    correction_list* const out = found + base;
    // For each word: the first of the same word among these (itself when
    // none), and what the memory holds for it.
    std::size_t first_of[kSieveBatch];
    const correction_list* held[kSieveBatch];
    std::string_view todo[kSieveBatch];
    std::size_t todo_at[kSieveBatch];
    std::size_t todo_count = 0;
    for (std::size_t k = 0; k < n; ++k) {
      first_of[k] = k;
      for (std::size_t j = 0; j < k; ++j)
        if (own[j] == own[k]) {
          first_of[k] = j;
          break;
        }
      held[k] = first_of[k] == k && memory != nullptr ? memory->find(own[k], wanted) : nullptr;
      if (first_of[k] == k && held[k] == nullptr) {
        todo[todo_count] = own[k];
        todo_at[todo_count++] = k;
      }
    }
    // Found packed at the front, then moved to their places from the last:
    // todo_at[i] >= i, so none lands on one still to move.
    suggest_corrections_for(list, todo, todo_count, wanted, out);
    for (std::size_t i = todo_count; i-- > 0;)
      if (todo_at[i] != i) out[todo_at[i]] = out[i];
    // What the memory held is read before anything new takes its place.
    for (std::size_t k = 0; k < n; ++k)
      if (held[k] != nullptr) out[k] = *held[k];
    if (memory != nullptr)
      for (std::size_t i = 0; i < todo_count; ++i) memory->remember(todo[i], wanted, out[todo_at[i]]);
    for (std::size_t k = 0; k < n; ++k)
      if (first_of[k] != k) out[k] = out[first_of[k]];
  }
}
