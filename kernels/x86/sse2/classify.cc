// The document's classification with SSE2's vectors: the loop of
// kernels/generic/classify_loop.h.
#include <cstddef>
#include <cstdint>

#include "kernels/classify.h"
#include "kernels/x86/sse2/vector.h"

namespace {

#define SPELLCHECK_KERNEL SPELLCHECK_SSE2
#include "kernels/generic/classify_loop.h"

#undef SPELLCHECK_KERNEL

}  // namespace

SPELLCHECK_SSE2 std::uint64_t classify_sse2(const unsigned char* bytes, std::uint64_t* not_lower) {
  return classify_bytes<sse2_vector>(bytes, not_lower);
}
