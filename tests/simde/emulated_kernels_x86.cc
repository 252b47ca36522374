#include "tests/simde/emulated_kernels.h"

// dictionary/scan_avx512.cc and checking/sieve_avx512.cc built against SIMDe
// under these names.
bool scan_avx512_simde(const unsigned char* text, std::size_t text_size, const unsigned char* token,
                       std::size_t token_size, const scan_probes& probes);
void sieve_avx512_simde(const unsigned char* text, std::size_t size, const sieve_pattern& pattern,
                        sieve_sink sink, void* context);

namespace {

bool always() { return true; }
bool runs_here(const kernel_set& set) { return set.supported(); }

}  // namespace

const std::vector<kernel_set>& emulated_kernel_sets() {
  static const std::vector<kernel_set> sets = {
      {"avx512_simde", always, scan_avx512_simde, kernels_for(nullptr, runs_here).classify,
       sieve_avx512_simde}};
  return sets;
}
