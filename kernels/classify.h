// Whitespace and lower-case letters found 64 bytes at a time, for the
// document scan's fast path. One kernel per vector instruction set (listed
// in kernels/kernels.h); the portable set has none and the scan goes byte
// by byte.
#pragma once

#include <cstdint>

// A token made of lower-case letters alone is what normalising leaves as it
// is, so it is looked up where it lies. Any other byte sends its token
// through the normaliser first, even one that normalising keeps (a digit, a
// byte of UTF-8): that costs a copy, not a wrong count, and keeps the test
// down to one range that a vector compares at once.
constexpr bool is_lower_letter(unsigned char byte) { return byte >= 'a' && byte <= 'z'; }

// Bit k of the result is set when bytes[k] is one of the six whitespace
// bytes; bit k of *not_lower when bytes[k] is a token byte that is not
// is_lower_letter(). Reads bytes[0..63].
using classify_kernel = std::uint64_t (*)(const unsigned char* bytes, std::uint64_t* not_lower);
