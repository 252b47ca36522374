// Whitespace and lower-case letters found 64 bytes at a time, for the
// document scan's fast path. One kernel per instruction set, chosen with the
// word-list scan's path (SPELLCHECK_SCAN included); the portable path has no
// kernel and scans byte by byte.
#pragma once

#include <cstdint>

#include "dictionary/scan.h"

// Bit k of the result is set when bytes[k] is one of the six whitespace
// bytes; bit k of *unusual when bytes[k] is neither whitespace nor a to z,
// so that a token holding it may need normalising. Reads bytes[0..63].
using classify_kernel = std::uint64_t (*)(const unsigned char* bytes, std::uint64_t* unusual);

std::uint64_t classify_sse2(const unsigned char* bytes, std::uint64_t* unusual);
std::uint64_t classify_avx2(const unsigned char* bytes, std::uint64_t* unusual);

// The kernel of a supported path, or nullptr for the portable path.
classify_kernel classify_kernel_for(scan_path path);
