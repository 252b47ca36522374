// Kernels built for instructions this CPU may lack, compiled once more
// against an emulation so that they run anywhere: the tests and the fuzz
// targets choose them as sets of their own beside the build's table, so
// that they run through the same cases as the native kernels and every
// line of them runs on any machine.
#pragma once

#include <vector>

#include "kernels/kernels.h"

// Every such set of this CPU family, none where the family has none. Each
// is named after its set and "_simde" ("avx512_simde", "neon_simde") and
// runs on any CPU; one without a classifier of its own classifies the
// document with the kernel of the fastest set this CPU runs.
const std::vector<kernel_set>& emulated_kernel_sets();
