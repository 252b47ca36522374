// x86 and x86-64: a kernel for each vector instruction set. The 512-bit set
// classifies with AVX2's: over a real document the whole document side is
// under 1 % of the run, so a wider kernel would save nothing measurable.
#include "checking/classify.h"

classify_kernel classify_kernel_for(instruction_set set) {
  switch (set) {
    case instruction_set::avx512:
    case instruction_set::avx2: return classify_avx2;
    case instruction_set::sse2: return classify_sse2;
    case instruction_set::portable: break;
  }
  return nullptr;
}
