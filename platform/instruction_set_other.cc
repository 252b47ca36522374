// CPU families without vector kernels of ours: the portable code only.
#include "platform/instruction_set.h"

bool instruction_set_supported(instruction_set set) { return set == instruction_set::portable; }
