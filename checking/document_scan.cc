#include "checking/document_scan.h"

#include <algorithm>

namespace {

// A token holds no whitespace, so it can only be found inside a run of the
// word list's text that holds none either: a token longer than the longest
// such run (23 bytes for a real English list) is missing whatever its bytes,
// and need not be held beyond that. One pass over the list per check.
std::size_t longest_run_without_whitespace(std::string_view text) {
  std::size_t longest = 0, run = 0;
  for (unsigned char c : text) {
    run = kByteTable.kind[c] == kSpace ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest;
}

}  // namespace

scan_context make_scan_context(std::string_view dictionary_text) {
  const kernel_set& kernels = chosen_kernels();
  return {dictionary_text, longest_run_without_whitespace(dictionary_text) + 1, kernels.scan,
          kernels.classify};
}

