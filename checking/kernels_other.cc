// CPU families without vector kernels of ours: the portable code only.
#include "checking/kernels.h"

namespace {

bool always() { return true; }

const kernel_set kSets[] = {
    {"portable", always, scan_portable, nullptr, sieve_portable},
};

}  // namespace

kernel_table kernel_sets() { return {kSets, 1}; }
