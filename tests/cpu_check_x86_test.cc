// The CPU check of the 512-bit set: each bit of cpuid and xgetbv it rests on,
// and on this CPU the same answer as the compiler's own run-time check.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "checking/kernels.h"
#include "platform/x86_features.h"
#include "tests/case_name.h"

namespace {

struct cpu_case {
  const char* name;
  x86_cpu_bits bits;
  bool usable;
};

void PrintTo(const cpu_case& c, std::ostream* os) { *os << c.name; }

// The bits as Intel's and AMD's manuals number them, written out here
// rather than taken from x86_features.h, so that a wrong bit there shows:
// leaf 1 ecx bit 27 OSXSAVE (26 is XSAVE, the CPU's support alone); leaf 7
// ebx bit 16 AVX512F, 30 AVX512BW, 31 AVX512VL (17 is AVX512DQ, 28
// AVX512CD, 29 SHA); xcr0 bits 1 and 2 SSE and AVX state, 5 opmask, 6 the
// upper halves of ZMM0-15, 7 ZMM16-31.
constexpr std::uint32_t bit(int n) { return std::uint32_t{1} << n; }
constexpr std::uint32_t kF = bit(16), kBw = bit(30), kVl = bit(31);
constexpr std::uint64_t kState = 0x2 | 0x4 | 0x20 | 0x40 | 0x80;

// Real CPUs set many more bits than those asked about: the second case is
// what a virtual machine on an AMD EPYC of family 26 (Zen 5) reads under
// Linux, xcr0 with x87, SSE, AVX, opmask and both ZMM halves.
const cpu_case kCpus[] = {
    {"everything", {bit(27), kF | kBw | kVl, kState}, true},
    {"as_a_zen_5_reports_it", {0xFFFA3203, 0xF1BF07AB, 0xE7}, true},
    {"without_foundation", {bit(27), kBw | kVl, kState}, false},
    {"without_byte_and_word", {bit(27), kF | kVl, kState}, false},
    {"without_vector_length", {bit(27), kF | kBw, kState}, false},
    {"the_bits_beside_bw_and_vl", {bit(27), kF | bit(29) | bit(28) | bit(17), kState}, false},
    {"avx2_cpu", {bit(27), bit(5), 0x7}, false},
    {"system_without_xgetbv", {bit(26) | bit(28), kF | kBw | kVl, kState}, false},
    {"system_saves_no_opmask", {bit(27), kF | kBw | kVl, kState & ~std::uint64_t{0x20}}, false},
    {"system_saves_no_upper_zmm", {bit(27), kF | kBw | kVl, kState & ~std::uint64_t{0x40}}, false},
    {"system_saves_no_zmm16_31", {bit(27), kF | kBw | kVl, kState & ~std::uint64_t{0x80}}, false},
    {"system_saves_no_ymm", {bit(27), kF | kBw | kVl, kState & ~std::uint64_t{0x4}}, false},
    {"system_saves_no_xmm", {bit(27), kF | kBw | kVl, kState & ~std::uint64_t{0x2}}, false},
    {"state_in_the_high_half_only", {bit(27), kF | kBw | kVl, kState << 32}, false},
    {"nothing", {0, 0, 0}, false},
};

class avx512_check : public testing::TestWithParam<cpu_case> {};

TEST_P(avx512_check, as_the_table_says) {
  EXPECT_EQ(avx512_usable(GetParam().bits), GetParam().usable);
}

INSTANTIATE_TEST_SUITE_P(cpus, avx512_check, testing::ValuesIn(kCpus), case_name());

// The compiler's run-time library reads the same bits its own way (with the
// system's state, since GCC 9 and clang 10), so the two agree on any CPU,
// emulated ones included.
TEST(avx512_check, agrees_with_the_compilers_check_on_this_cpu) {
  __builtin_cpu_init();
  const bool compiler =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vl");
  const kernel_set* avx512 = nullptr;
  for (const kernel_set& set : kernel_sets())
    if (std::strcmp(set.name, "avx512") == 0) avx512 = &set;
  ASSERT_NE(avx512, nullptr);
  EXPECT_EQ(avx512->supported(), compiler);
}

}  // namespace
