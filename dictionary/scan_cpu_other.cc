// CPUs without a vector kernel of ours: the portable kernel only.
#include "dictionary/scan.h"
#include "dictionary/scan_cpu.h"

bool scan_path_supported(scan_path path) { return path == scan_path::portable; }

scan_kernel kernel_for(scan_path) { return scan_portable; }
