// Which instruction set's kernels the scans use: a pure function of
// SPELLCHECK_SCAN and of what the CPU runs, over the build's table of sets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernels/kernels.h"
#include "tests/case_name.h"

namespace {

// What the CPU runs in a case: every set up to and including this one.
const char* g_fastest_run = nullptr;

bool runs_up_to_fastest(const kernel_set& set) {
  for (const kernel_set& s : kernel_sets()) {
    if (&s == &set) return true;
    if (std::strcmp(s.name, g_fastest_run) == 0) return false;
  }
  return false;
}

struct choice_case {
  const char* name;
  const char* requested;  // nullptr: not set
  const char* fastest;    // the fastest set the CPU runs
  const char* chosen;
};

void PrintTo(const choice_case& c, std::ostream* os) { *os << c.name; }

const choice_case kChoices[] = {
    {"unset_gives_the_fastest", nullptr, "avx2", "avx2"},
    {"unset_without_avx2", nullptr, "sse2", "sse2"},
    {"unset_portable_only", nullptr, "portable", "portable"},
    {"portable", "portable", "avx2", "portable"},
    {"sse2", "sse2", "avx2", "sse2"},
    {"avx2", "avx2", "avx2", "avx2"},
    {"upper_case", "SSE2", "avx2", "sse2"},
    {"mixed_case", "Portable", "avx2", "portable"},
    {"unknown_is_ignored", "avx1024", "avx2", "avx2"},
    {"empty_is_ignored", "", "avx2", "avx2"},
    {"prefix_is_not_a_name", "sse", "avx2", "avx2"},
    {"a_set_the_cpu_lacks_is_ignored", "avx2", "sse2", "sse2"},
    {"sse2_lacking_too", "sse2", "portable", "portable"},
    {"unset_with_avx512", nullptr, "avx512", "avx512"},
    {"avx512", "avx512", "avx512", "avx512"},
    {"avx2_below_avx512", "avx2", "avx512", "avx2"},
    {"upper_case_avx512", "AVX512", "avx512", "avx512"},
    {"unknown_with_avx512", "avx512bw", "avx512", "avx512"},
    {"avx512_the_cpu_lacks", "avx512", "avx2", "avx2"},
    {"unset_with_neon", nullptr, "neon", "neon"},
    {"neon", "neon", "neon", "neon"},
    {"portable_below_neon", "portable", "neon", "portable"},
    {"upper_case_neon", "NEON", "neon", "neon"},
    {"an_x86_set_on_arm", "avx2", "neon", "neon"},
};

bool in_this_build(const char* name) {
  for (const kernel_set& s : kernel_sets())
    if (std::strcmp(s.name, name) == 0) return true;
  return false;
}

class kernel_choice : public testing::TestWithParam<choice_case> {};

TEST_P(kernel_choice, as_the_table_says) {
  const choice_case& c = GetParam();
  if (!in_this_build(c.fastest) || !in_this_build(c.chosen))
    GTEST_SKIP() << "this CPU family's build has no " << c.fastest << " kernels";
  g_fastest_run = c.fastest;
  EXPECT_STREQ(kernels_for(c.requested, runs_up_to_fastest).name, c.chosen);
}

INSTANTIATE_TEST_SUITE_P(cases, kernel_choice, testing::ValuesIn(kChoices), case_name());

// The table: portable first, then the vector sets slowest first, every name
// distinct; the portable set runs everywhere and has no classify kernel.
TEST(kernel_table, portable_first_names_distinct) {
  const kernel_table table = kernel_sets();
  ASSERT_GE(table.count, 1u);
  EXPECT_STREQ(table.begin()->name, "portable");
  EXPECT_TRUE(runs_here(*table.begin()));
  EXPECT_EQ(table.begin()->classify, nullptr);
  for (const kernel_set& a : table) {
    EXPECT_NE(a.scan, nullptr) << a.name;
    if (&a != table.begin()) {
      EXPECT_NE(a.classify, nullptr) << a.name;
    }
    for (const kernel_set& b : table) {
      if (&a != &b) {
        EXPECT_STRNE(a.name, b.name);
      }
    }
  }
}

}  // namespace
