/*
 * Runs glob_matches over a table of patterns and names and compares each answer with the one
 * written in the row. The expected answers are constants: fnmatch itself is not called, so the
 * table alone states the behaviour to keep. A rule is often pinned by a pair of rows, one that
 * matches and a near miss that must not. The rows share no state, so they can be added, moved or
 * run singly.
 */
#include "app/glob.h"

#include <gtest/gtest.h>

#include "tests/case_name.h"

namespace {

// Rows fill this by position. The pattern and the name are both plain strings, so swapping them
// still compiles and tests something else.
struct glob_case {
  const char* name;
  // Written as a C++ literal, so each backslash is doubled: "st\\*r" is the five bytes st\*r,
  // where the star stands for itself.
  const char* pattern;
  const char* file_name;
  // For "*a*b" against "xaaxba" this is false: the pattern must end on b, and no choice of what
  // the stars take changes the name's last byte.
  bool matches;
};

// What fnmatch(pattern, name, 0) answers in the C locale, and so what grep's
// --exclude, --include and --exclude-dir decide by.
const glob_case kGlobCases[] = {
    // Bytes as they are, the whole name.
    {"literal", "a.txt", "a.txt", true},
    {"literal_is_whole_name", "a.txt", "a.txt~", false},
    {"literal_not_a_prefix", "a.txt", "a.tx", false},
    {"case_counts", "*.txt", "A.TXT", false},
    {"empty_pattern_empty_name", "", "", true},
    {"empty_pattern", "", "a", false},
    // * and ?
    {"star_suffix", "*.md", "b.md", true},
    {"star_takes_nothing", "b*", "b", true},
    {"star_alone", "*", "anything", true},
    {"star_takes_leading_dot", "*", ".git", true},
    {"star_takes_slash", "t*", "t/a.txt", true},
    {"star_backtracks", "*a*b", "xaaxb", true},
    {"star_backtracks_to_fail", "*a*b", "xaaxba", false},
    {"two_stars_then_literal", "a**c", "abbbc", true},
    {"star_then_question", "*?", "", false},
    {"question_one_byte", "?.c", "a.c", true},
    {"question_not_zero", "?.c", ".c", false},
    {"question_not_two", "?.c", "ab.c", false},
    {"question_takes_slash", "t?a", "t/a", true},
    // Sets.
    {"set_member", "[ab].txt", "b.txt", true},
    {"set_not_member", "[ab].txt", "c.txt", false},
    {"set_one_byte_only", "[ab].txt", "ab.txt", false},
    {"range", "[a-c]x", "bx", true},
    {"range_ends", "[a-c]x", "cx", true},
    {"range_outside", "[a-c]x", "dx", false},
    {"range_backwards_is_empty", "[b-a]", "a", false},
    {"dash_last_is_itself", "[a-]", "-", true},
    {"dash_first_is_itself", "[-a]", "-", true},
    {"negation_bang", "[!ab]x", "cx", true},
    {"negation_bang_member", "[!ab]x", "ax", false},
    {"negation_caret", "[^ab]x", "cx", true},
    {"negation_caret_member", "[^ab]x", "bx", false},
    {"bracket_first_is_member", "[]a]", "]", true},
    {"bracket_first_negated", "[!]a]", "]", false},
    {"bracket_first_negated_other", "[!]a]", "b", true},
    {"escape_in_set", "[\\]]", "]", true},
    {"class_upper", "[[:upper:]].TXT", "A.TXT", true},
    {"class_upper_not_lower", "[[:upper:]].TXT", "a.TXT", false},
    {"class_digit_with_range", "[[:digit:]a-b]", "7", true},
    {"class_negated", "[![:alpha:]]", "7", true},
    {"collating_symbol", "[[.-.]]", "-", true},
    {"equivalence_class", "[[=a=]]", "a", true},
    {"unclosed_set_is_literal", "[a", "[a", true},
    {"unclosed_set_not_a_set", "[a", "a", false},
    {"empty_set_is_literal", "[]", "[]", true},
    // Escapes.
    {"escaped_star", "st\\*r", "st*r", true},
    {"escaped_star_is_not_wild", "st\\*r", "star", false},
    {"escaped_brackets", "q\\[1\\].txt", "q[1].txt", true},
    {"set_not_literal", "q[1].txt", "q[1].txt", false},
    {"set_one_digit", "q[1].txt", "q1.txt", true},
    {"escaped_letter_is_letter", "b\\c", "bc", true},
    {"escaped_letter_not_backslash", "b\\c", "b\\c", false},
    {"escaped_backslash", "b\\\\c", "b\\c", true},
    {"trailing_backslash_matches_nothing", "a\\", "a\\", false},
    // Bytes above 0x7F are bytes like any other.
    {"utf8_question_is_one_byte", "?", "\xC3\xA9", false},
    {"utf8_two_questions", "??", "\xC3\xA9", true},
    {"high_range", "[\x80-\xFF]", "\xC3", true},
};

class glob_test : public testing::TestWithParam<glob_case> {};

TEST_P(glob_test, matches_as_fnmatch) {
  const glob_case& c = GetParam();
  // The pattern and the name are printed on failure because the test's own name does not show
  // them.
  EXPECT_EQ(glob_matches(c.pattern, c.file_name), c.matches)
      << "pattern '" << c.pattern << "', name '" << c.file_name << "'";
}

// GoogleTest needs the generated test names to be distinct and free of spaces and punctuation,
// hence the underscored row names.
INSTANTIATE_TEST_SUITE_P(cases, glob_test, testing::ValuesIn(kGlobCases), case_name());

}  // namespace
