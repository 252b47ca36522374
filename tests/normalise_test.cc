#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "kernels/bytes.h"
#include "tests/case_name.h"

namespace {

// The lookup form of `token`, normalised where it stands, as the scan does.
void normalise_in_place(std::string& token) {
  auto* bytes = reinterpret_cast<unsigned char*>(token.data());
  token.resize(normalise_token(bytes, bytes + token.size(), bytes, token.size()));
}

using namespace std::string_literals;

struct normalise_case {
  const char* name;
  std::string token;
  std::string expected;
};

// Test names say which case failed; the bytes of a case are no help there.
void PrintTo(const normalise_case& c, std::ostream* os) { *os << c.name; }

const normalise_case kNormaliseCases[] = {
    // The examples that define the rule.
    {"comma_after_word", "Hello,", "hello"},
    {"apostrophe_inside", "don't", "dont"},
    {"brackets_and_hyphen", "(E-mail)", "email"},
    {"decimal_point", "3.14", "314"},
    {"semicolon_stays", "end;", "end;"},
    {"backslash_stays", "path\\to", "path\\to"},
    {"only_hyphens", "--", ""},
    // All 25 characters vanish wherever they stand; the 7 others stay.
    {"all_stripped", "()/\"'!@#$%^&*-+=,.?`~[]{}", ""},
    {"not_stripped", ":;<>\\_|", ":;<>\\_|"},
    {"stripped_between_letters", "a(b)c/d\"e'f!g@h#i$j%k^l&m*n-o+p=q,r.s?t`u~v[w]x{y}z",
     "abcdefghijklmnopqrstuvwxyz"},
    {"ellipsis_typed_as_stops", "...", ""},
    {"capitals_and_mixed_case", "HeLLo", "hello"},
    {"all_capitals", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"},
    {"digits_stay", "1,000,000", "1000000"},
    {"letters_next_to_capitals_range", "@[`{", ""},
    // Bytes outside ASCII pass through: no locale, no encoding.
    {"utf8_letters_not_lowered", "\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9"},
    {"utf8_dash_is_not_a_hyphen", "\xE2\x80\x94", "\xE2\x80\x94"},
    {"high_bytes_with_punctuation", "\x80-\xFF.", "\x80\xFF"},
    {"nul_is_a_byte", "A\0B\0"s, "a\0b\0"s},
    {"empty", "", ""},
};

class normalise_test : public testing::TestWithParam<normalise_case> {};

TEST_P(normalise_test, gives_lookup_form) {
  std::string token = GetParam().token;
  normalise_in_place(token);
  EXPECT_EQ(token, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(examples, normalise_test, testing::ValuesIn(kNormaliseCases), case_name());

// Every byte value on its own, against the rule spelled out the long way:
// one erase pass per character in the set's order, then the C locale's tolower.
TEST(normalise_every_byte, matches_erase_passes_then_tolower) {
  const std::string stripped = "()/\"'!@#$%^&*-+=,.?`~[]{}";
  for (int value = 0; value < 256; ++value) {
    std::string reference(3, static_cast<char>(value));
    reference = "X" + reference + "y";
    std::string token = reference;
    for (char c : stripped) {
      std::string::size_type at;
      while ((at = reference.find(c)) != std::string::npos) reference.erase(at, 1);
    }
    for (char& c : reference) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    normalise_in_place(token);
    EXPECT_EQ(token, reference) << "byte " << value;
  }
}

}  // namespace
