// Tests run once on each path through the scans: each instruction set, and
// each emulated kernel (tests/simde/emulated_kernels.h) in place of the
// set's own. The path is taken for the whole process while the test runs,
// and the one before it is taken again after.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/scan.h"
#include "platform/instruction_set.h"
#include "tests/simde/emulated_kernels.h"

struct scan_path {
  const char* name;
  instruction_set set;  // for an emulated kernel, the set of the rest of the scan
  scan_kernel kernel;   // the emulated kernel, or nullptr for the set's own
};

inline void PrintTo(const scan_path& path, std::ostream* os) { *os << path.name; }

class each_instruction_set : public testing::TestWithParam<scan_path> {
 protected:
  void SetUp() override {
    if (!instruction_set_supported(GetParam().set))
      GTEST_SKIP() << GetParam().name << " is not supported on this CPU";
    choose_instruction_set(GetParam().set);
    substitute_scan_kernel(GetParam().kernel);
  }
  void TearDown() override {
    substitute_scan_kernel(nullptr);
    choose_instruction_set(before_);
  }

 private:
  instruction_set before_ = chosen_instruction_set();
};

// Every set, slowest first, then the emulated kernels, each with the rest
// of the scan on the fastest set this CPU runs.
inline std::vector<scan_path> scan_paths() {
  std::vector<scan_path> paths;
  instruction_set fastest = instruction_set::portable;
  for (instruction_set set : kInstructionSets) {
    paths.push_back({instruction_set_name(set), set, nullptr});
    if (instruction_set_supported(set)) fastest = set;
  }
  for (const emulated_kernel& emulated : emulated_kernels())
    paths.push_back({emulated.name, fastest, emulated.scan});
  return paths;
}

// The sets with vector kernels: every set but the portable one.
inline std::vector<scan_path> vector_instruction_sets() {
  std::vector<scan_path> sets;
  for (instruction_set set : kInstructionSets)
    if (set != instruction_set::portable) sets.push_back({instruction_set_name(set), set, nullptr});
  return sets;
}

// Names the instances of a suite by vector instruction set: kernels/avx2, ...
#define INSTANTIATE_ON_EACH_VECTOR_SET(suite)                                          \
  INSTANTIATE_TEST_SUITE_P(kernels, suite, testing::ValuesIn(vector_instruction_sets()), \
                           [](const testing::TestParamInfo<scan_path>& info) {           \
                             return std::string(info.param.name);                        \
                           })

// Names the instances of a suite by path: paths/avx2, paths/avx512_simde, ...
#define INSTANTIATE_ON_EACH_INSTRUCTION_SET(suite)                                  \
  INSTANTIATE_TEST_SUITE_P(paths, suite, testing::ValuesIn(scan_paths()),           \
                           [](const testing::TestParamInfo<scan_path>& info) {       \
                             return std::string(info.param.name);                    \
                           })
