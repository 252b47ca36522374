// In place of kernels/arm64/neon/intrinsics.h when the tests build the NEON
// kernels a second time (see CMakeLists.txt here): the same intrinsics from
// SIMDe, in plain code for whatever CPU runs the tests.
#pragma once

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/arm/neon.h>

#include "kernels/arm64/neon/target.h"
