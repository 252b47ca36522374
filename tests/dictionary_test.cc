#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kernels/kernels.h"
#include "dictionary/dictionary.h"
#include "tests/temp_dir.h"
#include "tests/case_name.h"

namespace {

using namespace std::string_literals;

struct contains_case {
  const char* name;
  std::string text;
  std::string token;
  bool found;
};

// Test names say which case failed; the bytes of a case are no help there.
void PrintTo(const contains_case& c, std::ostream* os) { *os << c.name; }

const contains_case kContainsCases[] = {
    // Any contiguous part of an entry is found.
    {"whole_entry", "catalogue\n", "catalogue", true},
    {"prefix", "catalogue\n", "cat", true},
    {"middle", "catalogue\n", "log", true},
    {"suffix_piece", "catalogue\n", "talog", true},
    {"single_letter", "catalogue\n", "a", true},
    {"not_a_part", "catalogue\n", "dog", false},
    {"longer_than_entry", "catalogue\n", "catalogues", false},
    // Case-sensitive: capitals in the list are matched only by their other parts.
    {"capital_entry_lowered_token", "Paris\n", "paris", false},
    {"capital_entry_tail", "Paris\n", "aris", true},
    // Punctuation stays in the list; the token arrives without it.
    {"apostrophe_entry", "don't\n", "dont", false},
    {"apostrophe_entry_part", "don't\n", "don", true},
    {"entry_without_apostrophe", "dont\n", "dont", true},
    {"hyphen_entry", "e-mail\n", "email", false},
    {"hyphen_entry_tail", "e-mail\n", "mail", true},
    {"hyphen_entry_head", "e-mail\n", "e", true},
    // A line with a space is one piece of text.
    {"phrase_first_word", "ice cream\n", "ice", true},
    {"phrase_second_word", "ice cream\n", "cream", true},
    {"phrase_piece", "ice cream\n", "ce", true},
    {"phrase_letter", "ice cream\n", "e", true},
    // No match across lines, since every line ends with a newline.
    {"across_lines", "cat\ndog\n", "catdog", false},
    {"second_line", "cat\ndog\n", "dog", true},
    // Empty token and empty text.
    {"empty_token", "catalogue\n", "", true},
    {"empty_token_empty_text", "", "", true},
    {"empty_text", "", "a", false},
    // The very end of the text, and a partial match running off it.
    {"last_bytes", "abc\nxyz\n", "xyz\n", true},
    {"runs_off_end", "abc\nxyz\n", "xyz\nq", false},
    {"last_byte", "abc\nxyz", "z", true},
    {"bytes_not_chars", "caf\xC3\xA9\n", "\xC3\xA9", true},
    {"nul_bytes", "a\0b\n"s, "\0b"s, true},
    {"first_byte_repeats", "aaab\n", "aab", true},
    // Matches at the text's very first position, and near-matches there that
    // fail or run off the end: the edge where a scan begins.
    {"first_byte_token", "a\n", "a", true},
    {"first_byte_token_text_of_one_byte", "a", "a", true},
    {"first_word", "the\n", "the", true},
    {"first_bytes_then_later", "tha\nthe\n", "the", true},
    {"first_bytes_then_nowhere", "tha\n", "the", false},
    {"first_bytes_off_the_end", "th", "the", false},
    {"first_byte_then_other_letter", "ab\n", "b", true},
    {"first_byte_differs_in_case", "A\n", "a", false},
};

class contains_test : public testing::TestWithParam<contains_case> {};

TEST_P(contains_test, finds_substrings) {
  const contains_case& c = GetParam();
  EXPECT_EQ(dictionary_contains(make_word_list(c.text), c.token), c.found);
}

INSTANTIATE_TEST_SUITE_P(examples, contains_test, testing::ValuesIn(kContainsCases), case_name());

// The longest run without whitespace, which decides how much of a token is
// held and which tokens are missing unseen: every whitespace byte ends a
// run, and no other byte does.
struct run_case {
  const char* name;
  std::string text;
  std::size_t longest;
};

void PrintTo(const run_case& c, std::ostream* os) { *os << c.name; }

const run_case kRunCases[] = {
    {"empty", "", 0},
    {"only_whitespace", " \t\n\v\f\r", 0},
    {"one_line", "catalogue\n", 9},
    {"longest_last", "a\nbb\nccc\n", 3},
    {"longest_first", "ccc\nbb\na\n", 3},
    {"space_splits_an_entry", "ice cream\n", 5},
    {"each_whitespace_byte_splits", "ab\tcd\vef\fgh\rij kl\nmn\n", 2},
    {"punctuation_and_high_bytes_are_run_bytes", "don't\n\xC3\xA9t\xC3\xA9\n", 5},
    {"nul_is_a_run_byte", "a\0b\n"s, 3},
    {"no_final_newline", "abcd", 4},
};

class longest_run_test : public testing::TestWithParam<run_case> {};

TEST_P(longest_run_test, over_the_whole_text) {
  EXPECT_EQ(make_word_list(GetParam().text).longest_run, GetParam().longest);
}

INSTANTIATE_TEST_SUITE_P(examples, longest_run_test, testing::ValuesIn(kRunCases), case_name());

struct load_case {
  const char* name;
  std::string file;
  std::string text;
};

// Test names say which case failed; the bytes of a case are no help there.
void PrintTo(const load_case& c, std::ostream* os) { *os << c.name; }

const load_case kLoadCases[] = {
    {"empty_file", "", ""},
    {"one_line_with_newline", "word\n", "word\n"},
    {"last_line_without_newline", "one\ntwo", "one\ntwo\n"},
    {"ends_with_newline_adds_nothing", "one\ntwo\n", "one\ntwo\n"},
    {"blank_lines_stay", "one\n\n\ntwo\n", "one\n\n\ntwo\n"},
    {"only_a_newline", "\n", "\n"},
    // POSIX text mode converts nothing: the carriage return stays in the line.
    {"crlf_lines", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
    {"byte_order_mark_kept", "\xEF\xBB\xBFword\n", "\xEF\xBB\xBFword\n"},
    {"verbatim_lines", "Ice Cream, don't!\n\t x \n", "Ice Cream, don't!\n\t x \n"},
    {"nul_and_high_bytes", "a\0\xFF\n\x1A" "b"s, "a\0\xFF\n\x1A" "b\n"s},
};

class load_test : public in_temp_dir<load_case> {};

TEST_P(load_test, keeps_lines_verbatim) {
  std::string path = dir_.path + "/Dictionary.txt";
  write_file(path, GetParam().file);
  dictionary_load load = load_dictionary_file(path.c_str());
  EXPECT_TRUE(load.complete);
  EXPECT_EQ(load.dictionary_text.view(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(files, load_test, testing::ValuesIn(kLoadCases), case_name());

TEST(load_dictionary_name, reads_dictionary_txt_in_working_directory) {
  temp_dir dir = make_temp_dir();
  write_file(dir.path + "/Dictionary.txt", "here");
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path);
  dictionary_load load = load_dictionary();
  std::filesystem::current_path(before);
  EXPECT_TRUE(load.complete);
  EXPECT_EQ(load.dictionary_text.view(), "here\n");
  remove_temp_dir(dir);
}

}  // namespace
