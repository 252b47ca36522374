// x86 and x86-64. SSE2 is part of x86-64 but not of 32-bit x86, so it is
// asked about too. AVX-512 is read from cpuid and xgetbv here (see
// platform/x86_features.h), since it takes the system's support as well as
// the CPU's. Each set's kernels live in files of their own, compiled with
// the set's target attribute on the kernel functions alone; the 512-bit set
// classifies the document with AVX2's kernel, since over a real document the
// whole document side is under 1 % of the run.
#include <cpuid.h>

#include "checking/kernels.h"
#include "platform/x86_features.h"

bool scan_sse2(const unsigned char* text, std::size_t text_size, const unsigned char* token,
               std::size_t token_size, const scan_probes& probes);
bool scan_avx2(const unsigned char* text, std::size_t text_size, const unsigned char* token,
               std::size_t token_size, const scan_probes& probes);
bool scan_avx512(const unsigned char* text, std::size_t text_size, const unsigned char* token,
                 std::size_t token_size, const scan_probes& probes);
std::uint64_t classify_sse2(const unsigned char* bytes, std::uint64_t* not_lower);
std::uint64_t classify_avx2(const unsigned char* bytes, std::uint64_t* not_lower);
void sieve_sse2(const unsigned char* text, std::size_t size, const sieve_pattern& pattern,
                sieve_sink sink, void* context);
void sieve_avx2(const unsigned char* text, std::size_t size, const sieve_pattern& pattern,
                sieve_sink sink, void* context);
void sieve_avx512(const unsigned char* text, std::size_t size, const sieve_pattern& pattern,
                  sieve_sink sink, void* context);

namespace {

bool always() { return true; }
bool has_sse2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse2");
}
bool has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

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
bool has_avx512() {
  static const bool usable = avx512_usable(read_cpu_bits());
  return usable;
}

const kernel_set kSets[] = {
    {"portable", always, scan_portable, nullptr, sieve_portable},
    {"sse2", has_sse2, scan_sse2, classify_sse2, sieve_sse2},
    {"avx2", has_avx2, scan_avx2, classify_avx2, sieve_avx2},
    {"avx512", has_avx512, scan_avx512, classify_avx2, sieve_avx512},
};

}  // namespace

kernel_table kernel_sets() { return {kSets, sizeof kSets / sizeof kSets[0]}; }
