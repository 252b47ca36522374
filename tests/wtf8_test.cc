// File names between UTF-16 and WTF-8, both ways: every UTF-16 name comes
// back unchanged, lone surrogates included, and bytes that are not WTF-8
// open nothing.
#include <gtest/gtest.h>

#include <string>

#include "platform/wtf8.h"
#include "tests/case_name.h"

namespace {

struct name_case {
  const char* name;
  std::u16string utf16;
  std::string wtf8;
};

// gtest finds this by argument-dependent lookup and prints the case's name in its messages.
void PrintTo(const name_case& c, std::ostream* os) { *os << c.name; }

// A high surrogate directly followed by a low one makes one four-byte character; any other
// surrogate takes three bytes by itself, so 0xD83D alone becomes ED A0 BD.
const name_case kNames[] = {
    {"ascii", u"letter.txt", "letter.txt"},
    {"two_bytes", u"\u00E9t\u00E9", "\xC3\xA9t\xC3\xA9"},
    {"three_bytes", u"\u65E5\u672C", "\xE6\x97\xA5\xE6\x9C\xAC"},
    {"surrogate_pair_is_four_bytes", u"\U0001F600", "\xF0\x9F\x98\x80"},
    {"lone_high_surrogate", std::u16string(1, u'\xD83D') + u"x", "\xED\xA0\xBDx"},
    {"lone_low_surrogate", std::u16string(1, u'\xDE00'), "\xED\xB8\x80"},
    {"low_before_high_is_two_lone_ones", std::u16string{u'\xDE00', u'\xD83D'},
     "\xED\xB8\x80\xED\xA0\xBD"},
    {"empty", u"", ""},
};

class wtf8_names : public testing::TestWithParam<name_case> {};

TEST_P(wtf8_names, both_ways) {
  const name_case& c = GetParam();
  char bytes[64];
  wtf8_from_utf16(c.utf16.c_str(), bytes, sizeof bytes);
  EXPECT_EQ(std::string(bytes), c.wtf8);
  char16_t units[64];
  // ASSERT stops the test here on failure, because units has no initial value and is read next.
  ASSERT_TRUE(utf16_from_wtf8(c.wtf8.c_str(), units, 64));
  EXPECT_EQ(std::u16string(units), c.utf16);
}

INSTANTIATE_TEST_SUITE_P(cases, wtf8_names, testing::ValuesIn(kNames), case_name());

TEST(wtf8, bytes_that_are_not_wtf8_are_refused) {
  // In order: an overlong NUL, a stray continuation byte, a lead byte beyond F4, a cut-off
  // sequence, a lead without its continuation, and 0x110000, one past the last code point.
  for (const char* bytes : {"\xC0\x80", "\x80", "a\xF5\x80\x80\x80", "\xE6\x97", "\xC3(",
                            "\xF4\x90\x80\x80"}) {
    char16_t units[16];
    EXPECT_FALSE(utf16_from_wtf8(bytes, units, 16)) << testing::PrintToString(bytes);
  }
}

TEST(wtf8, too_long_for_the_room) {
  char16_t units[4];
  // The room includes the terminator: "abc" needs 3 + 1 = 4 units, "abcd" needs 5.
  EXPECT_TRUE(utf16_from_wtf8("abc", units, 4));
  EXPECT_FALSE(utf16_from_wtf8("abcd", units, 4));
  EXPECT_FALSE(utf16_from_wtf8("ab\xF0\x9F\x98\x80", units, 4));  // the pair does not fit
  char bytes[4];
  // Here the result is cut short instead: the last character needs two bytes, and 2 + 2 + 1
  // exceeds 4.
  wtf8_from_utf16(u"ab\u00E9", bytes, sizeof bytes);  // whole characters only
  EXPECT_EQ(std::string(bytes), "ab");
}

}  // namespace
