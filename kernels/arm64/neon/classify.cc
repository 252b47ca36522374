// The document's classification with NEON's vectors: the loop of
// kernels/generic/classify_loop.h.
#include <cstddef>
#include <cstdint>

#include "kernels/arm64/neon/vector.h"
#include "kernels/classify.h"

namespace {

#define SPELLCHECK_KERNEL SPELLCHECK_NEON
#include "kernels/generic/classify_loop.h"

#undef SPELLCHECK_KERNEL

}  // namespace

SPELLCHECK_NEON std::uint64_t classify_neon(const unsigned char* bytes, std::uint64_t* not_lower) {
  return classify_bytes<neon_vector>(bytes, not_lower);
}
