// x86 and x86-64: a kernel for each vector instruction set.
#include "checking/classify.h"

classify_kernel classify_kernel_for(instruction_set set) {
  switch (set) {
    case instruction_set::avx2: return classify_avx2;
    case instruction_set::sse2: return classify_sse2;
    case instruction_set::portable: break;
  }
  return nullptr;
}
