// spellcheck-list's options as grep users reach for them (-q, -l, -L, -H,
// -h, -s, -r, --column, -d given twice or as -), its corrections (-S), the
// options read in full before any acts, the refusal to read the file it
// writes into, the end of a run whose reader goes away, and file names on a
// Windows console: exact standard output, exact standard error and the exit
// status of each case.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/e2e/harness.h"
#include "tests/reference.h"
#include "tests/temp_dir.h"

namespace {

using namespace std::string_literals;

const std::string kError = "spellcheck-list: ";
const std::string kTryHelp = "Try 'spellcheck-list --help' for more information.\n";

// Missing: "Helo" (line 1, column 1), "wrold" (2, 7), "zz" (4, 1, without a
// final newline).
const std::string kDocText = "Helo world\nhello wrold\n\nzz";
const fixture kDoc = file("doc.txt", kDocText);
const fixture kClean = file("clean.txt", "Hello, world!\n");
const fixture kOther = file("other.txt", "hello\n  yy\n");  // "yy", line 2, column 3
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

// How much of its standard input the run reads.
enum class reads { all, part, none };

// A case gives the first six fields in order, or names each field it gives.
struct option_case {
  const char* name = "";
  std::vector<fixture> files = {};
  std::vector<std::string> arguments = {};
  std::string expected_stdout = "";
  std::string expected_stderr = "";
  int status = 0;
  std::string standard_input = "";
  reads input_read = reads::all;
  const char* native_only = nullptr;  // why the case cannot run on a Windows build
  bool stdout_is_a_start = false;     // the output only starts with expected_stdout
  std::string windows_stdout = "";    // where a Windows build writes other names
};

void PrintTo(const option_case& c, std::ostream* os) { *os << c.name; }

void check_input_read(const run_result& r, const option_case& c) {
  const off_t size = static_cast<off_t>(c.standard_input.size());
  switch (c.input_read) {
    case reads::all: EXPECT_EQ(r.stdin_taken, size) << "bytes of standard input read"; break;
    case reads::part: EXPECT_LT(r.stdin_taken, size) << "bytes of standard input read"; break;
    case reads::none: EXPECT_EQ(r.stdin_taken, 0) << "bytes of standard input read"; break;
  }
}

void check_option_case(const std::string& dir, const option_case& c) {
  const e2e_case run{.name = c.name, .files = c.files, .arguments = c.arguments};
  for (const fixture& f : c.files) make_fixture(dir, f);
  run_result r = run_program(dir, run, list_program_path, c.standard_input);
  ASSERT_FALSE(r.timed_out) << "the run did not end";
  ASSERT_TRUE(WIFEXITED(r.wait_status)) << "ended by signal " << WTERMSIG(r.wait_status);
  EXPECT_EQ(WEXITSTATUS(r.wait_status), c.status);
  const std::string expected =
      render_expected(windows && !c.windows_stdout.empty() ? c.windows_stdout : c.expected_stdout);
  if (c.stdout_is_a_start)
    EXPECT_EQ(r.out.substr(0, expected.size()), expected);
  else
    EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, render_expected(c.expected_stderr));
  check_input_read(r, c);
}

bool list_case_applies(const option_case& c) {
  return !list_program_path.empty() && !(windows && c.native_only != nullptr);
}

// ---------------------------------------------------------------------------
// Each new option alone and with others, and its exit status.

const option_case kOptionCases[] = {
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

class list_options_test : public in_temp_dir<option_case> {};

TEST_P(list_options_test, output_and_status) { check_option_case(dir_.path, GetParam()); }

INSTANTIATE_TEST_SUITE_P(cases, list_options_test,
                         testing::ValuesIn(cases_where(kOptionCases, list_case_applies)),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_options_test);

// ---------------------------------------------------------------------------
// -S and --suggest: each missing word followed by its corrections. The word
// lists are made so that each line is the same whatever the weights of the
// ranking: a word has one correction within two edits, or none, or several
// that are the same slip at the same place ("k0q": "k1q" to "k9q"), which
// only their places in the list rank.

const fixture kSuggestWords = file("Dictionary.txt", "hello\nworld\ngarden\nOctober\n");
// "octobr": the list holds "October" only capitalised, so nothing; "zzzz":
// nothing within two edits.
const fixture kTypos = file("typos.txt", "Helo wrold\ngardn octobr\n  zzzz\n");
const std::string kTyposListing =
    "Helo: hello\nwrold: world\ngardn: garden\noctobr: \nzzzz: \n";
const fixture kMore = file("more.txt", "hello wrld\n");
const fixture kKin = file("kin.txt", "k1q\nk2q\nk3q\nk4q\nk5q\nk6q\nk7q\nk8q\nk9q\n");
const fixture kK0q = file("k.txt", "k0q\n");
const std::string kInvalidCorrections = "invalid number of corrections: '";
const std::string kFromOneTo20 = "' (from 1 to 20)\n";
// A word cut by the first two reads of a file, each a block of 1 << 18
// bytes: both are carried over from one read to the next.
const std::string kTwoCutWords = std::string((1 << 18) - 3, ' ') + "wrold" +
                                 std::string((1 << 18) - 4, ' ') + "Helo\ngardn";
// A token of 74 bytes whose lookup form is "wrod", and its first 64.
const std::string kLongWrod = std::string(35, '(') + "Wrod" + std::string(35, ')');
const std::string kLongWrodShown = std::string(35, '(') + "Wrod" + std::string(25, ')') + "...";

const option_case kSuggestCases[] = {
    {"suggest", {kSuggestWords, kTypos}, {"-S", "typos.txt"}, kTyposListing, "", 1},
    {"suggest_long", {kSuggestWords, kTypos}, {"--suggest", "typos.txt"}, kTyposListing, "", 1},
    {"suggest_of_input", {kSuggestWords}, {"-S"}, "gardn: garden\n", "", 1, "hello gardn\n"},
    // N: five by default, joined to the option, at most twenty.
    {"suggest_five_by_default", {kKin, kK0q}, {"-d", "kin.txt", "-S", "k.txt"},
     "k0q: k1q, k2q, k3q, k4q, k5q\n", "", 1},
    {"suggest_long_five_by_default", {kKin, kK0q}, {"--suggest", "-dkin.txt", "k.txt"},
     "k0q: k1q, k2q, k3q, k4q, k5q\n", "", 1},
    {"suggest_one", {kKin, kK0q}, {"-S1", "-d", "kin.txt", "k.txt"}, "k0q: k1q\n", "", 1},
    {"suggest_three", {kKin, kK0q}, {"-d", "kin.txt", "-S3", "k.txt"}, "k0q: k1q, k2q, k3q\n", "",
     1},
    {"suggest_twenty_of_nine_found", {kKin, kK0q}, {"-d", "kin.txt", "--suggest=20", "k.txt"},
     "k0q: k1q, k2q, k3q, k4q, k5q, k6q, k7q, k8q, k9q\n", "", 1},
    {"suggest_long_prefix", {kKin, kK0q}, {"-d", "kin.txt", "--sugg=2", "k.txt"},
     "k0q: k1q, k2q\n", "", 1},
    {"suggest_with_leading_zero", {kKin, kK0q}, {"-d", "kin.txt", "--suggest=02", "k.txt"},
     "k0q: k1q, k2q\n", "", 1},
    {"suggest_last_of_a_group", {kSuggestWords, kTypos}, {"-nS", "typos.txt"},
     "1:Helo: hello\n1:wrold: world\n2:gardn: garden\n2:octobr: \n3:zzzz: \n", "", 1},
    {"suggest_number_ends_a_group", {kKin, kK0q}, {"-d", "kin.txt", "-nS2", "k.txt"},
     "1:k0q: k1q, k2q\n", "", 1},
    // "--s" once stood for --silent alone.
    {"suggest_makes_s_ambiguous", {kDictionary, kDoc}, {"--s", "doc.txt"}, "",
     kError + "option '--s' is ambiguous; possibilities: '--silent' '--suggest'\n" + kTryHelp, 2},
    {"suggest_given_twice_the_last_wins", {kKin, kK0q}, {"-d", "kin.txt", "-S4", "-S1", "k.txt"},
     "k0q: k1q\n", "", 1},
    // A bad N: said as it is met, nothing read or written.
    {"suggest_zero", {kSuggestWords, kTypos}, {"-S0", "typos.txt"}, "",
     kError + kInvalidCorrections + "0" + kFromOneTo20 + kTryHelp, 2},
    {"suggest_twenty_one", {kSuggestWords, kTypos}, {"--suggest=21", "typos.txt"}, "",
     kError + kInvalidCorrections + "21" + kFromOneTo20 + kTryHelp, 2},
    {"suggest_not_a_number", {kSuggestWords, kTypos}, {"--suggest=abc", "typos.txt"}, "",
     kError + kInvalidCorrections + "abc" + kFromOneTo20 + kTryHelp, 2},
    {"suggest_empty_number", {kSuggestWords, kTypos}, {"--suggest=", "typos.txt"}, "",
     kError + kInvalidCorrections + kFromOneTo20 + kTryHelp, 2},
    {"suggest_number_then_letters", {kSuggestWords, kTypos}, {"-S2n", "typos.txt"}, "",
     kError + kInvalidCorrections + "2n" + kFromOneTo20 + kTryHelp, 2},
    {"suggest_negative", {kSuggestWords, kTypos}, {"-S-1", "typos.txt"}, "",
     kError + kInvalidCorrections + "-1" + kFromOneTo20 + kTryHelp, 2},
    {"suggest_too_many_digits", {kSuggestWords, kTypos},
     {"-S100000000000000000000000000000005", "typos.txt"}, "",
     kError + kInvalidCorrections + "100000000000000000000000000000005" + kFromOneTo20 + kTryHelp,
     2},
    {.name = "suggest_bad_number_reads_nothing",
     .files = {kSuggestWords},
     .arguments = {"-", "-S0"},
     .expected_stderr = kError + kInvalidCorrections + "0" + kFromOneTo20 + kTryHelp,
     .status = 2,
     .standard_input = "gardn\n",
     .input_read = reads::none},
    // The word after -S is an operand, never its N.
    {"suggest_number_apart_is_a_file", {kSuggestWords, file("3", "gardn\n")}, {"-S", "3"},
     "gardn: garden\n", "", 1},
    {"suggest_number_apart_is_a_missing_file", {kSuggestWords, kTypos}, {"-S", "3", "typos.txt"},
     "typos.txt:Helo: hello\ntypos.txt:wrold: world\ntypos.txt:gardn: garden\n"
     "typos.txt:octobr: \ntypos.txt:zzzz: \n",
     kError + "3: No such file or directory\n", 2},
    // After the rest of the line, as it would be without -S.
    {"suggest_numbered", {kSuggestWords, kTypos}, {"-S", "-n", "typos.txt"},
     "1:Helo: hello\n1:wrold: world\n2:gardn: garden\n2:octobr: \n3:zzzz: \n", "", 1},
    {"suggest_with_columns", {kSuggestWords, kTypos}, {"--column", "-S", "typos.txt"},
     "1:1:Helo: hello\n1:6:wrold: world\n2:1:gardn: garden\n2:7:octobr: \n3:3:zzzz: \n", "", 1},
    {"suggest_with_filename", {kSuggestWords, kTypos}, {"-H", "-S", "typos.txt"},
     "typos.txt:Helo: hello\ntypos.txt:wrold: world\ntypos.txt:gardn: garden\n"
     "typos.txt:octobr: \ntypos.txt:zzzz: \n",
     "", 1},
    {"suggest_of_several_files", {kSuggestWords, kTypos, kMore, kClean},
     {"-S", "-n", "more.txt", "clean.txt", "typos.txt"},
     "more.txt:1:wrld: world\ntypos.txt:1:Helo: hello\ntypos.txt:1:wrold: world\n"
     "typos.txt:2:gardn: garden\ntypos.txt:2:octobr: \ntypos.txt:3:zzzz: \n",
     "", 1},
    {"suggest_without_filename", {kSuggestWords, kTypos, kMore}, {"-hS", "more.txt", "typos.txt"},
     "wrld: world\n" + kTyposListing, "", 1},
    // -c, -q, -l and -L write what they write without it.
    {"suggest_counted", {kSuggestWords, kTypos, kMore}, {"-S", "-c", "typos.txt", "more.txt"},
     "typos.txt:5\nmore.txt:1\n", "", 1},
    {"suggest_quiet", {kSuggestWords, kTypos}, {"-qS", "typos.txt"}, "", "", 1},
    {"suggest_quiet_of_nothing_missing", {kSuggestWords, kClean}, {"-S3", "-q", "clean.txt"}, "",
     "", 0},
    {"suggest_files_with_missing", {kSuggestWords, kTypos, kClean},
     {"-S", "-l", "typos.txt", "clean.txt"}, "typos.txt\n", "", 1},
    {"suggest_files_without_missing", {kSuggestWords, kTypos, kClean},
     {"--suggest=3", "-L", "typos.txt", "clean.txt"}, "clean.txt\n", "", 1},
    // No correction: nothing after the ": ".
    {"suggest_from_an_empty_list", {file("Dictionary.txt", ""), kTypos}, {"-S", "typos.txt"},
     "Helo: \nwrold: \ngardn: \noctobr: \nzzzz: \n", "", 1},
    // A word longer than 64 bytes gets none, though it is one edit from an
    // entry; one that only stands long gets its form's.
    {"suggest_for_a_shortened_word",
     {file("Dictionary.txt", std::string(69, 'q') + "\n"),
      file("long.txt", std::string(70, 'q') + " " + std::string(70, 'Q') + "\n")},
     {"-S", "long.txt"},
     std::string(64, 'q') + "...: \n" + std::string(64, 'Q') + "...: \n", "", 1},
    {"suggest_for_a_long_word_with_a_short_form",
     {kSuggestWords, file("long.txt", kLongWrod + "\n")}, {"-S", "long.txt"},
     kLongWrodShown + ": world\n", "", 1},
    // Words carried from one read to the next get their own corrections.
    {"suggest_for_words_across_read_blocks", {kSuggestWords, file("doc.txt", kTwoCutWords)},
     {"-n", "-S", "doc.txt"}, "1:wrold: world\n1:Helo: hello\n2:gardn: garden\n", "", 1},
};

class list_suggest_test : public in_temp_dir<option_case> {};

TEST_P(list_suggest_test, output_and_status) { check_option_case(dir_.path, GetParam()); }

INSTANTIATE_TEST_SUITE_P(cases, list_suggest_test,
                         testing::ValuesIn(cases_where(kSuggestCases, list_case_applies)),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_suggest_test);

// ---------------------------------------------------------------------------
// -r on a small tree. "b.txt" comes before "b/c.txt" and that before
// "b0.txt", as their paths' bytes order them; a binary file is a document
// like any other, its words written as they stand (a byte 0x01 would be
// taken for a pause by render_expected()). A Windows build lists in the same
// order, with '\' before each name it adds to a directory's as given; no
// word here holds a '/', so where the directory given is "tree" that is the
// same listing with every '/' a '\'.

const std::vector<fixture> kTree = {
    kDictionary,
    directory("tree"),
    file("tree/a.txt", "zz hello\n"),
    file("tree/b.txt", "Helo\n"),
    directory("tree/b"),
    file("tree/b/c.txt", "hello\n wrold\n"),
    file("tree/b0.txt", "yy\n"),
    file("tree/B.txt", "qq\n"),
    file("tree/data.bin", "\x02\x03zz\0\xFF hello\n"s),
    directory("tree/empty"),
    file("tree/clean.txt", "hello\n"),
};
const std::string kTreeListing =
    "tree/B.txt:qq\ntree/a.txt:zz\ntree/b.txt:Helo\ntree/b/c.txt:wrold\ntree/b0.txt:yy\n"
    "tree/data.bin:\x02\x03zz\0\xFF\n"s;

std::vector<fixture> tree_with(std::vector<fixture> more) {
  std::vector<fixture> files = kTree;
  files.insert(files.end(), more.begin(), more.end());
  return files;
}

std::string backslashed(std::string names) {
  std::replace(names.begin(), names.end(), '/', '\\');
  return names;
}

option_case tree_case(option_case c) {
  if (c.windows_stdout.empty()) c.windows_stdout = backslashed(c.expected_stdout);
  return c;
}

const option_case kTreeCases[] = {
    tree_case({"recursive", kTree, {"-r", "tree"}, kTreeListing, "", 1}),
    tree_case({"recursive_long", kTree, {"--recursive", "tree"}, kTreeListing, "", 1}),
    tree_case({"recursive_with_a_separator_after", kTree, {"-r", "tree/"}, kTreeListing, "", 1}),
    tree_case({"recursive_numbered_with_columns", kTree, {"-r", "--column", "tree"},
               "tree/B.txt:1:1:qq\ntree/a.txt:1:1:zz\ntree/b.txt:1:1:Helo\n"
               "tree/b/c.txt:2:2:wrold\ntree/b0.txt:1:1:yy\ntree/data.bin:1:1:\x02\x03zz\0\xFF\n"s,
               "", 1}),
    tree_case({"recursive_counted", kTree, {"-rc", "tree"},
               "tree/B.txt:1\ntree/a.txt:1\ntree/b.txt:1\ntree/b/c.txt:1\ntree/b0.txt:1\n"
               "tree/clean.txt:0\ntree/data.bin:1\n",
               "", 1}),
    tree_case({"recursive_files_with_missing", kTree, {"-rl", "tree"},
               "tree/B.txt\ntree/a.txt\ntree/b.txt\ntree/b/c.txt\ntree/b0.txt\ntree/data.bin\n", "",
               1}),
    tree_case({"recursive_files_without_missing", kTree, {"-rL", "tree"}, "tree/clean.txt\n", "", 1}),
    tree_case({"recursive_quiet", kTree, {"-rq", "tree"}, "", "", 1}),
    tree_case({"recursive_without_filename", kTree, {"-rh", "tree/b"}, "wrold\n", "", 1}),
    {.name = "recursive_of_a_subdirectory",
     .files = kTree,
     .arguments = {"-r", "tree/b"},
     .expected_stdout = "tree/b/c.txt:wrold\n",
     .status = 1,
     .windows_stdout = "tree/b\\c.txt:wrold\n"},
    tree_case({"recursive_of_one_file", kTree, {"-r", "tree/a.txt"}, "zz\n", "", 1}),
    {.name = "recursive_of_a_file_and_a_directory",
     .files = kTree,
     .arguments = {"-r", "tree/a.txt", "tree/b"},
     .expected_stdout = "tree/a.txt:zz\ntree/b/c.txt:wrold\n",
     .status = 1,
     .windows_stdout = "tree/a.txt:zz\ntree/b\\c.txt:wrold\n"},
    tree_case({"recursive_of_an_empty_directory", kTree, {"-r", "tree/empty"}, "", "", 0}),
    tree_case({"recursive_of_input", kTree, {"-r", "-"}, "zz\n", "", 1, "zz\n"}),
    {.name = "recursive_word_list_from_input",
     .files = kTree,
     .arguments = {"-r", "-d", "-", "tree/b"},
     .expected_stdout = "tree/b/c.txt:hello\n",
     .status = 1,
     .standard_input = "wrold\n",
     .windows_stdout = "tree/b\\c.txt:hello\n"},
    {.name = "recursive_missing_operand",
     .files = kTree,
     .arguments = {"-r", "absent", "tree/b"},
     .expected_stdout = "tree/b/c.txt:wrold\n",
     .expected_stderr = kError + "absent: No such file or directory\n",
     .status = 2,
     .windows_stdout = "tree/b\\c.txt:wrold\n"},
    {"without_recursive_a_directory", kTree, {"tree/b", "tree/a.txt"}, "tree/a.txt:zz\n",
     kError + "tree/b: Is a directory\n", 2},
    // Symbolic links met below a directory are not followed, to files or to
    // directories; one named on the command line is. FIFOs and devices met
    // are left alone (one read would wait for a writer).
    {.name = "recursive_leaves_links_and_fifos_alone",
     .files = tree_with({file("outside.txt", "ww\n"), directory("elsewhere"),
                         file("elsewhere/e.txt", "vv\n"), symlink_to("tree/link.txt", "../outside.txt"),
                         symlink_to("tree/b/dirlink", "../../elsewhere"), fifo("tree/pipe", "uu\n")}),
     .arguments = {"-r", "tree"},
     .expected_stdout = kTreeListing,
     .status = 1,
     .native_only = "Wine shows a symbolic link as what it points to, and makes no FIFO"},
    {.name = "recursive_follows_a_link_it_is_given",
     .files = tree_with({symlink_to("linked", "tree/b"), symlink_to("linked.txt", "tree/a.txt")}),
     .arguments = {"-r", "linked", "linked.txt"},
     .expected_stdout = "linked/c.txt:wrold\nlinked.txt:zz\n",
     .status = 1,
     .native_only = "Wine shows a symbolic link as what it points to"},
    {.name = "recursive_reports_an_unreadable_file",
     .files = tree_with({unreadable("tree/b/secret.txt", "zz\n")}),
     .arguments = {"-r", "tree"},
     .expected_stdout = kTreeListing,
     .expected_stderr = kError + "tree/b/secret.txt: Permission denied\n",
     .status = 2,
     .native_only = "Wine runs only as the owner of its prefix"},
    {.name = "recursive_quiet_of_an_unreadable_file",
     .files = tree_with({unreadable("tree/b/secret.txt", "zz\n")}),
     .arguments = {"-rs", "tree/b"},
     .expected_stdout = "tree/b/c.txt:wrold\n",
     .status = 2,
     .native_only = "Wine runs only as the owner of its prefix"},
};

class list_recursive_test : public in_temp_dir<option_case> {};

TEST_P(list_recursive_test, output_and_status) { check_option_case(dir_.path, GetParam()); }

INSTANTIATE_TEST_SUITE_P(cases, list_recursive_test,
                         testing::ValuesIn(cases_where(kTreeCases, list_case_applies)),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_recursive_test);

// ---------------------------------------------------------------------------
// Runs through a shell, which redirects and changes directory as a user's
// does: the script's "$@" is spellcheck-list (through the emulator, if any).

run_result run_in_shell(const std::string& dir, const char* name, const std::string& script,
                        const std::string& standard_input = "") {
  std::vector<std::string> arguments = {"-c", script, "sh"};
  arguments.insert(arguments.end(), emulator.begin(), emulator.end());
  arguments.push_back(list_program_path);
  // The shell itself runs natively; the emulator is in its arguments.
  const std::vector<std::string> emulated = emulator;
  emulator.clear();
  run_result r =
      run_program(dir, {.name = name, .arguments = arguments}, "/bin/sh", standard_input);
  emulator = emulated;
  return r;
}

// The refusal of an input file that is the output, through the shell's
// redirections: the file is left as it was (or as `>` left it) and the run
// goes on with the other files. A count or a name, written once after the
// file's last read, may go into it.
struct same_file_case {
  const char* name;
  std::vector<fixture> files;
  std::string script;
  std::string expected_stderr;
  int status;
  std::string output_file;       // the file that standard output went into
  std::string before;            // its bytes before the run
  std::string written;           // and what the run added
};

void PrintTo(const same_file_case& c, std::ostream* os) { *os << c.name; }

const same_file_case kSameFileCases[] = {
    {"appended", {kDictionary, kDoc}, "exec \"$@\" doc.txt >> doc.txt",
     kError + "doc.txt: input file is also the output\n", 2, "doc.txt", kDocText, ""},
    {"truncated", {kDictionary, kDoc}, "exec \"$@\" doc.txt > doc.txt",
     kError + "doc.txt: input file is also the output\n", 2, "doc.txt", "", ""},
    {"numbered_with_columns", {kDictionary, kDoc}, "exec \"$@\" -n --column doc.txt >> doc.txt",
     kError + "doc.txt: input file is also the output\n", 2, "doc.txt", kDocText, ""},
    {"other_files_go_on", {kDictionary, kDoc, kOther},
     "exec \"$@\" doc.txt other.txt >> doc.txt",
     kError + "doc.txt: input file is also the output\n", 2, "doc.txt", kDocText,
     "other.txt:yy\n"},
    {"standard_input", {kDictionary, kDoc}, "exec \"$@\" < doc.txt >> doc.txt",
     kError + "(standard input): input file is also the output\n", 2, "doc.txt", kDocText, ""},
    {"through_a_hard_link", {kDictionary, kDoc},
     "ln doc.txt hard.txt && exec \"$@\" hard.txt >> doc.txt",
     kError + "hard.txt: input file is also the output\n", 2, "doc.txt", kDocText, ""},
    {"said_nothing_of_with_no_messages", {kDictionary, kDoc}, "exec \"$@\" -s doc.txt >> doc.txt",
     "", 2, "doc.txt", kDocText, ""},
    {"walked_into", {kDictionary, directory("tree"), file("tree/a.txt", "zz\n"),
                     file("tree/out.txt", "hello\n")},
     "cd tree && exec \"$@\" -d ../Dictionary.txt -r > out.txt",
     kError + "out.txt: input file is also the output\n", 2, "tree/out.txt", "", "a.txt:zz\n"},
    {"a_copy_is_another_file", {kDictionary, kDoc, file("copy.txt", kDocText)},
     "exec \"$@\" doc.txt >> copy.txt", "", 1, "copy.txt", kDocText, "Helo\nwrold\nzz\n"},
    {"counted", {kDictionary, kDoc}, "exec \"$@\" -c doc.txt >> doc.txt", "", 1, "doc.txt",
     kDocText, "3\n"},
    {"named_with_missing", {kDictionary, kDoc}, "exec \"$@\" -l doc.txt >> doc.txt", "", 1,
     "doc.txt", kDocText, "doc.txt\n"},
    {"named_without_missing", {kDictionary, kClean}, "exec \"$@\" -L clean.txt >> clean.txt", "",
     0, "clean.txt", "Hello, world!\n", "clean.txt\n"},
    {"quiet", {kDictionary, kDoc}, "exec \"$@\" -q doc.txt >> doc.txt", "", 1, "doc.txt", kDocText,
     ""},
};

class list_same_file : public in_temp_dir<same_file_case> {};

TEST_P(list_same_file, refused_and_the_run_goes_on) {
  const same_file_case& c = GetParam();
  for (const fixture& f : c.files) make_fixture(dir_.path, f);
  // No file may grow past 1 MiB, so that a run reading its own output ends
  // at once (by SIGXFSZ) rather than fill the disk until the deadline.
  run_result r = run_in_shell(dir_.path, c.name, "ulimit -f 2048 && " + c.script);
  ASSERT_FALSE(r.timed_out) << "the run did not end";
  ASSERT_TRUE(WIFEXITED(r.wait_status)) << "ended by signal " << WTERMSIG(r.wait_status);
  EXPECT_EQ(WEXITSTATUS(r.wait_status), c.status);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, render_expected(c.expected_stderr));
  EXPECT_EQ(read_all(dir_.path + "/" + c.output_file), c.before + render_expected(c.written));
}

INSTANTIATE_TEST_SUITE_P(cases, list_same_file,
                         testing::ValuesIn(cases_where(kSameFileCases,
                                                       [](const same_file_case&) {
                                                         return !list_program_path.empty();
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_same_file);

// ---------------------------------------------------------------------------
// A reader that goes away. By default SIGPIPE ends the run, as it ends grep,
// so that `set -o pipefail` tells it from an error; where the caller ignores
// SIGPIPE the failed write is reported. spellcheck goes on regardless, with
// its status 0. Standard input holds far more than one read block of
// missing words, so that reading on after the failure shows.
struct closed_pipe_case {
  const char* name;
  const char* signal_action;  // for env(1), or nullptr to run the program directly
  bool count_program;         // spellcheck rather than spellcheck-list
  int signal;                 // the signal that ends the run, or 0
  int status;                 // otherwise its exit status
  std::string expected_stderr;
  const char* native_only = nullptr;
  const char* windows_only = nullptr;
};

void PrintTo(const closed_pipe_case& c, std::ostream* os) { *os << c.name; }

const closed_pipe_case kClosedPipeCases[] = {
    {"list_ended_by_sigpipe", "--default-signal=PIPE", false, SIGPIPE, 0, "",
     "Windows has no SIGPIPE"},
    {"list_with_sigpipe_ignored", "--ignore-signal=PIPE", false, 0, 2,
     kError + "write error: Broken pipe\n", "Windows has no SIGPIPE"},
    {"count_goes_on_by_default", "--default-signal=PIPE", true, 0, 0, "",
     "Windows has no SIGPIPE"},
    // The C run-time says EINVAL of a closed pipe; it is still a closed pipe.
    {"list_on_windows", nullptr, false, 0, 2, kError + "write error: Broken pipe\n", nullptr,
     "a POSIX build is ended by SIGPIPE"},
};

class list_closed_pipe : public in_temp_dir<closed_pipe_case> {};

TEST_P(list_closed_pipe, ends_as_the_signal_says) {
  const closed_pipe_case& c = GetParam();
  make_fixture(dir_.path, kDictionary);
  std::string missing;
  while (missing.size() < (8u << 20)) missing += "zz\n";
  make_fixture(dir_.path, file("doc.txt", missing));
  const std::string& program = c.count_program ? program_path : list_program_path;
  const std::vector<std::string> document = {c.count_program ? "doc.txt" : "-"};
  run_result r;
  if (c.signal_action == nullptr) {
    r = run_program(dir_.path,
                    {.name = c.name, .arguments = document, .stdout_kind = output::closed_pipe},
                    program, missing);
  } else {
    std::vector<std::string> arguments = {c.signal_action, program};
    arguments.insert(arguments.end(), document.begin(), document.end());
    r = run_program(dir_.path,
                    {.name = c.name, .arguments = arguments, .stdout_kind = output::closed_pipe},
                    "env", missing);
  }
  ASSERT_FALSE(r.timed_out) << "the run did not end";
  if (c.signal != 0) {
    ASSERT_TRUE(WIFSIGNALED(r.wait_status)) << "exited with status " << WEXITSTATUS(r.wait_status);
    EXPECT_EQ(WTERMSIG(r.wait_status), c.signal);
  } else {
    ASSERT_TRUE(WIFEXITED(r.wait_status)) << "ended by signal " << WTERMSIG(r.wait_status);
    EXPECT_EQ(WEXITSTATUS(r.wait_status), c.status);
  }
  EXPECT_EQ(r.err, render_expected(c.expected_stderr));
  if (!c.count_program) {
    EXPECT_LE(r.stdin_taken, off_t{1} << 18) << "standard input read after the failed write";
  }
}

INSTANTIATE_TEST_SUITE_P(cases, list_closed_pipe,
                         testing::ValuesIn(cases_where(kClosedPipeCases,
                                                       [](const closed_pipe_case& c) {
                                                         return !list_program_path.empty() &&
                                                                (windows ? c.native_only == nullptr
                                                                         : c.windows_only ==
                                                                               nullptr);
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_closed_pipe);

// ---------------------------------------------------------------------------
// --column against a count of bytes made here: a document of varied words
// (capitals, punctuation, UTF-8, tabs, carriage returns, empty lines, words
// past the shortening length, words across the program's read blocks),
// each missing word's line and column found from its offset. Read from a
// file, and from a pipe in pieces of many sizes, each taken before the next
// is written, so that a word and its line run across pieces.

std::string varied_document() {
  const std::string words[] = {"hello",   "World,", "wrold",        "zz",   "\xC3\xA9t\xC3\xA9",
                               "(ice)",   "Cream!", "\xE6\x97\xA5", "x:y",  "--",
                               "Helo...", "q",      std::string(70, 'k'),
                               std::string(63, 'm') + "\xC3\xA9" + "n"};
  const std::string spaces[] = {" ", " ", "  ", "\t", "\n", "\r\n", "\n\n", " \r", "\v", "\f"};
  std::mt19937 random(29);
  std::string document;
  while (document.size() < (1u << 18) + 20000) {
    document += words[random() % std::size(words)];
    document += spaces[random() % std::size(spaces)];
  }
  return document;
}

// The listing with --column, made the plain way.
std::string expected_columns(const std::string& dictionary_text, const std::string& document) {
  std::string listing;
  for (const reference_token& token : reference_tokens(document)) {
    if (!reference_missing_token(dictionary_text, token.bytes)) continue;
    const std::size_t offset = static_cast<std::size_t>(token.bytes.data() - document.data());
    const std::size_t line_start = document.rfind('\n', offset) + 1;  // npos + 1 is 0
    std::string shown(token.bytes);
    if (shown.size() > 64) {
      std::size_t cut = 64;
      while (cut > 61 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
      shown = shown.substr(0, cut) + "...";
    }
    listing += std::to_string(token.line) + ":" + std::to_string(offset - line_start + 1) + ":" +
               shown + "\n";
  }
  return listing;
}

enum class column_input { file, pipe_in_pieces };

struct column_case {
  const char* name;
  column_input from;
};

void PrintTo(const column_case& c, std::ostream* os) { *os << c.name; }

const column_case kColumnCases[] = {
    {"from_a_file", column_input::file},
    {"from_a_pipe_in_pieces", column_input::pipe_in_pieces},
};

class list_columns : public in_temp_dir<column_case> {};

bool write_all(int fd, const char* bytes, std::size_t size) {
  for (std::size_t at = 0; at < size;) {
    ssize_t n = write(fd, bytes + at, size - at);
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

struct fed_run {
  bool fed = false;    // every piece was written and taken
  bool ended = false;  // the run ended in time
  int status = 0;
  std::string out, err;
};

// Runs spellcheck-list in `dir`, its standard input a pipe into which
// `pieces` are written one at a time, each taken by the reader before the
// next is written (so that each is one read of its own), and which is then
// closed.
fed_run list_fed_in_pieces(const std::string& dir, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& pieces) {
  fed_run r;
  const std::string out_path = dir + "/.out", err_path = dir + "/.err";
  const int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int input[2];
  if (pipe(input) != 0) return r;
  // The run must not hold the writing end, or it would never see the end.
  fcntl(input[1], F_SETFD, FD_CLOEXEC);
  child_process run(start_list_program(dir, arguments, input[0], out_fd, err_fd));
  close(input[0]);
  close(out_fd);
  close(err_fd);
  r.fed = true;
  for (const std::string& piece : pieces) {
    r.fed = write_all(input[1], piece.data(), piece.size()) &&
            wait_until(
                [&] {
                  int unread = -1;
                  return (ioctl(input[1], FIONREAD, &unread) == 0 && unread == 0) ||
                         has_ended(run.pid());
                },
                60);
    if (!r.fed) break;
  }
  close(input[1]);
  r.ended = run.wait(100);
  r.status = run.status();
  r.out = read_all(out_path);
  r.err = read_all(err_path);
  return r;
}

TEST_P(list_columns, counted_in_bytes_from_1) {
  const column_case& c = GetParam();
  make_fixture(dir_.path, kDictionary);
  const std::string document = varied_document();
  const std::string expected = expected_columns(kDictionaryWords, document);
  ASSERT_GT(std::count(expected.begin(), expected.end(), '\n'), 1000);
  make_fixture(dir_.path, file("doc.txt", document));

  std::vector<std::string> arguments = {"--column"};
  std::vector<std::string> pieces;
  if (c.from == column_input::file) arguments.push_back("doc.txt");
  if (c.from == column_input::pipe_in_pieces) {
    std::mt19937 random(2029);
    for (std::size_t at = 0; at < document.size();) {
      const std::size_t piece =
          std::min<std::size_t>(1 + random() % (random() % 4 == 0 ? 5000 : 90), document.size() - at);
      pieces.push_back(document.substr(at, piece));
      at += piece;
    }
  }
  const fed_run r = list_fed_in_pieces(dir_.path, arguments, pieces);
  ASSERT_TRUE(r.fed) << "a piece was not taken";
  ASSERT_TRUE(r.ended) << "the run did not end";
  ASSERT_TRUE(WIFEXITED(r.status));
  EXPECT_EQ(WEXITSTATUS(r.status), 1);
  EXPECT_EQ(r.out, render_expected(expected));
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(cases, list_columns,
                         testing::ValuesIn(cases_where(kColumnCases,
                                                       [](const column_case&) {
                                                         return !list_program_path.empty();
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_columns);

// ---------------------------------------------------------------------------
// -S on a document read from a pipe in pieces, each taken before the next is
// written, cut inside found and missing words and inside a long one whose
// lookup form is short: the same lines as from the file, each word with its
// own corrections and none of the word before it.

const std::vector<std::string> kSuggestPieces = {
    "He", "lo wr", "old ga", "rdn\nhel", "lo wor", "ld\noct",
    "obr " + std::string(35, '(') + "Wr", "od" + std::string(20, ')'),
    std::string(15, ')') + "\nzz", "zz\n"};
const std::string kSuggestPiecesListing =
    "1:1:Helo: hello\n1:6:wrold: world\n1:12:gardn: garden\n3:1:octobr: \n3:8:" +
    kLongWrodShown + ": world\n4:1:zzzz: \n";

class list_suggest_in_pieces : public in_temp_dir<only_where> {};

TEST_P(list_suggest_in_pieces, same_lines_as_from_the_file) {
  make_fixture(dir_.path, kSuggestWords);
  std::string document;
  for (const std::string& piece : kSuggestPieces) document += piece;
  make_fixture(dir_.path, file("doc.txt", document));
  const std::vector<std::string> options = {"-n", "--column", "-S"};

  std::vector<std::string> from_file = options;
  from_file.push_back("doc.txt");
  const run_result whole = run_program(
      dir_.path, {.name = "from_the_file", .arguments = from_file}, list_program_path, "");
  ASSERT_FALSE(whole.timed_out) << "the run did not end";
  ASSERT_TRUE(WIFEXITED(whole.wait_status));
  EXPECT_EQ(WEXITSTATUS(whole.wait_status), 1);
  EXPECT_EQ(whole.out, render_expected(kSuggestPiecesListing));
  EXPECT_EQ(whole.err, "");

  const fed_run r = list_fed_in_pieces(dir_.path, options, kSuggestPieces);
  ASSERT_TRUE(r.fed) << "a piece was not taken";
  ASSERT_TRUE(r.ended) << "the run did not end";
  ASSERT_TRUE(WIFEXITED(r.status));
  EXPECT_EQ(WEXITSTATUS(r.status), 1);
  EXPECT_EQ(r.out, whole.out);
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(, list_suggest_in_pieces,
                         testing::ValuesIn(instance_where(!list_program_path.empty(), "list")),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_suggest_in_pieces);

// --help tells of -S, N and the form of the line.
const std::string kSuggestHelp =
    "  -S, --suggest[=N]          follow each word with up to N corrections from\n"
    "                             the word list (1 to 20, default 5), best first:\n"
    "                             word: first, second (none: \"word: \")\n";

class list_suggest_help : public in_temp_dir<only_where> {};

TEST_P(list_suggest_help, tells_of_the_option) {
  const run_result r =
      run_program(dir_.path, {.name = "help", .arguments = {"--help"}}, list_program_path, "");
  ASSERT_FALSE(r.timed_out) << "the run did not end";
  ASSERT_TRUE(WIFEXITED(r.wait_status));
  EXPECT_EQ(WEXITSTATUS(r.wait_status), 0);
  EXPECT_NE(r.out.find(render_expected(kSuggestHelp)), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(, list_suggest_help,
                         testing::ValuesIn(instance_where(!list_program_path.empty(), "list")),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_suggest_help);

// ---------------------------------------------------------------------------
// On a Windows console, file names are written as the console shows text,
// whatever its code page: Wine gives a program a console on a terminal and
// shows what is written to it in the terminal's UTF-8, so a name written as
// its UTF-8 bytes would show through the console's code page (437 here),
// garbled. Into a file or a pipe the bytes are the name's WTF-8, unchanged
// (names_test.cc).
class list_console_names : public in_temp_dir<only_where> {};

TEST_P(list_console_names, shown_as_written) {
  make_fixture(dir_.path, kDictionary);
  const std::string cafe = "caf\xC3\xA9.txt", japanese = "\xE6\x97\xA5\xE6\x9C\xAC.txt";
  make_fixture(dir_.path, file(cafe, "zz\n"));
  make_fixture(dir_.path, file(japanese, "hello\n"));
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  const std::vector<std::string> args = list_command({"-L", cafe, japanese, "absent-" + cafe});
  child_process run(fork());
  if (run.pid() == 0) {
    close(terminal.master);
    if (chdir(dir_.path.c_str()) != 0 || login_tty(terminal.slave) != 0) _exit(126);
    exec_command(args);
  }
  close(terminal.slave);
  terminal.slave = -1;
  // Everything the terminal shows until the run closes it.
  std::string shown;
  read_at_least(terminal.master, shown, std::string::npos, 60000);
  ASSERT_TRUE(run.wait(20));
  ASSERT_TRUE(WIFEXITED(run.status()));
  EXPECT_EQ(WEXITSTATUS(run.status()), 2);
  EXPECT_NE(shown.find(japanese), std::string::npos) << "the terminal showed: " << shown;
  EXPECT_NE(shown.find("absent-" + cafe), std::string::npos) << "the terminal showed: " << shown;
  EXPECT_EQ(shown.find(cafe + "\r"), std::string::npos) << "listed a file with a missing word";
}

// Only Wine's console is a Windows console.
INSTANTIATE_TEST_SUITE_P(, list_console_names,
                         testing::ValuesIn(instance_where(!list_program_path.empty() && windows &&
                                                              !emulator.empty(),
                                                          "wine")),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_console_names);

}  // namespace
