// What cpuid and xgetbv tell about the 512-bit kernel's instructions, decided
// apart from reading them, so that every bit it depends on can be tested on
// any CPU.
#pragma once

#include <cstdint>

struct x86_cpu_bits {
  std::uint32_t leaf1_ecx;  // cpuid leaf 1
  std::uint32_t leaf7_ebx;  // cpuid leaf 7, subleaf 0; 0 on a CPU without leaf 7
  std::uint64_t xcr0;       // xgetbv(0); 0 where leaf 1 says the system has not enabled it
};

// Leaf 1 ecx: the system has enabled xgetbv (and saves what xcr0 names).
constexpr std::uint32_t kOsxsave = std::uint32_t{1} << 27;
// Leaf 7 ebx: AVX-512 Foundation, Byte and Word, Vector Length.
constexpr std::uint32_t kAvx512f = std::uint32_t{1} << 16;
constexpr std::uint32_t kAvx512bw = std::uint32_t{1} << 30;
constexpr std::uint32_t kAvx512vl = std::uint32_t{1} << 31;
// Xcr0: the state the system saves on a switch: XMM (bit 1), YMM (2), the
// opmask registers (5), the upper halves of ZMM0-15 (6) and ZMM16-31 (7).
constexpr std::uint64_t kAvx512State = 0xE6;

// Whether the 512-bit kernel may run: the CPU has the instructions and the
// system saves every register they use. A CPU that has them under a system
// that does not save the opmask or ZMM registers would see them corrupted by
// the first task switch, so both halves are required.
constexpr bool avx512_usable(const x86_cpu_bits& cpu) {
  const std::uint32_t instructions = kAvx512f | kAvx512bw | kAvx512vl;
  return (cpu.leaf1_ecx & kOsxsave) != 0 && (cpu.leaf7_ebx & instructions) == instructions &&
         (cpu.xcr0 & kAvx512State) == kAvx512State;
}
