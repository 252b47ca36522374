// CPU families without vector kernels of ours: the portable code only.
#include "kernels/kernels.h"

namespace {

const kernel_set kSets[] = {
    {"portable", "", scan_portable, nullptr, sieve_portable, sieve_batch_portable},
};

}  // namespace

kernel_table kernel_sets() { return {kSets, 1}; }

bool runs_here(const kernel_set&) { return true; }
