#include "tests/simde/emulated_kernels.h"

// dictionary/scan_avx512.cc built against SIMDe under this name.
bool scan_avx512_simde(const unsigned char* text, std::size_t text_size, const unsigned char* token,
                       std::size_t token_size, const scan_probes& probes);

namespace {

bool always() { return true; }
bool runs_here(const kernel_set& set) { return set.supported(); }

}  // namespace

const std::vector<kernel_set>& emulated_kernel_sets() {
  static const std::vector<kernel_set> sets = {
      {"avx512_simde", always, scan_avx512_simde, kernels_for(nullptr, runs_here).classify,
       kernels_for(nullptr, runs_here).sieve}};
  return sets;
}
