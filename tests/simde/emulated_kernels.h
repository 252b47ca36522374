// Kernels built for instructions this CPU may lack, compiled once more
// against an emulation so that they run anywhere: the tests and the fuzz
// targets run them through the same cases as the native kernels (by
// substitute_scan_kernel), and every line of them runs on any machine.
#pragma once

#include <vector>

#include "dictionary/scan.h"

struct emulated_kernel {
  const char* name;  // the set's name and "_simde": "avx512_simde"
  scan_kernel scan;
};

// Every such kernel of this CPU family; none where the family has none.
const std::vector<emulated_kernel>& emulated_kernels();
