// x86 and x86-64. SSE2 is part of x86-64 but not of 32-bit x86, so it is
// asked about too.
#include "platform/instruction_set.h"

bool instruction_set_supported(instruction_set set) {
  __builtin_cpu_init();
  switch (set) {
    case instruction_set::portable: return true;
    case instruction_set::sse2: return __builtin_cpu_supports("sse2");
    case instruction_set::avx2: return __builtin_cpu_supports("avx2");
  }
  return false;
}
