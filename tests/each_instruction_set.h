// Tests run once on each instruction set of the build, and on each kernel
// built against an emulation (tests/simde/emulated_kernels.h): the set's
// kernels are chosen for the whole process while the test runs, and the ones
// before are chosen again after. A set this CPU does not run is skipped,
// saying so.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernels/kernels.h"
#include "tests/simde/emulated_kernels.h"

class each_instruction_set : public testing::TestWithParam<const kernel_set*> {
 protected:
  void SetUp() override {
    if (!runs_here(*GetParam())) GTEST_SKIP() << GetParam()->name << " is not supported on this CPU";
    choose_kernels(*GetParam());
  }
  void TearDown() override { choose_kernels(before_); }
  const kernel_set& kernels() const { return *GetParam(); }

 private:
  const kernel_set& before_ = chosen_kernels();
};

// The build's sets, slowest first, then the emulated ones.
inline std::vector<const kernel_set*> every_kernel_set() {
  std::vector<const kernel_set*> sets;
  for (const kernel_set& set : kernel_sets()) sets.push_back(&set);
  for (const kernel_set& set : emulated_kernel_sets()) sets.push_back(&set);
  return sets;
}

// The sets with a document classifier: every set but the portable one,
// the emulated ones included.
inline std::vector<const kernel_set*> vector_kernel_sets() {
  std::vector<const kernel_set*> sets;
  for (const kernel_set* set : every_kernel_set())
    if (set->classify != nullptr) sets.push_back(set);
  return sets;
}

// Names the instances of a suite by vector instruction set: kernels/avx2, ...
// A family without vector kernels (the portable code alone) has none.
#define INSTANTIATE_ON_EACH_VECTOR_SET(suite)                                        \
  INSTANTIATE_TEST_SUITE_P(kernels, suite, testing::ValuesIn(vector_kernel_sets()), \
                           [](const testing::TestParamInfo<const kernel_set*>& info) { \
                             return std::string(info.param->name);                  \
                           });                                                      \
  GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(suite)

// Names the instances of a suite by instruction set: paths/avx2, ...,
// paths/avx512_simde.
#define INSTANTIATE_ON_EACH_INSTRUCTION_SET(suite)                                    \
  INSTANTIATE_TEST_SUITE_P(paths, suite, testing::ValuesIn(every_kernel_set()),       \
                           [](const testing::TestParamInfo<const kernel_set*>& info) { \
                             return std::string(info.param->name);                  \
                           })
