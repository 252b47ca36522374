// suggest_corrections() on arbitrary word lists and words, on every
// instruction set this CPU runs and every emulated kernel, against the plain
// way (tests/reference.h); and suggest_corrections_for() on the word and a
// few made from it and from the list, each as suggest_corrections() gives it,
// also through a memory of the words corrected, which the second time round
// holds them all.
// Input: one byte giving how many are wanted (1..20), one giving the word's
// length (0..71), the word, then the list's text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernels/kernels.h"
#include "dictionary/correction_memory.h"
#include "dictionary/suggest.h"
#include "tests/reference.h"
#include "tests/simde/emulated_kernels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t wanted = 1 + data[0] % kMostCorrections;
  const std::size_t length = std::min<std::size_t>(data[1] % 72, size - 2);
  // A word as the listing hands it over: in lookup form.
  const std::string word =
      reference_normalise(std::string(reinterpret_cast<const char*>(data + 2), length));
  const std::string text(reinterpret_cast<const char*>(data + 2 + length), size - 2 - length);
  const std::vector<reference_correction> expected = reference_corrections(text, word, wanted);

  // The batch: the word twice, shortened, the list's runs as lookup forms
  // (the first few), an empty word; more than a sieve pass takes, when the
  // list has runs enough.
  std::vector<std::string> batch = {word, word.substr(0, word.size() / 2), ""};
  for (const reference_token& run : reference_tokens(text)) {
    if (batch.size() >= 19) break;
    batch.push_back(reference_normalise(run.bytes));
  }
  batch.push_back(word);
  std::vector<std::string_view> views(batch.begin(), batch.end());
  std::vector<correction_list> batch_found(batch.size());

  auto same = [](const correction_list& a, const correction_list& b) {
    if (a.count != b.count) return false;
    for (std::size_t k = 0; k < a.count; ++k) {
      const correction &x = a.best[k], &y = b.best[k];
      if (x.size != y.size || std::memcmp(x.word, y.word, x.size) != 0 || x.edits != y.edits ||
          x.cost != y.cost || x.place != y.place || x.whole != y.whole)
        return false;
    }
    return true;
  };
  const kernel_set& before = chosen_kernels();
  auto check = [&](const kernel_set& set) {
    choose_kernels(set);
    const word_list list = make_word_list(text);
    const std::unique_ptr<correction_memory> memory(new correction_memory);
    const correction_list found = suggest_corrections(list, word, wanted);
    if (found.count != expected.size()) std::abort();
    for (std::size_t k = 0; k < found.count; ++k) {
      const correction& c = found.best[k];
      const reference_correction& e = expected[k];
      if (std::string(reinterpret_cast<const char*>(c.word), c.size) != e.word ||
          c.edits != e.edits || c.cost != e.cost || c.place != e.place || c.whole != e.whole)
        std::abort();
    }
    suggest_corrections_for(list, views.data(), views.size(), wanted, batch_found.data());
    for (std::size_t k = 0; k < batch.size(); ++k)
      if (!same(batch_found[k], suggest_corrections(list, batch[k], wanted))) std::abort();
    for (int round = 0; round < 2; ++round) {
      std::vector<correction_list> remembered(batch.size());
      suggest_corrections_for(list, views.data(), views.size(), wanted, remembered.data(),
                              memory.get());
      for (std::size_t k = 0; k < batch.size(); ++k)
        if (!same(remembered[k], batch_found[k])) std::abort();
    }
  };
  for (const kernel_set& set : kernel_sets())
    if (runs_here(set)) check(set);
  for (const kernel_set& set : emulated_kernel_sets()) check(set);
  choose_kernels(before);
  return 0;
}
