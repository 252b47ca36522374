// The document's classification with AVX2's vectors: the loop of
// kernels/generic/classify_loop.h.
#include <cstddef>
#include <cstdint>

#include "kernels/classify.h"
#include "kernels/x86/avx2/vector.h"

namespace {

#define SPELLCHECK_KERNEL SPELLCHECK_AVX2
#include "kernels/generic/classify_loop.h"

#undef SPELLCHECK_KERNEL

}  // namespace

SPELLCHECK_AVX2 std::uint64_t classify_avx2(const unsigned char* bytes, std::uint64_t* not_lower) {
  return classify_bytes<avx2_vector>(bytes, not_lower);
}
