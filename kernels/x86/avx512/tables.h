// The 512-bit kernels' tables by halves (sieve.cc and sieve_batch.cc): a
// 16-byte table put in each lane, and the bit of a byte's high half. Its
// own anonymous namespace, as the kernels' helpers have: the tests build
// these kernels a second time against SIMDe, where the vector types may be
// the same and the bodies not.
#pragma once

#include <cstring>

#include "kernels/x86/avx512/intrinsics.h"

namespace {

// A 16-byte table in each of the four lanes that a shuffle reads apart.
SPELLCHECK_AVX512 inline __m512i four_times(const unsigned char* table) {
  unsigned char lanes[64];
  for (int lane = 0; lane < 4; ++lane) std::memcpy(lanes + 16 * lane, table, 16);
  return _mm512_loadu_si512(lanes);
}

constexpr unsigned char kHighBit[16] = {1, 2, 4, 8, 16, 32, 64, 128, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr unsigned char kHighBitAny[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                           1, 2, 4, 8, 16, 32, 64, 128};

}  // namespace
