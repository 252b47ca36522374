// The AVX2 kernel: the loop of kernels/generic/scan_loop.h with 32 candidate
// positions per vector, four vectors a round of 128.
#include <cstdint>
#include <cstring>

#include "kernels/generic/scan_candidates.h"
#include "kernels/scan.h"
#include "kernels/x86/avx2/vector.h"

namespace {

#define SPELLCHECK_KERNEL SPELLCHECK_AVX2
#include "kernels/generic/scan_loop.h"

#undef SPELLCHECK_KERNEL

}  // namespace

SPELLCHECK_AVX2 bool scan_avx2(const unsigned char* text, std::size_t text_size,
                               const unsigned char* token, std::size_t token_size,
                               const scan_probes& p) {
  return scan_text<avx2_vector>(text, text_size, token, token_size, p);
}
