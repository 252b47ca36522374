/*
 * Every scan path gets nullptr here, so callers scan byte by byte.
 */
#include "checking/classify.h"

classify_kernel classify_kernel_for(scan_path) { return nullptr; }
