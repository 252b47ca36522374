// The batch sieve's masks for a vector set without a byte shuffle of its
// own, or with one too narrow to pay: whitespace and the dropped
// characters once a block, each of the batch's bytes one compare a vector,
// and each word's masks the OR of its bytes' (sieve_batch_ors). Included as
// kernels/generic/classify_loop.h is, inside a set's own anonymous
// namespace with SPELLCHECK_KERNEL defined, over its vector operations;
// 16- and 32-byte vectors.
#pragma once

#include "kernels/bytes.h"
#include "kernels/generic/sieve_loop.h"

template <typename V>
struct sieve_batch_compares {
  using vector = typename V::type;
  static constexpr std::size_t parts = 64 / V::width;
  static_assert(parts == 2 || parts == 4, "16- or 32-byte vectors");

  vector bytes[kSieveBytes];
  std::size_t count;
  sieve_batch_ors ors;

  SPELLCHECK_KERNEL explicit sieve_batch_compares(const sieve_batch& batch) : count(batch.bytes), ors(batch) {
    for (std::size_t i = 0; i < count; ++i) bytes[i] = V::splat(batch.byte[i]);
  }

  // Bytes in [low, low + span], in 8-bit wrapping arithmetic.
  SPELLCHECK_KERNEL static vector in_range(vector b, unsigned char low, unsigned char span) {
    const vector d = V::minus(b, V::splat(low));
    return V::equal(V::low(d, V::splat(span)), d);
  }
  SPELLCHECK_KERNEL static vector is_space(vector b) {
    return V::either(V::equal(b, V::splat(0x20)), in_range(b, 0x09, 4));
  }
  // The five tests of dropped_by_tests() (kernels/bytes.h).
  SPELLCHECK_KERNEL static vector dropped(vector b) {
    const vector up = V::either(b, V::splat(0x20));
    return V::either(
        V::either(in_range(b, 0x21, 14), in_range(up, '}', 1)),
        V::either(V::either(V::equal(up, V::splat('`')), V::equal(up, V::splat('{'))),
                  V::equal(V::either(b, V::splat(0x02)), V::splat('?'))));
  }
  // The 64 bits of one mask a vector.
  SPELLCHECK_KERNEL static std::uint64_t bits64(const vector* v) {
    if constexpr (parts == 2)
      return V::bits(v[0]) | std::uint64_t{V::bits(v[1])} << 32;
    else
      return V::bits(v[0]) | std::uint64_t{V::bits(v[1])} << 16 |
             std::uint64_t{V::bits(v[2])} << 32 | std::uint64_t{V::bits(v[3])} << 48;
  }

  SPELLCHECK_KERNEL void operator()(const unsigned char* block, sieve_masks& m,
                                    std::uint64_t (*masks)[3]) const {
    vector lowered[parts], space[parts], drop[parts], hit[parts];
#pragma GCC unroll 4
    for (std::size_t k = 0; k < parts; ++k) {
      const vector b = V::load(block + k * V::width);
      lowered[k] = V::either(b, V::splat(0x20));
      space[k] = is_space(b);
      drop[k] = dropped(b);
    }
    m.space = bits64(space);
    m.drop = bits64(drop);
    std::uint64_t eq[kSieveBytes + 1];
    for (std::size_t i = 0; i < count; ++i) {
#pragma GCC unroll 4
      for (std::size_t k = 0; k < parts; ++k) hit[k] = V::equal(lowered[k], bytes[i]);
      eq[i] = bits64(hit);
    }
    eq[kSieveBytes] = 0;
    ors(eq, masks);
  }
};
