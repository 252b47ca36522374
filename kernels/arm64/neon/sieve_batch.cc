// The batch sieve with NEON's 16-byte vectors: the compares of
// kernels/generic/sieve_batch_compares.h.
#include "kernels/bytes.h"
#include "kernels/generic/sieve_loop.h"
#include "kernels/arm64/neon/vector.h"

namespace {

#define SPELLCHECK_KERNEL SPELLCHECK_NEON
#include "kernels/generic/sieve_batch_compares.h"

#undef SPELLCHECK_KERNEL

}  // namespace

SPELLCHECK_NEON void sieve_batch_neon(const unsigned char* text, std::size_t size,
                          const sieve_batch& batch, sieve_sink sink) {
  const sieve_batch_compares<neon_vector> classify(batch);
  sieve_batch_blocks(text, size, batch, sink, classify, sieve_count_instruction{});
}
