// Reading spellcheck-fix --apply's lines (app/fix_apply.h): the form that
// spellcheck-list --column -H -S1 writes, names with colons, the shortened
// word, and what is not such a line.
#include <gtest/gtest.h>

#include "app/fix_apply.h"

namespace {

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
    ASSERT_EQ(parse_fix_line(c.text, file, fix), c.parsed) << c.text;
    if (!c.parsed) continue;
    EXPECT_EQ(file, c.file) << c.text;
    EXPECT_EQ(fix.line, c.line) << c.text;
    EXPECT_EQ(fix.column, c.column) << c.text;
    EXPECT_EQ(fix.word, c.word) << c.text;
    EXPECT_EQ(fix.replacement, c.replacement) << c.text;
  }
}

TEST(fix_apply_lines, grouped_by_file_in_order_of_place) {
  std::vector<fix_file_lines> files;
  std::size_t bad = 0;
  ASSERT_TRUE(parse_fixes("b:2:1:x: y\r\na:1:1:p: q\nb:1:5:z: w\n\nb:1:1:n: \n", files, bad));
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].file, "b");
  ASSERT_EQ(files[0].lines.size(), 2u);  // the line without a replacement left out
  EXPECT_EQ(files[0].lines[0].word, "z");
  EXPECT_EQ(files[0].lines[1].replacement, "y");
  EXPECT_EQ(files[1].file, "a");
  EXPECT_FALSE(parse_fixes("a:1:1:p: q\nnonsense\n", files, bad));
  EXPECT_EQ(bad, 2u);
}

TEST(fix_apply_lines, shortened_word_matches_its_token) {
  const std::string token(100, 'q');
  EXPECT_TRUE(same_token(token.substr(0, 64) + "...", token));
  EXPECT_FALSE(same_token(token.substr(0, 64) + "...", token.substr(0, 64)));
  EXPECT_FALSE(same_token(token.substr(0, 10) + "...", token));
  EXPECT_TRUE(same_token("wait...", "wait..."));
  EXPECT_FALSE(same_token("wait", "wait."));
}

}  // namespace
