// spellcheck-list's corrections (-S and --suggest): each missing word
// followed by its corrections, N read and refused, the option with every
// other, a document read from a pipe in pieces, and what --help says of it:
// exact standard output, exact standard error and the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/list_cases.h"
#include "tests/temp_dir.h"

namespace {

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

// More missing words in one read than are corrected together (17 in the
// first three lines), some of them twice, and after them a token of 74
// bytes whose form is short and one whose form is 70 bytes long: each
// with a single correction or none. The document in three pieces, each
// of whole lines.
const fixture kBatchWords =
    file("Dictionary.txt",
         "hello\nworld\ngarden\nOctober\napple\nlemon\nmelody\norange\npurple\nyellow\nwindow\n"
         "letter\nbottle\ncoffee\nkitchen\npencil\npaper\nhouse\nk1q\nk2q\nk3q\nk4q\nk5q\nk6q\n"
         "k7q\nk8q\nk9q\n");
const std::string kLongForm = std::string(40, 'q') + "'" + std::string(30, 'q');
const std::vector<std::string> kBatchPieces = {
    "Helo wrold, gardn octobr aple\nlemn meldy ornge purpel yelow windw\n"
    "leter botle cofee kitchn pencl papr\n",
    "huose zzzz k0q wrold Gardn hello\n",
    kLongWrod + " " + kLongForm + " world\nwrld\n"};
std::string batch_document() {
  std::string document;
  for (const std::string& piece : kBatchPieces) document += piece;
  return document;
}

// The lines as spellcheck-list wrote them before it corrected the words of a
// read together: LINE:COLUMN, the token, its corrections.
struct batch_line {
  std::size_t line;
  const char* column;
  std::string token;
  const char* corrections;
};
const std::vector<batch_line>& batch_lines() {
  static const std::vector<batch_line> lines = {
      {1, "1", "Helo", "hello"},      {1, "6", "wrold,", "world"},   {1, "13", "gardn", "garden"},
      {1, "19", "octobr", ""},        {1, "26", "aple", "apple"},    {2, "1", "lemn", "lemon"},
      {2, "6", "meldy", "melody"},    {2, "12", "ornge", "orange"},  {2, "18", "purpel", "purple"},
      {2, "25", "yelow", "yellow"},   {2, "31", "windw", "window"},  {3, "1", "leter", "letter"},
      {3, "7", "botle", "bottle"},    {3, "13", "cofee", "coffee"},  {3, "19", "kitchn", "kitchen"},
      {3, "26", "pencl", "pencil"},   {3, "32", "papr", "paper"},    {4, "1", "huose", "house"},
      {4, "7", "zzzz", ""},           {4, "12", "k0q", "k1q, k2q, k3q, k4q, k5q"},
      {4, "16", "wrold", "world"},    {4, "22", "Gardn", "garden"},
      {5, "1", kLongWrodShown, "world"},
      {5, "76", kLongForm.substr(0, 64) + "...", ""},
      {6, "1", "wrld", "world"}};
  return lines;
}
enum class line_start { number, column, name };
// The lines of batch_lines() up to line `last`, each started as `start` says.
std::string batch_listing(line_start start, std::size_t last = 6) {
  std::string out;
  for (const batch_line& l : batch_lines()) {
    if (l.line > last) break;
    out += start == line_start::name     ? "doc.txt:"
           : start == line_start::number ? std::to_string(l.line) + ":"
                                         : std::to_string(l.line) + ":" + l.column + ":";
    out += l.token + ": " + l.corrections + "\n";
  }
  return out;
}

const list_case kSuggestCases[] = {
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
    // More words than are corrected together, as each would be alone.
    {"suggest_for_more_words_than_a_batch", {kBatchWords, file("doc.txt", batch_document())},
     {"-n", "-S", "doc.txt"}, batch_listing(line_start::number), "", 1},
    {"suggest_for_more_words_than_a_batch_by_column",
     {kBatchWords, file("doc.txt", batch_document())}, {"--column", "-S", "doc.txt"},
     batch_listing(line_start::column), "", 1},
    {"suggest_for_more_words_than_a_batch_with_filename",
     {kBatchWords, file("doc.txt", batch_document())}, {"-HS", "doc.txt"},
     batch_listing(line_start::name), "", 1},
    {"suggest_for_more_words_than_a_batch_of_input", {kBatchWords}, {"-nS"},
     batch_listing(line_start::number), "", 1, batch_document()},
    // Only words too long to be corrected: no correction looked for at all.
    {"suggest_for_only_words_too_long", {kBatchWords, file("doc.txt", kLongForm + "\n")},
     {"-S", "doc.txt"}, kLongForm.substr(0, 64) + "...: \n", "", 1},
};

class list_suggest_test : public in_temp_dir<list_case> {};

TEST_P(list_suggest_test, output_and_status) { check_list_case(dir_.path, GetParam()); }

INSTANTIATE_TEST_SUITE_P(cases, list_suggest_test,
                         testing::ValuesIn(cases_where(kSuggestCases, list_case_applies)),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_suggest_test);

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

// -S through a pipe into a pipe, a piece at a time: the lines of the words
// of one piece (more than are corrected together in the first) come out
// before the next piece is written.

bool write_all_of(int fd, const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

class list_suggest_live : public in_temp_dir<only_where> {};

TEST_P(list_suggest_live, each_pieces_lines_before_the_next) {
  make_fixture(dir_.path, kBatchWords);
  int input[2], output[2], error[2];
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(error, O_CLOEXEC), 0);
  child_process run(start_list_program(dir_.path, {"-n", "-S"}, input[0], output[1], error[1]));
  close(input[0]);
  close(output[1]);
  close(error[1]);
  const std::size_t last_line[] = {3, 4, 6};
  std::string shown;
  for (std::size_t i = 0; i < kBatchPieces.size(); ++i) {
    SCOPED_TRACE("piece " + std::to_string(i + 1));
    ASSERT_TRUE(write_all_of(input[1], kBatchPieces[i]));
    const std::string wanted = batch_listing(line_start::number, last_line[i]);
    ASSERT_TRUE(read_until(output[0], shown, wanted, 20))
        << "before the next piece the output showed:\n" << shown;
    EXPECT_EQ(shown, wanted);
  }
  close(input[1]);
  ASSERT_TRUE(run.wait(20));
  read_at_least(output[0], shown, shown.size() + 1, 200);
  std::string err;
  read_at_least(error[0], err, 1 << 16, 200);
  close(output[0]);
  close(error[0]);
  ASSERT_TRUE(WIFEXITED(run.status())) << "ended by signal " << WTERMSIG(run.status());
  EXPECT_EQ(WEXITSTATUS(run.status()), 1);
  EXPECT_EQ(shown, batch_listing(line_start::number));
  EXPECT_EQ(err, "");
}

// Wine's pipes are not a Windows console's.
INSTANTIATE_TEST_SUITE_P(, list_suggest_live,
                         testing::ValuesIn(instance_where(!list_program_path.empty() && !windows,
                                                          "native")),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_suggest_live);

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

}  // namespace
