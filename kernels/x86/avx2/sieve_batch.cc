// The batch sieve with AVX2's 32-byte vectors: the compares of
// kernels/generic/sieve_batch_compares.h.
#include "kernels/bytes.h"
#include "kernels/generic/sieve_loop.h"
#include "kernels/x86/avx2/vector.h"

namespace {

#define SPELLCHECK_KERNEL SPELLCHECK_AVX2
#include "kernels/generic/sieve_batch_compares.h"

#undef SPELLCHECK_KERNEL

}  // namespace

SPELLCHECK_AVX2 void sieve_batch_avx2(const unsigned char* text, std::size_t size,
                          const sieve_batch& batch, sieve_sink sink) {
  const sieve_batch_compares<avx2_vector> classify(batch);
  sieve_batch_blocks(text, size, batch, sink, classify, sieve_count_instruction{});
}
