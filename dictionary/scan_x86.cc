// x86 and x86-64: a kernel for each instruction set.
#include "dictionary/scan.h"

scan_kernel scan_kernel_for(instruction_set set) {
  switch (set) {
    case instruction_set::avx512: return scan_avx512;
    case instruction_set::avx2: return scan_avx2;
    case instruction_set::sse2: return scan_sse2;
    case instruction_set::portable: break;
  }
  return scan_portable;
}
