// spellcheck-list's options as grep users reach for them (-q, -l, -L, -H,
// -h, -s, --column, -d given twice or as -), and the options read in full
// before any acts: exact standard output, exact standard error and the exit
// status of each case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/list_cases.h"
#include "tests/temp_dir.h"

namespace {

// A word list of two, the second for words of one's own.
const fixture kWords = file("words.txt", "hello\nworld\n");
const fixture kMine = file("mine.txt", "helo\n");
// One missing word at the start, then more than a read block of found ones:
// a run that stops at the first missing word leaves most of it unread.
const std::string kMissingFirst = [] {
  std::string text = "zz ";
  while (text.size() < (1u << 20)) text += "hello ";
  return text + "\n";
}();

// Each new option alone and with others, and its exit status.

const list_case kOptionCases[] = {
    // -q: nothing written; the status says, and the first missing word ends
    // the run, even after an error, as grep -q's first match does.
    {"quiet_some_missing", {kDictionary, kDoc}, {"-q", "doc.txt"}, "", "", 1},
    {"quiet_nothing_missing", {kDictionary, kClean}, {"-q", "clean.txt"}, "", "", 0},
    {"quiet_long", {kDictionary, kDoc}, {"--quiet", "doc.txt"}, "", "", 1},
    {"silent_long", {kDictionary, kClean}, {"--silent", "clean.txt"}, "", "", 0},
    {"quiet_of_several", {kDictionary, kClean, kDoc}, {"-q", "clean.txt", "doc.txt"}, "", "", 1},
    {.name = "quiet_stops_at_the_first_missing_word",
     .files = {kDictionary},
     .arguments = {"-q", "-"},
     .status = 1,
     .standard_input = kMissingFirst,
     .input_read = reads::part},
    {.name = "quiet_reads_no_file_after_the_answer",
     .files = {kDictionary, kDoc},
     .arguments = {"-q", "doc.txt", "-"},
     .status = 1,
     .standard_input = "zz\n",
     .input_read = reads::none},
    {"quiet_missing_after_an_error", {kDictionary, kDoc}, {"-q", "absent.txt", "doc.txt"}, "",
     kError + "absent.txt: No such file or directory\n", 1},
    {"quiet_error_and_nothing_missing", {kDictionary, kClean}, {"-q", "absent.txt", "clean.txt"},
     "", kError + "absent.txt: No such file or directory\n", 2},
    {"quiet_wins_over_every_output", {kDictionary, kDoc}, {"-qlc", "-n", "--column", "doc.txt"},
     "", "", 1},
    // -l and -L: the names of the files with and without a missing word; the
    // status says whether any word is missing, as for the lines.
    {"files_with_missing", {kDictionary, kDoc, kClean, kOther},
     {"-l", "doc.txt", "clean.txt", "other.txt"}, "doc.txt\nother.txt\n", "", 1},
    {"files_with_missing_long", {kDictionary, kDoc, kClean},
     {"--files-with-matches", "clean.txt", "doc.txt"}, "doc.txt\n", "", 1},
    {"files_with_missing_none", {kDictionary, kClean}, {"-l", "clean.txt"}, "", "", 0},
    {.name = "files_with_missing_stops_at_the_first",
     .files = {kDictionary},
     .arguments = {"-l", "-"},
     .expected_stdout = "(standard input)\n",
     .status = 1,
     .standard_input = kMissingFirst,
     .input_read = reads::part},
    {"files_with_missing_wins_over_count_and_lines", {kDictionary, kDoc, kClean},
     {"-c", "-n", "-l", "--column", "-H", "doc.txt", "clean.txt"}, "doc.txt\n", "", 1},
    {"files_without_missing", {kDictionary, kDoc, kClean, kOther},
     {"-L", "doc.txt", "clean.txt", "other.txt"}, "clean.txt\n", "", 1},
    {"files_without_missing_long", {kDictionary, kClean},
     {"--files-without-match", "clean.txt"}, "clean.txt\n", "", 0},
    {"files_without_missing_none", {kDictionary, kDoc}, {"-L", "doc.txt"}, "", "", 1},
    {"files_without_missing_of_input", {kDictionary}, {"-L"}, "(standard input)\n", "", 0,
     "hello world\n"},
    {"last_of_l_and_L_wins", {kDictionary, kDoc, kClean}, {"-l", "-L", "doc.txt", "clean.txt"},
     "clean.txt\n", "", 1},
    {"last_of_L_and_l_wins", {kDictionary, kDoc, kClean}, {"-Ll", "doc.txt", "clean.txt"},
     "doc.txt\n", "", 1},
    {"files_with_missing_and_an_error", {kDictionary, kDoc}, {"-l", "absent.txt", "doc.txt"},
     "doc.txt\n", kError + "absent.txt: No such file or directory\n", 2},
    {.name = "files_without_missing_not_after_a_read_error",
     .files = {kDictionary, kClean},
     .arguments = {"-L", "/proc/self/mem", "clean.txt"},
     .expected_stdout = "clean.txt\n",
     .expected_stderr = kError + "/proc/self/mem: Input/output error\n",
     .status = 2,
     .native_only = "Windows has no /proc/self/mem"},
    // -H and -h: the file's name always, and never; the last one given wins.
    {"with_filename_of_one_file", {kDictionary, kDoc}, {"-H", "doc.txt"},
     "doc.txt:Helo\ndoc.txt:wrold\ndoc.txt:zz\n", "", 1},
    {"with_filename_long_numbered", {kDictionary, kDoc}, {"--with-filename", "-n", "doc.txt"},
     "doc.txt:1:Helo\ndoc.txt:2:wrold\ndoc.txt:4:zz\n", "", 1},
    {"with_filename_counted", {kDictionary, kDoc}, {"-Hc", "doc.txt"}, "doc.txt:3\n", "", 1},
    {"with_filename_of_input", {kDictionary}, {"-H"}, "(standard input):zz\n", "", 1, "zz\n"},
    {"no_filename_of_two_files", {kDictionary, kDoc, kOther}, {"-h", "doc.txt", "other.txt"},
     "Helo\nwrold\nzz\nyy\n", "", 1},
    {"no_filename_long_counted", {kDictionary, kDoc, kOther},
     {"--no-filename", "-c", "doc.txt", "other.txt"}, "3\n1\n", "", 1},
    {"last_of_H_and_h_wins", {kDictionary, kDoc}, {"-H", "-h", "doc.txt"}, "Helo\nwrold\nzz\n",
     "", 1},
    {"last_of_h_and_H_wins", {kDictionary, kDoc}, {"-hH", "doc.txt"},
     "doc.txt:Helo\ndoc.txt:wrold\ndoc.txt:zz\n", "", 1},
    // -s: nothing said of a document that cannot be read; the status still
    // says so. The word list and the command line are still reported.
    {"no_messages_of_a_missing_file", {kDictionary, kDoc}, {"-s", "absent.txt", "doc.txt"},
     "doc.txt:Helo\ndoc.txt:wrold\ndoc.txt:zz\n", "", 2},
    {"no_messages_long_of_a_directory", {kDictionary, directory("folder")},
     {"--no-messages", "folder"}, "", "", 2},
    {"no_messages_counted", {kDictionary, kDoc}, {"-sc", "doc.txt", "absent.txt"}, "doc.txt:3\n",
     "", 2},
    {"no_messages_quiet", {kDictionary, kDoc}, {"-sq", "absent.txt", "doc.txt"}, "", "", 1},
    {"no_messages_says_the_word_list", {kDoc}, {"-s", "-d", "absent.txt", "doc.txt"}, "",
     kError + "absent.txt: No such file or directory\n", 2},
    {"no_messages_says_a_bad_option", {kDictionary, kDoc}, {"-s", "-x", "doc.txt"}, "",
     kError + "invalid option -- 'x'\n" + kTryHelp, 2},
    // --column: LINE:COLUMN:word, the column in bytes from 1.
    {"column", {kDictionary, kDoc}, {"--column", "doc.txt"}, "1:1:Helo\n2:7:wrold\n4:1:zz\n", "",
     1},
    {"column_with_line_numbers", {kDictionary, kDoc}, {"-n", "--column", "doc.txt"},
     "1:1:Helo\n2:7:wrold\n4:1:zz\n", "", 1},
    {"column_of_two_files", {kDictionary, kDoc, kOther}, {"--column", "doc.txt", "other.txt"},
     "doc.txt:1:1:Helo\ndoc.txt:2:7:wrold\ndoc.txt:4:1:zz\nother.txt:2:3:yy\n", "", 1},
    {"column_with_filename", {kDictionary, kOther}, {"--col", "-H", "other.txt"},
     "other.txt:2:3:yy\n", "", 1},
    {"column_without_filename", {kDictionary, kDoc, kOther},
     {"--column", "-h", "doc.txt", "other.txt"}, "1:1:Helo\n2:7:wrold\n4:1:zz\n2:3:yy\n", "", 1},
    {"column_counted", {kDictionary, kDoc}, {"--column", "-c", "doc.txt"}, "3\n", "", 1},
    {"column_in_bytes", {kDictionary, file("doc.txt", "\xC3\xA9 zz\tyy  \xE6\x97\xA5:x\n")},
     {"--column", "doc.txt"}, "1:1:\xC3\xA9\n1:4:zz\n1:7:yy\n1:11:\xE6\x97\xA5:x\n", "", 1},
    {"column_after_line_ends", {kDictionary, file("doc.txt", "hello\r\nzz\r\n\r\n yy\rqq\n")},
     {"--column", "doc.txt"}, "2:1:zz\n4:2:yy\n4:5:qq\n", "", 1},
    // -d twice: the lists used as one, in order, each line ended.
    {"two_word_lists", {kDictionary, kDoc, kWords, kMine},
     {"-d", "words.txt", "--dictionary=mine.txt", "doc.txt"}, "wrold\nzz\n", "", 1},
    {"word_lists_joined_by_lines",
     {kDictionary, file("hel.txt", "hel"), file("lo.txt", "lo\nzz\n"),
      file("doc.txt", "hello zz lzz l\n")},
     {"-d", "hel.txt", "-dlo.txt", "doc.txt"}, "hello\nlzz\n", "", 1},
    // What no token longer than the list's longest run can be is decided
    // over every list of the run, whichever holds the long word.
    {"longest_run_of_the_first_list",
     {file("long.txt", "extraordinarily\n"), file("short.txt", "a\nb\n"),
      file("doc.txt", "Extraordinarily a b zz\n")},
     {"-d", "long.txt", "-d", "short.txt", "doc.txt"}, "zz\n", "", 1},
    {"longest_run_of_the_last_list",
     {file("long.txt", "extraordinarily\n"), file("short.txt", "a\nb\n"),
      file("doc.txt", "Extraordinarily a b zz\n")},
     {"-d", "short.txt", "-d", "long.txt", "doc.txt"}, "zz\n", "", 1},
    {"first_word_list_missing", {kDictionary, kDoc, kWords},
     {"-d", "absent.txt", "-d", "words.txt", "doc.txt"}, "",
     kError + "absent.txt: No such file or directory\n", 2},
    {"second_word_list_missing", {kDictionary, kDoc, kWords},
     {"-d", "words.txt", "-d", "absent.txt", "doc.txt"}, "",
     kError + "absent.txt: No such file or directory\n", 2},
    // -d -: the word list from standard input, which is then no document.
    {"word_list_from_input", {kDoc}, {"-d", "-", "doc.txt"}, "Helo\nwrold\nzz\n", "", 1,
     "hello\nworld\n"},
    {"word_list_from_input_beside_a_file", {kDoc, kWords}, {"-d", "words.txt", "-d-", "doc.txt"},
     "Helo\nwrold\n", "", 1, "zz"},
    {"word_list_from_input_counted", {kDoc, kOther}, {"-c", "--dictionary=-", "doc.txt", "other.txt"},
     "doc.txt:3\nother.txt:1\n", "", 1, "helo\nworld\nyy\n"},
    {.name = "word_list_from_input_and_no_document",
     .files = {kDictionary},
     .arguments = {"-d", "-"},
     .expected_stderr = kError + "standard input cannot be both the word list and a document\n",
     .status = 2,
     .standard_input = "hello\n",
     .input_read = reads::none},
    {.name = "word_list_from_input_and_input_as_document",
     .files = {kDictionary, kDoc},
     .arguments = {"doc.txt", "-d", "-", "-"},
     .expected_stderr = kError + "standard input cannot be both the word list and a document\n",
     .status = 2,
     .standard_input = "hello\n",
     .input_read = reads::none},
    // Every option is read before any acts: a bad one stops the run before
    // anything is written or read, --version included.
    {"version_then_a_bad_option", {}, {"--version", "--bogus"}, "",
     kError + "unrecognized option '--bogus'\n" + kTryHelp, 2},
    {"help_then_a_bad_option", {}, {"--help", "-x"}, "", kError + "invalid option -- 'x'\n" + kTryHelp,
     2},
    {"bad_option_after_a_bad_word_list", {kDoc}, {"-d", "absent.txt", "doc.txt", "--bogus"}, "",
     kError + "unrecognized option '--bogus'\n" + kTryHelp, 2},
    {.name = "bad_option_after_input",
     .files = {kDictionary},
     .arguments = {"-", "-k"},
     .expected_stderr = kError + "invalid option -- 'k'\n" + kTryHelp,
     .status = 2,
     .standard_input = "zz\n",
     .input_read = reads::none},
    {.name = "version_wins_over_help",
     .arguments = {"--help", "--version"},
     .expected_stdout = "spellcheck-list (spellcheck) ",
     .stdout_is_a_start = true},
    {"ambiguous_option", {kDictionary, kDoc}, {"--files", "doc.txt"}, "",
     kError +
         "option '--files' is ambiguous; possibilities: '--files-with-matches' "
         "'--files-without-match'\n" +
         kTryHelp,
     2},
    {"ambiguous_short_prefix", {kDictionary, kDoc}, {"--c", "doc.txt"}, "",
     kError + "option '--c' is ambiguous; possibilities: '--column' '--count'\n" + kTryHelp, 2},
    {"prefix_of_one_option", {kDictionary, kDoc, kClean}, {"--files-with-m", "doc.txt", "clean.txt"},
     "doc.txt\n", "", 1},
    {"prefix_of_two_names_of_one_option", {kDictionary, kDoc}, {"--si", "doc.txt"}, "", "", 1},
    {"whole_name_that_begins_another", {kDictionary, kDoc}, {"--count", "doc.txt"}, "3\n", "", 1},
};

class list_options_test : public in_temp_dir<list_case> {};

TEST_P(list_options_test, output_and_status) { check_list_case(dir_.path, GetParam()); }

INSTANTIATE_TEST_SUITE_P(cases, list_options_test,
                         testing::ValuesIn(cases_where(kOptionCases, list_case_applies)),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_options_test);

}  // namespace
