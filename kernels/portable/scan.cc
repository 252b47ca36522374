// The portable kernel, for CPUs without a vector kernel and as the reference
// the vector kernels are tested against: memchr() finds each place where the
// rarest probe byte sits, and only there are the other probes and the token
// compared.
#include <cstring>

#include "kernels/scan.h"
#include "kernels/generic/scan_candidates.h"

bool scan_portable(const unsigned char* text, std::size_t text_size, const unsigned char* token,
                   std::size_t token_size, const scan_probes& p) {
  const std::size_t candidates = text_size - token_size + 1;
  // Candidate i has its first probe at text[i + offset[0]].
  const unsigned char* first = text + p.offset[0];
  std::size_t i = 0;
  while (i < candidates) {
    const void* hit = std::memchr(first + i, p.byte[0], candidates - i);
    if (hit == nullptr) return false;
    i = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - first);
    if (scan_positions(text, i, i + 1, token, token_size, p)) return true;
    ++i;
  }
  return false;
}
