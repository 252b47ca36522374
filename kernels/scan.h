// The substring scan behind dictionary_contains(): one kernel per
// instruction set (kernels/kernels.h lists them), all giving the same
// answers.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes of the token that a kernel compares at many positions at once,
// and where they stand in the token. A position of the text is a candidate
// only where the first `count` probes all match; the whole token is compared
// only there. All three are always valid bytes of the token at their offsets.
struct scan_probes {
  std::size_t offset[3];
  unsigned char byte[3];
  int count;         // 2 or 3: how many probes the vector kernels compare
  bool cover_token;  // those probes are every byte of the token: no comparison needed
  // How often a place matches the first two probes by chance: their
  // frequencies multiplied, in parts per 10,000 each. `count` compares it
  // with a limit tuned for 128 positions a round; a kernel with wider
  // rounds meets chance pairs more often and takes its own limit.
  unsigned long pair_frequency;
  // How often the first probe alone stands at a place, in parts per 10,000.
  unsigned first_frequency;
};

// A kernel: is `token` (1 <= size <= text size) in `text`?
using scan_kernel = bool (*)(const unsigned char* text, std::size_t text_size,
                             const unsigned char* token, std::size_t token_size,
                             const scan_probes& probes);

// The kernel every CPU runs; the vector kernels are declared where the
// sets are listed.
bool scan_portable(const unsigned char* text, std::size_t text_size, const unsigned char* token,
                   std::size_t token_size, const scan_probes& probes);
