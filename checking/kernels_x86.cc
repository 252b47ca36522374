// x86 and x86-64. SSE2 is part of x86-64 but not of 32-bit x86, so it is
// asked about too. Each set's kernels live in files of their own, compiled
// with the set's target attribute on the kernel functions alone.
#include "checking/kernels.h"

bool scan_sse2(const unsigned char* text, std::size_t text_size, const unsigned char* token,
               std::size_t token_size, const scan_probes& probes);
bool scan_avx2(const unsigned char* text, std::size_t text_size, const unsigned char* token,
               std::size_t token_size, const scan_probes& probes);
std::uint64_t classify_sse2(const unsigned char* bytes, std::uint64_t* not_lower);
std::uint64_t classify_avx2(const unsigned char* bytes, std::uint64_t* not_lower);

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

const kernel_set kSets[] = {
    {"portable", always, scan_portable, nullptr},
    {"sse2", has_sse2, scan_sse2, classify_sse2},
    {"avx2", has_avx2, scan_avx2, classify_avx2},
};

}  // namespace

kernel_table kernel_sets() { return {kSets, sizeof kSets / sizeof kSets[0]}; }
