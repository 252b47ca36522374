// 64-bit ARM (AArch64). Advanced SIMD is part of every ARMv8-A CPU, and so
// of the baseline the whole program is compiled for: the NEON set runs
// wherever the program runs, and its check has nothing to read.
#include "kernels/arm64/kernels.h"
#include "kernels/arm64/neon/target.h"
#include "kernels/kernels.h"

namespace {

const kernel_set kSets[] = {
    {"portable", "", scan_portable, nullptr, sieve_portable, sieve_batch_portable},
    {"neon", SPELLCHECK_NEON_FEATURES, scan_neon, classify_neon, sieve_neon, sieve_batch_neon},
};

}  // namespace

kernel_table kernel_sets() { return {kSets, sizeof kSets / sizeof kSets[0]}; }

bool runs_here(const kernel_set&) { return true; }
