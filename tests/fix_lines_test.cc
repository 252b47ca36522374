// Reading spellcheck-fix --apply's lines (app/fix_apply.h): the form that
// spellcheck-list --column -H -S1 writes, names with colons, the shortened
// word, what is not such a line, and the order FIXES keeps.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/fix_apply.h"

namespace {

// For a row with parsed false, the fields after it are fillers that the loop does not compare.
struct line_case {
  const char* text;
  bool parsed;
  const char* file;
  std::uint64_t line;
  std::uint64_t column;
  const char* word;
  const char* replacement;
};

TEST(fix_apply_lines, parts_of_a_line) {
  const line_case cases[] = {
      {"letter.txt:7:24:Octobr,: october", true, "letter.txt", 7, 24, "Octobr,", "october"},
      {"letter.txt:3:1:Tuesday,: ", true, "letter.txt", 3, 1, "Tuesday,", ""},
      {"letter.txt:3:1:Tuesday,:", true, "letter.txt", 3, 1, "Tuesday,", ""},
      {"a:b.txt:1:2:note:: not", true, "a:b.txt", 1, 2, "note:", "not"},
      // Cut at the first place that reads as one: a word may hold colons (a time).
      {"dir/x:9:9:y:1:2:wrod: word", true, "dir/x", 9, 9, "y:1:2:wrod", "word"},
      {"f:3:1:12:30:45:: x", true, "f", 3, 1, "12:30:45:", "x"},
      {"f:1:2:alot: a lot", true, "f", 1, 2, "alot", "a lot"},
      {"f:1:2:wrod word", false, "", 0, 0, "", ""},
      {"f:1:wrod: word", false, "", 0, 0, "", ""},
      {"f:0:1:wrod: word", false, "", 0, 0, "", ""},
      {":1:1:wrod: word", false, "", 0, 0, "", ""},
      {"f:x:1:wrod: word", false, "", 0, 0, "", ""},
      {"wrod: word", false, "", 0, 0, "", ""},
  };
  for (const line_case& c : cases) {
    std::string file;
    fix_line fix;
    // ASSERT rather than EXPECT: after a wrong verdict the checks below would compare values that
    // mean nothing.
    ASSERT_EQ(parse_fix_line(c.text, file, fix), c.parsed) << c.text;
    if (!c.parsed) continue;
    EXPECT_EQ(file, c.file) << c.text;
    EXPECT_EQ(fix.line, c.line) << c.text;
    EXPECT_EQ(fix.column, c.column) << c.text;
    EXPECT_EQ(fix.word, c.word) << c.text;
    EXPECT_EQ(fix.replacement, c.replacement) << c.text;
  }
}

// What a fixes_reader gives for a whole FIXES: each correction as
// "FILE LINE:COLUMN replacement", then how the reading ended and at which line.
std::string read_through(const std::string& text) {
  std::FILE* stream = std::tmpfile();
  // This text equals no expected result, so the comparison fails and shows the reason.
  if (stream == nullptr) return "no temporary file";
  std::fwrite(text.data(), 1, text.size(), stream);
  // The position is at the end after the write, and a stream must be repositioned between writing
  // and reading.
  std::rewind(stream);
  std::setvbuf(stream, nullptr, _IONBF, 0);
  std::string got;
  {
    // The reader and its input live in an inner block, so both are gone before the stream is
    // closed.
    text_reader input;
    input.read_from(stream);
    fixes_reader fixes(input);
    std::string file;
    fix_line fix;
    fixes_read state;
    // Any state but line ends the loop and is kept for the closing "... at N".
    while ((state = fixes.next(file, fix)) == fixes_read::line)
      got += file + " " + std::to_string(fix.line) + ":" + std::to_string(fix.column) + " " +
             fix.replacement + "\n";
    // Indexed by the value of fixes_read, so the names must keep the order of its enumerators.
    const char* names[] = {"line", "end", "not_a_line", "out_of_order", "file_again", "failed"};
    got += std::string(names[static_cast<int>(state)]) + " at " +
           std::to_string(fixes.line_number());
  }
  std::fclose(stream);
  return got;
}

struct reading_case {
  const char* name;
  std::string text;
  std::string got;
};

TEST(fix_apply_lines, read_one_at_a_time_in_order) {
  const std::string long_word(kFixesLineLimit, 'w');
  // A line with an empty replacement is not returned but still counts for order: after a and b,
  // "a:2:1" gives file_again even though b's line was passed over. Files may come in any order, b
  // before a, as long as each stays together. For the limit, "a:1:1:" and ": q" take 6 + 3
  // characters, so a word of kFixesLineLimit - 9 fills the line exactly, and one more makes it
  // not_a_line.
  const reading_case cases[] = {
      {"blank_and_empty_replacements_passed_over",
       "b:1:1:x: y\r\n\nb:1:5:n: \nb:2:1:z: w\na:1:1:p: q", "b 1:1 y\nb 2:1 w\na 1:1 q\nend at 5"},
      {"nothing", "", "end at 0"},
      {"same_place_twice_is_in_order", "a:1:1:p: q\na:1:1:p: r\n", "a 1:1 q\na 1:1 r\nend at 2"},
      {"not_a_correction", "a:1:1:p: q\nnonsense\na:2:1:p: q\n", "a 1:1 q\nnot_a_line at 2"},
      {"column_before_the_previous", "a:2:5:p: q\na:2:4:p: q\n", "a 2:5 q\nout_of_order at 2"},
      {"line_before_the_previous", "a:2:5:p: q\na:1:9:p: \n", "a 2:5 q\nout_of_order at 2"},
      {"file_split", "a:1:1:p: q\nb:1:1:p: q\na:2:1:p: q\n",
       "a 1:1 q\nb 1:1 q\nfile_again at 3"},
      {"split_by_a_line_without_replacement", "a:1:1:p: q\nb:1:1:p: \na:2:1:p: q\n",
       "a 1:1 q\nfile_again at 3"},
      {"line_at_the_limit", "a:1:1:" + long_word.substr(0, kFixesLineLimit - 9) + ": q\n",
       "a 1:1 q\nend at 1"},
      {"line_past_the_limit", "a:1:1:" + long_word.substr(0, kFixesLineLimit - 8) + ": q\nb:1:1:p: q\n",
       "not_a_line at 1"},
  };
  for (const reading_case& c : cases) EXPECT_EQ(read_through(c.text), c.got) << c.name;
}

TEST(fix_apply_lines, shortened_word_matches_its_token) {
  // The token is longer than the 64 characters that a shortened word keeps before its "...". A
  // token of just those 64 does not match, nor does a cut after 10, while "wait..." matches as a
  // whole word that really ends in dots.
  const std::string token(100, 'q');
  EXPECT_TRUE(same_token(token.substr(0, 64) + "...", token));
  EXPECT_FALSE(same_token(token.substr(0, 64) + "...", token.substr(0, 64)));
  EXPECT_FALSE(same_token(token.substr(0, 10) + "...", token));
  EXPECT_TRUE(same_token("wait...", "wait..."));
  EXPECT_FALSE(same_token("wait", "wait."));
}

}  // namespace
