// The intrinsics of the NEON kernels (the files beside this one). The tests
// build the same kernels a second time against SIMDe, so that their logic
// runs on x86 machines too, with a header of this name of their own that
// comes first on their include path (tests/simde/kernels/arm64/neon/): the
// kernels' sources stay one.
#pragma once

#include <arm_neon.h>

#include "kernels/arm64/neon/target.h"
