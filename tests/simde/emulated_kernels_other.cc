/*
 * Supplies an empty list of emulated kernel sets.
 */
#include "tests/simde/emulated_kernels.h"

const std::vector<kernel_set>& emulated_kernel_sets() {
  // Static, so the returned reference outlives the call.
  static const std::vector<kernel_set> none;
  return none;
}
