// Which instruction set the scans use: a pure function of SPELLCHECK_SCAN
// and of what the CPU runs.
#include <gtest/gtest.h>

#include <string>

#include "platform/instruction_set.h"
#include "tests/case_name.h"

namespace {

// One bit for each set, at the place given by its enumerator's value, so a mask can hold any
// combination of sets.
constexpr unsigned bit(instruction_set set) { return 1u << static_cast<unsigned>(set); }
constexpr unsigned kAll = bit(instruction_set::portable) | bit(instruction_set::sse2) |
                          bit(instruction_set::avx2) | bit(instruction_set::avx512);
constexpr unsigned kNoAvx512 = bit(instruction_set::portable) | bit(instruction_set::sse2) |
                               bit(instruction_set::avx2);
// Leaves out avx512 as well as avx2, so the best set left is sse2.
constexpr unsigned kNoAvx2 = bit(instruction_set::portable) | bit(instruction_set::sse2);
// Every mask here includes portable, so there is a set to fall back on in every row.
constexpr unsigned kPortableOnly = bit(instruction_set::portable);

struct choice_case {
  const char* name;
  const char* requested;  // nullptr: not set
  // A mask built with bit(), standing in for the CPU so that the rows do not depend on the machine
  // running them.
  unsigned supported;
  instruction_set chosen;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// choice_case.
void PrintTo(const choice_case& c, std::ostream* os) { *os << c.name; }

// A request counts when it is a set's full name, in either case, and that set's bit is in the
// mask. Otherwise the row expects the fastest set in the mask: "avx512bw" with kNoAvx512 gives
// avx2.
const choice_case kChoices[] = {
    {"unset_gives_the_fastest", nullptr, kAll, instruction_set::avx512},
    {"unset_without_avx512", nullptr, kNoAvx512, instruction_set::avx2},
    {"unset_without_avx2", nullptr, kNoAvx2, instruction_set::sse2},
    {"unset_portable_only", nullptr, kPortableOnly, instruction_set::portable},
    {"portable", "portable", kAll, instruction_set::portable},
    {"sse2", "sse2", kAll, instruction_set::sse2},
    {"avx2", "avx2", kAll, instruction_set::avx2},
    {"avx512", "avx512", kAll, instruction_set::avx512},
    {"upper_case", "SSE2", kAll, instruction_set::sse2},
    {"mixed_case", "Portable", kAll, instruction_set::portable},
    {"upper_case_avx512", "AVX512", kAll, instruction_set::avx512},
    {"unknown_is_ignored", "avx1024", kAll, instruction_set::avx512},
    {"unknown_without_avx512", "avx512bw", kNoAvx512, instruction_set::avx2},
    {"empty_is_ignored", "", kAll, instruction_set::avx512},
    {"prefix_is_not_a_name", "sse", kAll, instruction_set::avx512},
    {"a_set_the_cpu_lacks_is_ignored", "avx2", kNoAvx2, instruction_set::sse2},
    {"avx512_the_cpu_lacks", "avx512", kNoAvx512, instruction_set::avx2},
    {"sse2_lacking_too", "sse2", kPortableOnly, instruction_set::portable},
};

class instruction_set_choice : public testing::TestWithParam<choice_case> {};

TEST_P(instruction_set_choice, as_the_table_says) {
  const choice_case& c = GetParam();
  // Comparing names makes a failure readable, and the std::string on one side makes the comparison
  // go by content.
  EXPECT_EQ(instruction_set_name(instruction_set_for(c.requested, c.supported)),
            std::string(instruction_set_name(c.chosen)));
}

INSTANTIATE_TEST_SUITE_P(cases, instruction_set_choice, testing::ValuesIn(kChoices), case_name());

}  // namespace
