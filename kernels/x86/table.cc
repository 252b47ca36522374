// x86 and x86-64. SSE2 is part of x86-64 but not of 32-bit x86, so it is
// asked about too. Every set's check reads cpuid and xgetbv here and asks
// for each feature its code is compiled for (its target.h), the system's
// support for the registers included; the 512-bit set classifies the
// document with AVX2's kernel, since over a real document the whole
// document side is under 1 % of the run.
#include <cpuid.h>

#include "kernels/kernels.h"
#include "kernels/x86/avx2/target.h"
#include "kernels/x86/avx512/target.h"
#include "kernels/x86/features.h"
#include "kernels/x86/kernels.h"
#include "kernels/x86/sse2/target.h"

namespace {

x86_cpu_bits read_cpu_bits() {
  x86_cpu_bits bits{0, 0, 0, 0};
  unsigned eax, ebx, ecx, edx;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) {
    bits.leaf1_ecx = ecx;
    bits.leaf1_edx = edx;
  }
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0) bits.leaf7_ebx = ebx;
  // xgetbv is an invalid instruction where the system has not enabled it.
  if ((bits.leaf1_ecx & kOsxsave) != 0) {
    unsigned low, high;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    bits.xcr0 = low | std::uint64_t{high} << 32;
  }
  return bits;
}

const kernel_set kSets[] = {
    {"portable", "", scan_portable, nullptr, sieve_portable, sieve_batch_portable},
    {"sse2", SPELLCHECK_SSE2_FEATURES, scan_sse2, classify_sse2, sieve_sse2, sieve_batch_sse2},
    {"avx2", SPELLCHECK_AVX2_FEATURES, scan_avx2, classify_avx2, sieve_avx2, sieve_batch_avx2},
    {"avx512", SPELLCHECK_AVX512_FEATURES, scan_avx512, classify_avx2, sieve_avx512, sieve_batch_avx512},
};

}  // namespace

kernel_table kernel_sets() { return {kSets, sizeof kSets / sizeof kSets[0]}; }

bool runs_here(const kernel_set& set) {
  static const x86_cpu_bits cpu = read_cpu_bits();
  return x86_runs(set.features, cpu);
}
