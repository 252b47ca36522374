// Supplied by the file CMake picks for the target CPU family.
#pragma once

#include "dictionary/scan.h"

// The kernel of a path; only meaningful for a supported path.
scan_kernel kernel_for(scan_path path);
