// Tests run once on each instruction set: the set is chosen for the whole
// process while the test runs, and the one before it is chosen again after.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/instruction_set.h"

class each_instruction_set : public testing::TestWithParam<instruction_set> {
 protected:
  void SetUp() override {
    if (!instruction_set_supported(GetParam()))
      GTEST_SKIP() << instruction_set_name(GetParam()) << " is not supported on this CPU";
    choose_instruction_set(GetParam());
  }
  void TearDown() override { choose_instruction_set(before_); }

 private:
  instruction_set before_ = chosen_instruction_set();
};

// The sets with vector kernels: every set but the portable one.
inline std::vector<instruction_set> vector_instruction_sets() {
  std::vector<instruction_set> sets;
  for (instruction_set set : kInstructionSets)
    if (set != instruction_set::portable) sets.push_back(set);
  return sets;
}

// Names the instances of a suite by vector instruction set: kernels/avx2, ...
#define INSTANTIATE_ON_EACH_VECTOR_SET(suite)                                          \
  INSTANTIATE_TEST_SUITE_P(kernels, suite, testing::ValuesIn(vector_instruction_sets()), \
                           [](const testing::TestParamInfo<instruction_set>& info) {     \
                             return std::string(instruction_set_name(info.param));       \
                           })

// Names the instances of a suite by instruction set: paths/avx2, ...
#define INSTANTIATE_ON_EACH_INSTRUCTION_SET(suite)                                  \
  INSTANTIATE_TEST_SUITE_P(paths, suite, testing::ValuesIn(kInstructionSets),        \
                           [](const testing::TestParamInfo<instruction_set>& info) { \
                             return std::string(instruction_set_name(info.param));   \
                           })
