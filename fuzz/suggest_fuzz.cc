// suggest_corrections() on arbitrary word lists and words, on every
// instruction set this CPU runs and every emulated kernel, against the plain
// way (tests/reference.h).
// Input: one byte giving how many are wanted (1..20), one giving the word's
// length (0..71), the word, then the list's text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernels/kernels.h"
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

  const kernel_set& before = chosen_kernels();
  auto check = [&](const kernel_set& set) {
    choose_kernels(set);
    const correction_list found = suggest_corrections(make_word_list(text), word, wanted);
    if (found.count != expected.size()) std::abort();
    for (std::size_t k = 0; k < found.count; ++k) {
      const correction& c = found.best[k];
      const reference_correction& e = expected[k];
      if (std::string(reinterpret_cast<const char*>(c.word), c.size) != e.word ||
          c.edits != e.edits || c.cost != e.cost || c.place != e.place || c.whole != e.whole)
        std::abort();
    }
  };
  for (const kernel_set& set : kernel_sets())
    if (runs_here(set)) check(set);
  for (const kernel_set& set : emulated_kernel_sets()) check(set);
  choose_kernels(before);
  return 0;
}
