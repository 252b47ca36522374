// CPU families without a vector kernel of ours: the portable kernel only.
#include "dictionary/scan.h"

scan_kernel scan_kernel_for(instruction_set) { return scan_portable; }
