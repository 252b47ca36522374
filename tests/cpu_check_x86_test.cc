// The CPU checks of the x86 sets: each bit of cpuid and xgetbv that a set's
// features rest on, and on this CPU the same answer as the compiler's own
// run-time check of every feature a set is compiled for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "kernels/kernels.h"
#include "kernels/x86/features.h"
#include "tests/case_name.h"

namespace {

// The bits as Intel's and AMD's manuals number them, written out here
// rather than taken from features.h, so that a wrong bit there shows:
// leaf 1 edx bit 26 SSE2; leaf 1 ecx bit 23 POPCNT, 27 OSXSAVE (26 is
// XSAVE, the CPU's support alone), 28 AVX; leaf 7 ebx bit 3 BMI1, 5 AVX2,
// 8 BMI2, 16 AVX512F, 30 AVX512BW, 31 AVX512VL (17 is AVX512DQ, 28
// AVX512CD, 29 SHA); xcr0 bits 1 and 2 SSE and AVX state, 5 opmask, 6 the
// upper halves of ZMM0-15, 7 ZMM16-31.
constexpr std::uint32_t bit(int n) { return std::uint32_t{1} << n; }
constexpr std::uint32_t kSse2 = bit(26);
constexpr std::uint32_t kAvxEcx = bit(23) | bit(27) | bit(28);  // POPCNT, OSXSAVE, AVX
constexpr std::uint32_t kAvx2Ebx = bit(3) | bit(5) | bit(8);    // BMI1, AVX2, BMI2
constexpr std::uint32_t kF = bit(16), kBw = bit(30), kVl = bit(31);
constexpr std::uint64_t kAvxState = 0x2 | 0x4;
constexpr std::uint64_t kState = kAvxState | 0x20 | 0x40 | 0x80;

constexpr x86_cpu_bits kHaswell{kAvxEcx, kSse2, kAvx2Ebx, kAvxState};
constexpr x86_cpu_bits kSkylakeX{kAvxEcx, kSse2, kAvx2Ebx | kF | kBw | kVl, kState};
constexpr x86_cpu_bits with_ecx(x86_cpu_bits b, std::uint32_t off) {
  return {b.leaf1_ecx & ~off, b.leaf1_edx, b.leaf7_ebx, b.xcr0};
}
constexpr x86_cpu_bits with_ebx(x86_cpu_bits b, std::uint32_t off, std::uint32_t on = 0) {
  return {b.leaf1_ecx, b.leaf1_edx, (b.leaf7_ebx & ~off) | on, b.xcr0};
}
constexpr x86_cpu_bits with_xcr0(x86_cpu_bits b, std::uint64_t xcr0) {
  return {b.leaf1_ecx, b.leaf1_edx, b.leaf7_ebx, xcr0};
}

struct cpu_case {
  const char* name;
  const char* set;  // as kernel_sets() names it
  x86_cpu_bits bits;
  bool runs;
};

void PrintTo(const cpu_case& c, std::ostream* os) { *os << c.name; }

// Real CPUs set many more bits than those asked about: the zen_5 cases are
// what a virtual machine on an AMD EPYC of family 26 (Zen 5) reads under
// Linux, xcr0 with x87, SSE, AVX, opmask and both ZMM halves; the VM case is
// qemu's Haswell without BMI1 and BMI2, as some hypervisors report it.
const cpu_case kCpus[] = {
    {"portable_on_nothing", "portable", {0, 0, 0, 0}, true},
    {"sse2_on_nothing", "sse2", {0, 0, 0, 0}, false},
    {"sse2_on_sse2", "sse2", {0, kSse2, 0, 0}, true},
    {"sse2_on_leaf1_ecx_only", "sse2", {kSse2, 0, 0, 0}, false},
    {"avx2_on_haswell", "avx2", kHaswell, true},
    {"avx2_as_a_zen_5_reports_it", "avx2", {0xFFFA3203, 0x178BFBFD, 0xF1BF07AB, 0xE7}, true},
    {"avx2_vm_without_bmi", "avx2", {0xFED83203, 0x078BFBFD, 0x000002A1, 0x7}, false},
    {"avx2_without_bmi1", "avx2", with_ebx(kHaswell, bit(3)), false},
    {"avx2_without_bmi2_is_enough", "avx2", with_ebx(kHaswell, bit(8)), true},
    {"avx2_without_popcnt", "avx2", with_ecx(kHaswell, bit(23)), false},
    {"avx2_without_avx2", "avx2", with_ebx(kHaswell, bit(5)), false},
    {"avx2_system_without_xgetbv", "avx2", with_ecx(kHaswell, bit(27)), false},
    {"avx2_system_saves_no_ymm", "avx2", with_xcr0(kHaswell, 0x2), false},
    {"avx512_everything", "avx512", kSkylakeX, true},
    {"avx512_as_a_zen_5_reports_it", "avx512", {0xFFFA3203, 0x178BFBFD, 0xF1BF07AB, 0xE7}, true},
    {"avx512_on_an_avx2_cpu", "avx512", kHaswell, false},
    {"avx512_without_foundation", "avx512", with_ebx(kSkylakeX, kF), false},
    {"avx512_without_byte_and_word", "avx512", with_ebx(kSkylakeX, kBw), false},
    {"avx512_without_vector_length", "avx512", with_ebx(kSkylakeX, kVl), false},
    {"avx512_the_bits_beside_bw_and_vl", "avx512",
     with_ebx(kSkylakeX, kBw | kVl, bit(29) | bit(28) | bit(17)), false},
    // Its document kernel is AVX2's, so it needs what that one needs.
    {"avx512_without_bmi1", "avx512", with_ebx(kSkylakeX, bit(3)), false},
    {"avx512_system_without_xgetbv", "avx512", with_ecx(kSkylakeX, bit(27)), false},
    {"avx512_system_saves_no_opmask", "avx512", with_xcr0(kSkylakeX, kState & ~std::uint64_t{0x20}),
     false},
    {"avx512_system_saves_no_upper_zmm", "avx512",
     with_xcr0(kSkylakeX, kState & ~std::uint64_t{0x40}), false},
    {"avx512_system_saves_no_zmm16_31", "avx512",
     with_xcr0(kSkylakeX, kState & ~std::uint64_t{0x80}), false},
    {"avx512_system_saves_no_ymm", "avx512", with_xcr0(kSkylakeX, kState & ~std::uint64_t{0x4}),
     false},
    {"avx512_state_in_the_high_half_only", "avx512", with_xcr0(kSkylakeX, kState << 32), false},
};

const kernel_set* set_named(const char* name) {
  for (const kernel_set& set : kernel_sets())
    if (std::strcmp(set.name, name) == 0) return &set;
  return nullptr;
}

class cpu_check : public testing::TestWithParam<cpu_case> {};

TEST_P(cpu_check, as_the_table_says) {
  const kernel_set* set = set_named(GetParam().set);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(x86_runs(set->features, GetParam().bits), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(cpus, cpu_check, testing::ValuesIn(kCpus), case_name());

// A feature the check does not know is never taken as present, so that a
// set whose list grows cannot run unchecked.
TEST(cpu_check_features, unknown_names_never_run) {
  const x86_cpu_bits all{~0u, ~0u, ~0u, ~std::uint64_t{0}};
  EXPECT_TRUE(x86_runs("avx2,popcnt,bmi", all));
  EXPECT_FALSE(x86_runs("avx2,popcnt,bmi,lzcnt", all));
  EXPECT_FALSE(x86_runs("sse", all));      // a prefix of sse2
  EXPECT_FALSE(x86_runs("avx2x", all));    // longer than a name
  EXPECT_TRUE(x86_runs("", {0, 0, 0, 0}));
}

// The compiler's run-time library reads the same bits its own way (with the
// system's state, since GCC 9 and clang 10), so the two agree on any CPU,
// emulated ones included, for every feature of every set of this build.
bool compiler_supports(const std::string& name) {
  __builtin_cpu_init();
  if (name == "sse2") return __builtin_cpu_supports("sse2");
  if (name == "ssse3") return __builtin_cpu_supports("ssse3");
  if (name == "sse4.1") return __builtin_cpu_supports("sse4.1");
  if (name == "sse4.2") return __builtin_cpu_supports("sse4.2");
  if (name == "popcnt") return __builtin_cpu_supports("popcnt");
  if (name == "avx") return __builtin_cpu_supports("avx");
  if (name == "bmi") return __builtin_cpu_supports("bmi");
  if (name == "avx2") return __builtin_cpu_supports("avx2");
  if (name == "bmi2") return __builtin_cpu_supports("bmi2");
  if (name == "avx512f") return __builtin_cpu_supports("avx512f");
  if (name == "avx512bw") return __builtin_cpu_supports("avx512bw");
  if (name == "avx512vl") return __builtin_cpu_supports("avx512vl");
  ADD_FAILURE() << "no compiler check for " << name;
  return false;
}

TEST(cpu_check_features, agree_with_the_compilers_check_on_this_cpu) {
  for (const kernel_set& set : kernel_sets()) {
    bool compiler = true;
    std::string features = set.features;
    for (std::size_t at = 0; at < features.size();) {
      std::size_t comma = features.find(',', at);
      if (comma == std::string::npos) comma = features.size();
      compiler = compiler_supports(features.substr(at, comma - at)) && compiler;
      at = comma + 1;
    }
    EXPECT_EQ(runs_here(set), compiler) << set.name << " (" << set.features << ")";
  }
}

}  // namespace
