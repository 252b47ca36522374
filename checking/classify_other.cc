// CPU families without a vector kernel of ours: the byte-by-byte scan only.
#include "checking/classify.h"

classify_kernel classify_kernel_for(instruction_set) { return nullptr; }
