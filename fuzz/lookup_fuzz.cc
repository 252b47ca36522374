// normalise_token() and dictionary_contains() on arbitrary bytes, on every
// instruction set this CPU runs and every emulated kernel, against the plain
// rules.
// Input: one byte giving the token's length (0..71), the token, then the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kernels/bytes.h"
#include "dictionary/dictionary.h"
#include "kernels/kernels.h"
#include "tests/reference.h"
#include "tests/simde/emulated_kernels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t length = std::min<std::size_t>(data[0] % 72, size - 1);
  std::string token(reinterpret_cast<const char*>(data + 1), length);
  std::string text(reinterpret_cast<const char*>(data + 1 + length), size - 1 - length);

  std::string normalised = token;
  auto* bytes = reinterpret_cast<unsigned char*>(normalised.data());
  normalised.resize(normalise_token(bytes, bytes + normalised.size(), bytes, normalised.size()));
  if (normalised != reference_normalise(token)) std::abort();

  auto check = [&](const kernel_set& set) {
    const word_list list = make_word_list(text, set);
    for (const std::string& t : {token, normalised}) {
      if (dictionary_contains(list, t) != reference_contains(text, t)) std::abort();
      // A token cut from the text itself is always found.
      if (!text.empty()) {
        std::size_t at = t.size() % text.size();
        std::string piece = text.substr(at, t.size());
        if (!dictionary_contains(list, piece)) std::abort();
      }
    }
  };
  for (const kernel_set& set : kernel_sets())
    if (runs_here(set)) check(set);
  // The kernels built against an emulation, for CPUs without their sets.
  for (const kernel_set& set : emulated_kernel_sets()) check(set);
  return 0;
}
