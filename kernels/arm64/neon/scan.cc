// The NEON kernel: the loop of kernels/generic/scan_loop.h with 16 candidate
// positions per vector, four vectors a round of 64, as SSE2's.
#include <cstdint>
#include <cstring>

#include "kernels/arm64/neon/vector.h"
#include "kernels/generic/scan_candidates.h"
#include "kernels/scan.h"

namespace {

#define SPELLCHECK_KERNEL SPELLCHECK_NEON
#include "kernels/generic/scan_loop.h"

#undef SPELLCHECK_KERNEL

}  // namespace

SPELLCHECK_NEON bool scan_neon(const unsigned char* text, std::size_t text_size,
                               const unsigned char* token, std::size_t token_size,
                               const scan_probes& p) {
  return scan_text<neon_vector>(text, text_size, token, token_size, p);
}
