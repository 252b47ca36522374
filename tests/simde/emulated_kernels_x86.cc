#include "tests/simde/emulated_kernels.h"

// kernels/x86/avx512/{scan,sieve}.cc and kernels/arm64/neon/*.cc built
// against SIMDe are these names (tests/simde/CMakeLists.txt renames them
// so), declared as the real ones are.
#define scan_avx512 scan_avx512_simde
#define sieve_avx512 sieve_avx512_simde
#define sieve_batch_avx512 sieve_batch_avx512_simde
#include "kernels/x86/kernels.h"
#undef scan_avx512
#undef sieve_avx512
#undef sieve_batch_avx512

#define scan_neon scan_neon_simde
#define classify_neon classify_neon_simde
#define sieve_neon sieve_neon_simde
#define sieve_batch_neon sieve_batch_neon_simde
#include "kernels/arm64/kernels.h"
#undef scan_neon
#undef classify_neon
#undef sieve_neon
#undef sieve_batch_neon

// They run on any CPU. The 512-bit set classifies the document with the
// kernel of the fastest set this CPU runs, whose features it then needs; the
// NEON set has a classifier of its own, emulated too, and needs nothing.
const std::vector<kernel_set>& emulated_kernel_sets() {
  static const kernel_set& native = kernels_for(nullptr, runs_here);
  static const std::vector<kernel_set> sets = {
      {"avx512_simde", native.features, scan_avx512_simde, native.classify, sieve_avx512_simde,
       sieve_batch_avx512_simde},
      {"neon_simde", "", scan_neon_simde, classify_neon_simde, sieve_neon_simde,
       sieve_batch_neon_simde}};
  return sets;
}
