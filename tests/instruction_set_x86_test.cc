// The CPU check of the 512-bit set: each bit of cpuid and xgetbv it rests on,
// and on this CPU the same answer as the compiler's own run-time check.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/instruction_set.h"
#include "platform/x86_features.h"
#include "tests/case_name.h"

namespace {

constexpr std::uint32_t kInstructions = kAvx512f | kAvx512bw | kAvx512vl;

struct cpu_case {
  const char* name;
  x86_cpu_bits bits;
  bool usable;
};

void PrintTo(const cpu_case& c, std::ostream* os) { *os << c.name; }

// Real CPUs set many more bits than those asked about: the second case is
// what a virtual machine on an AMD EPYC of family 26 (Zen 5) reads under
// Linux, xcr0 with x87, SSE, AVX, opmask and both ZMM halves.
const cpu_case kCpus[] = {
    {"everything", {kOsxsave, kInstructions, kAvx512State}, true},
    {"as_a_zen_5_reports_it", {0xFFFA3203, 0xF1BF07AB, 0xE7}, true},
    {"without_foundation", {kOsxsave, kAvx512bw | kAvx512vl, kAvx512State}, false},
    {"without_byte_and_word", {kOsxsave, kAvx512f | kAvx512vl, kAvx512State}, false},
    {"without_vector_length", {kOsxsave, kAvx512f | kAvx512bw, kAvx512State}, false},
    {"avx2_cpu", {kOsxsave, std::uint32_t{1} << 5, 0x7}, false},
    {"system_without_xgetbv", {0, kInstructions, kAvx512State}, false},
    {"system_saves_no_opmask", {kOsxsave, kInstructions, kAvx512State & ~std::uint64_t{0x20}}, false},
    {"system_saves_no_upper_zmm", {kOsxsave, kInstructions, kAvx512State & ~std::uint64_t{0x40}}, false},
    {"system_saves_no_zmm16_31", {kOsxsave, kInstructions, kAvx512State & ~std::uint64_t{0x80}}, false},
    {"system_saves_no_ymm", {kOsxsave, kInstructions, kAvx512State & ~std::uint64_t{0x4}}, false},
    {"system_saves_no_xmm", {kOsxsave, kInstructions, kAvx512State & ~std::uint64_t{0x2}}, false},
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
  EXPECT_EQ(instruction_set_supported(instruction_set::avx512), compiler);
}

}  // namespace
