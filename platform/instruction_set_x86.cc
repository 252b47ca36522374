// x86 and x86-64. SSE2 is part of x86-64 but not of 32-bit x86, so it is
// asked about too. AVX-512 is read from cpuid and xgetbv here (see
// x86_features.h), since it takes the system's support as well as the CPU's.
#include <cpuid.h>

#include "platform/instruction_set.h"
#include "platform/x86_features.h"

namespace {

x86_cpu_bits read_cpu_bits() {
  x86_cpu_bits bits{0, 0, 0};
  unsigned eax, ebx, ecx, edx;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) bits.leaf1_ecx = ecx;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0) bits.leaf7_ebx = ebx;
  // xgetbv is an invalid instruction where the system has not enabled it.
  if ((bits.leaf1_ecx & kOsxsave) != 0) {
    unsigned low, high;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    bits.xcr0 = low | std::uint64_t{high} << 32;
  }
  return bits;
}

}  // namespace

bool instruction_set_supported(instruction_set set) {
  __builtin_cpu_init();
  switch (set) {
    case instruction_set::portable: return true;
    case instruction_set::sse2: return __builtin_cpu_supports("sse2");
    case instruction_set::avx2: return __builtin_cpu_supports("avx2");
    case instruction_set::avx512: {
      static const bool usable = avx512_usable(read_cpu_bits());
      return usable;
    }
  }
  return false;
}
