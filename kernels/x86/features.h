// What cpuid and xgetbv tell, and whether they allow code compiled for a
// list of features: decided apart from reading them, so that every bit a
// set's check rests on can be tested on any CPU.
#pragma once

#include <cstddef>
#include <cstdint>

struct x86_cpu_bits {
  std::uint32_t leaf1_ecx;  // cpuid leaf 1
  std::uint32_t leaf1_edx;
  std::uint32_t leaf7_ebx;  // cpuid leaf 7, subleaf 0; 0 on a CPU without leaf 7
  std::uint64_t xcr0;       // xgetbv(0); 0 where leaf 1 says the system has not enabled it
};

// Leaf 1 ecx: the system has enabled xgetbv (and saves what xcr0 names).
constexpr std::uint32_t kOsxsave = std::uint32_t{1} << 27;
// Xcr0: the state the system saves on a switch: XMM (bit 1) and YMM (2) for
// AVX; for AVX-512 also the opmask registers (5), the upper halves of
// ZMM0-15 (6) and ZMM16-31 (7). A CPU that has the instructions under a
// system that does not save their registers would see them corrupted by the
// first task switch, so both halves are required.
constexpr std::uint64_t kAvxState = 0x6;
constexpr std::uint64_t kAvx512State = 0xE6;

// One feature as a target attribute names it: the cpuid bit that has it
// and the system state its registers need.
struct x86_feature {
  const char* name;
  int leaf;  // 1 for leaf 1 ecx, -1 for leaf 1 edx, 7 for leaf 7 ebx
  int bit;
  std::uint64_t state;  // xcr0 bits the system must save; 0 for none
};

inline constexpr x86_feature kX86Features[] = {
    {"sse2", -1, 26, 0},        {"ssse3", 1, 9, 0},         {"sse4.1", 1, 19, 0},
    {"sse4.2", 1, 20, 0},       {"popcnt", 1, 23, 0},       {"avx", 1, 28, kAvxState},
    {"bmi", 7, 3, 0},           {"avx2", 7, 5, kAvxState},  {"bmi2", 7, 8, 0},
    {"avx512f", 7, 16, kAvx512State}, {"avx512bw", 7, 30, kAvx512State},
    {"avx512vl", 7, 31, kAvx512State},
};

// The feature named by [name, name + size), or nullptr for a name not in
// the table.
constexpr const x86_feature* find_x86_feature(const char* name, std::size_t size) {
  for (const x86_feature& f : kX86Features) {
    std::size_t k = 0;
    while (k < size && f.name[k] != '\0' && f.name[k] == name[k]) ++k;
    if (k == size && f.name[k] == '\0') return &f;
  }
  return nullptr;
}

constexpr bool x86_has(const x86_feature& f, const x86_cpu_bits& cpu) {
  const std::uint32_t word =
      f.leaf == 1 ? cpu.leaf1_ecx : f.leaf == 7 ? cpu.leaf7_ebx : cpu.leaf1_edx;
  if ((word >> f.bit & 1) == 0) return false;
  return f.state == 0 || ((cpu.leaf1_ecx & kOsxsave) != 0 && (cpu.xcr0 & f.state) == f.state);
}

// Whether code compiled for `features` (a target attribute's list: names
// separated by commas) runs on `cpu`. A name the table does not know is
// taken as missing, so that a set whose list grows is never run unchecked.
constexpr bool x86_runs(const char* features, const x86_cpu_bits& cpu) {
  const char* p = features;
  while (*p != '\0') {
    std::size_t size = 0;
    while (p[size] != '\0' && p[size] != ',') ++size;
    const x86_feature* f = find_x86_feature(p, size);
    if (f == nullptr || !x86_has(*f, cpu)) return false;
    p += size;
    if (*p == ',') ++p;
  }
  return true;
}
