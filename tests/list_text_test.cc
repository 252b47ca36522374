#include "dictionary/list_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tests/case_name.h"

namespace {

struct growth_case {
  const char* name;
  std::size_t reserved;                // reserve() first; 0: none
  std::vector<std::size_t> appends;    // the sizes appended, in order
};

void PrintTo(const growth_case& c, std::ostream* os) { *os << c.name; }

const growth_case kGrowthCases[] = {
    {"one_byte_at_a_time", 0, std::vector<std::size_t>(5000, 1)},
    {"pipe_blocks", 0, std::vector<std::size_t>(400, 65536)},
    {"odd_blocks", 0, std::vector<std::size_t>(700, 100003)},
    {"one_large_append", 0, {50000000}},
    {"blocks_after_a_large_append", 0, {10000000, 65536, 65536, 65536}},
    {"reserved_exactly", 3 * 65536, {65536, 65536, 65536}},
    {"reserved_then_more", 65536, std::vector<std::size_t>(600, 65536)},
};

class list_text_growth : public testing::TestWithParam<growth_case> {};

// Whatever the appends, the text holds them in order, and its room is never
// more than a quarter over what it holds (once past the first 64 KiB, or
// what was reserved): a list read from a pipe takes at most 1.25 times its
// size.
TEST_P(list_text_growth, room_at_most_a_quarter_more) {
  const growth_case& c = GetParam();
  list_text text;
  if (c.reserved != 0) {
    ASSERT_TRUE(text.reserve(c.reserved));
    EXPECT_EQ(text.capacity(), c.reserved);
  }
  std::string expected;
  char next = 'a';
  for (std::size_t size : c.appends) {
    const std::string piece(size, next);
    next = next == 'z' ? 'a' : static_cast<char>(next + 1);
    ASSERT_TRUE(text.append(piece.data(), piece.size()));
    expected += piece;
    ASSERT_EQ(text.size(), expected.size());
    const std::size_t floor = std::max<std::size_t>(std::size_t{64} << 10, c.reserved);
    ASSERT_LE(text.capacity(), std::max(floor, text.size() + text.size() / 4))
        << "after " << text.size() << " bytes";
  }
  EXPECT_TRUE(text.view() == expected);
}

INSTANTIATE_TEST_SUITE_P(cases, list_text_growth, testing::ValuesIn(kGrowthCases), case_name());

TEST(list_text, shrinks_to_a_line_kept) {
  list_text text;
  ASSERT_TRUE(text.append("alpha\nzu", 8));
  text.shrink_to(6);
  EXPECT_EQ(text.view(), "alpha\n");
  EXPECT_EQ(text.capacity(), 6u);
  text.shrink_to(0);
  EXPECT_EQ(text.view(), "");
  EXPECT_EQ(text.capacity(), 0u);
  ASSERT_TRUE(text.append("b\n", 2));
  EXPECT_EQ(text.view(), "b\n");
}

TEST(list_text, moves_its_block) {
  list_text text;
  ASSERT_TRUE(text.append("word\n", 5));
  list_text moved(std::move(text));
  EXPECT_EQ(moved.view(), "word\n");
  EXPECT_EQ(text.size(), 0u);
  list_text assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned.view(), "word\n");
}

}  // namespace
