// The batch's bytes: made once per batch, outside every kernel.
#include <cstring>

#include "kernels/sieve.h"

// Maps each byte of the word, with 0x20 set, to its index in the batch's byte table, appending the
// ones not there yet, and lists those indexes for the whole word, its first three and its last
// three bytes. New entries are written beyond the current counts, which move only at the end, so
// an early false leaves the batch's contents unchanged.
bool sieve_batch_add(sieve_batch& batch, const sieve_pattern& pattern, void* context) {
  if (batch.count == kSieveBatch) return false;
  const std::size_t j = batch.count;
  std::size_t bytes = batch.bytes;
  unsigned char seen[3][256];
  std::memset(seen, 0, sizeof seen);
  unsigned char uses[3] = {0, 0, 0};
  const std::size_t m = pattern.typed_size;
  for (std::size_t i = 0; i < m; ++i) {
    const unsigned char b = static_cast<unsigned char>(pattern.typed[i] | 0x20);
    std::size_t k = 0;
    while (k < bytes && batch.byte[k] != b) ++k;
    if (k == bytes) {
      if (bytes == kSieveBytes) return false;
      batch.byte[bytes++] = b;
    }
    // The parts overlap in short words: with m = 5, i = 2 is in all three.
    const bool in_part[3] = {true, i < 3, i + 3 >= m};
    for (unsigned part = 0; part < 3; ++part) {
      if (!in_part[part] || seen[part][b] != 0) continue;
      seen[part][b] = 1;
      batch.index[j][part][uses[part]++] = static_cast<unsigned char>(k);
    }
  }
  for (unsigned part = 0; part < 3; ++part)
    std::memset(batch.index[j][part] + uses[part], kSieveBytes, kSieveBytes - uses[part]);
  batch.bytes = bytes;
  std::memcpy(batch.uses[j], uses, sizeof uses);
  batch.pattern[j] = &pattern;
  batch.context[j] = context;
  ++batch.count;
  return true;
}
