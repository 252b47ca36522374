#include "tests/simde/emulated_kernels.h"

const std::vector<emulated_kernel>& emulated_kernels() {
  static const std::vector<emulated_kernel> none;
  return none;
}
