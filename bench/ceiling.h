// The AVX2 kernel's loads and compares with nothing else, as a yardstick.
#pragma once

#include <cstddef>

// Scans `size` bytes with two offset probes whose bytes are absent, 128
// positions a round; nullptr where this build has no AVX2.
extern bool (*const two_probe_loop)(const unsigned char* text, std::size_t size);
// Whether this CPU runs it.
bool two_probe_loop_runs();
