/*
 * Stands in where neither loop is built: null pointers, never runnable.
 */
#include "bench/ceiling.h"

bool (*const two_probe_loop)(const unsigned char*, std::size_t) = nullptr;
bool (*const two_probe_loop_512)(const unsigned char*, std::size_t) = nullptr;

bool two_probe_loop_runs() { return false; }
