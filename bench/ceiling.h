// The AVX2 and AVX-512 kernels' loads and compares with nothing else, as
// yardsticks.
#pragma once

#include <cstddef>

// Scans `size` bytes with two offset probes whose bytes are absent, 128
// positions a round; nullptr where this build has no AVX2.
extern bool (*const two_probe_loop)(const unsigned char* text, std::size_t size);
// Whether this CPU runs it.
bool two_probe_loop_runs();

// The same with the 512-bit kernel's operations, 256 positions a round
// (aligned first-probe loads, XOR and vpternlogd, minima, one test);
// nullptr where this build has no AVX-512. It runs where the "avx512" set
// of checking/kernels.h does.
extern bool (*const two_probe_loop_512)(const unsigned char* text, std::size_t size);
