#include "tests/simde/emulated_kernels.h"

// dictionary/scan_avx512.cc built against SIMDe under this name.
bool scan_avx512_simde(const unsigned char* text, std::size_t text_size, const unsigned char* token,
                       std::size_t token_size, const scan_probes& probes);

const std::vector<emulated_kernel>& emulated_kernels() {
  static const std::vector<emulated_kernel> kernels = {{"avx512_simde", scan_avx512_simde}};
  return kernels;
}
