#include "tests/simde/emulated_kernels.h"

// kernels/x86/avx512/scan.cc and sieve.cc built against SIMDe are these
// names (tests/simde/CMakeLists.txt renames them so), declared as the real
// ones are.
#define scan_avx512 scan_avx512_simde
#define sieve_avx512 sieve_avx512_simde
#include "kernels/x86/kernels.h"
#undef scan_avx512
#undef sieve_avx512

// They run on any CPU, beside the classifier of the fastest set this one
// runs, whose features they then need.
const std::vector<kernel_set>& emulated_kernel_sets() {
  static const kernel_set& native = kernels_for(nullptr, runs_here);
  static const std::vector<kernel_set> sets = {
      {"avx512_simde", native.features, scan_avx512_simde, native.classify, sieve_avx512_simde}};
  return sets;
}
