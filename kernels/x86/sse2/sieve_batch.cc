// The batch sieve with SSE2's 16-byte vectors: the compares of
// kernels/generic/sieve_batch_compares.h.
#include "kernels/bytes.h"
#include "kernels/generic/sieve_loop.h"
#include "kernels/x86/sse2/vector.h"

namespace {

#define SPELLCHECK_KERNEL SPELLCHECK_SSE2
#include "kernels/generic/sieve_batch_compares.h"

#undef SPELLCHECK_KERNEL

}  // namespace

SPELLCHECK_SSE2 void sieve_batch_sse2(const unsigned char* text, std::size_t size,
                          const sieve_batch& batch, sieve_sink sink) {
  const sieve_batch_compares<sse2_vector> classify(batch);
  sieve_batch_blocks(text, size, batch, sink, classify, sieve_count_swar{});
}
