// spellcheck-list --column on a long document of varied words, from a file
// and from a pipe in pieces: every line and column as a count of bytes made
// here finds them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/list_cases.h"
#include "tests/reference.h"
#include "tests/temp_dir.h"

namespace {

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

}  // namespace
