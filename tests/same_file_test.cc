// Which two open files are one: the refusal of an input that is also the
// output rests on this, and must neither take in files that merely look
// alike (two non-files, one inode number on two file systems) nor lose the
// case where the volume cannot be told.
#include "platform/same_file.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/case_name.h"

namespace {

file_identity regular(std::uint64_t volume, std::uint64_t file0, std::uint64_t file1 = 0,
                      bool volume_known = true) {
  file_identity identity;
  identity.regular = true;
  identity.volume_known = volume_known;
  identity.volume = volume;
  identity.file[0] = file0;
  identity.file[1] = file1;
  return identity;
}

struct same_file_case {
  const char* name;
  file_identity a, b;
  bool same;
};

void PrintTo(const same_file_case& c, std::ostream* os) { *os << c.name; }

const same_file_case kCases[] = {
    {"one_file", regular(7, 42), regular(7, 42), true},
    {"one_inode_number_on_two_volumes", regular(7, 42), regular(8, 42), false},
    {"two_files_on_one_volume", regular(7, 42), regular(7, 43), false},
    {"the_second_half_of_a_file_id_differs", regular(7, 42, 1), regular(7, 42, 2), false},
    {"volume_unknown_on_one_side", regular(7, 42, 0, false), regular(8, 42), true},
    {"volume_unknown_and_another_file", regular(7, 42, 0, false), regular(7, 43), false},
    // A pipe, a terminal or a device is never a regular file, whatever the
    // numbers say: an interactive run has its terminal on both sides.
    {"two_non_files", file_identity{}, file_identity{}, false},
    {"a_non_file_and_a_file", file_identity{}, regular(0, 0), false},
    {"a_file_and_a_non_file", regular(0, 0), file_identity{}, false},
};

class same_regular_file_test : public testing::TestWithParam<same_file_case> {};

TEST_P(same_regular_file_test, as_the_identities_say) {
  const same_file_case& c = GetParam();
  EXPECT_EQ(same_regular_file(c.a, c.b), c.same);
  EXPECT_EQ(same_regular_file(c.b, c.a), c.same);
}

INSTANTIATE_TEST_SUITE_P(cases, same_regular_file_test, testing::ValuesIn(kCases), case_name());

}  // namespace
