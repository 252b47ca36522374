// The scan telling each missing token: its bytes as they stand, its line,
// shortened only when it is longer than the fixed length, whatever the list,
// and its lookup form, in document order, however the document is cut into
// pieces; and exactly as many tokens told as counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "checking/list_sink.h"
#include "checking/checking.h"
#include "checking/document_scan.h"
#include "tests/case_name.h"
#include "tests/each_instruction_set.h"
#include "tests/reference.h"
#include "tests/temp_dir.h"

namespace {

using namespace std::string_literals;
using listed = std::vector<std::string>;

// Records each told token in listed_form().
missing_list recorder(listed& tokens) {
  return {[](void* context, const missing_token& token) {
            static_cast<listed*>(context)->push_back(listed_form(
                token.line, std::string_view(token.bytes, token.size), token.shortened));
            return true;
          },
          &tokens};
}

struct listing_case {
  const char* name;
  std::string dictionary_text;
  std::string document;
  listed expected;
};

void PrintTo(const listing_case& c, std::ostream* os) { *os << c.name; }

const std::string kWords = "hello\nworld\nice cream\n";
const std::string k64 = std::string(64, 'x');

const listing_case kListingCases[] = {
    {"nothing_missing", kWords, "Hello, world!\n", {}},
    {"bytes_as_they_stand", kWords, "Hello, wrold! (Helo...) ICE-CREAM",
     {"1:wrold!", "1:(Helo...)", "1:ICE-CREAM"}},
    {"lines_counted_by_newline", kWords, "zz\n\n\nhello zz\n  zz", {"1:zz", "4:zz", "5:zz"}},
    {"crlf_lines", kWords, "hello\r\nzz\r\n\r\nyy", {"2:zz", "4:yy"}},
    {"carriage_return_alone_ends_no_line", kWords, "zz\ryy", {"1:zz", "1:yy"}},
    {"columns_past_tabs_and_characters", kWords, "\t\xC3\xA9 hello zz\n  \n \tyy",
     {"1:\xC3\xA9", "1:zz", "3:yy"}},
    {"no_final_newline", kWords, "hello\nwrold", {"2:wrold"}},
    {"other_bytes_kept", kWords, "caf\xC3\xA9 \x01z nul\0x"s, {"1:caf\xC3\xA9", "1:\x01z", "1:nul\0x"s}},
    // Longer than the word list: still written whole, up to the fixed length.
    {"longer_than_list_not_shortened", "ab\n", "abcdefghij " + k64, {"1:abcdefghij", "1:" + k64}},
    {"longer_than_the_fixed_length_shortened", "ab\n", "ab " + k64 + "yz", {"1:" + k64 + "..."}},
    {"one_byte_over_shortened", "ab\n", k64 + "y", {"1:" + k64 + "..."}},
    // A character of two, three or four bytes is never cut in two.
    {"shortened_before_a_character",
     "a\n",
     std::string(63, 'x') + "\xC3\xA9" + "tail",
     {"1:" + std::string(63, 'x') + "..."}},
    {"shortened_before_a_four_byte_character",
     "a\n",
     std::string(62, 'x') + "\xF0\x9F\x98\x80" + "tail",
     {"1:" + std::string(62, 'x') + "..."}},
    {"character_ending_at_the_cut_kept",
     "a\n",
     std::string(62, 'x') + "\xC3\xA9" + "tail",
     {"1:" + std::string(62, 'x') + "\xC3\xA9..."}},
    // A word list longer than the fixed length shortens the same tokens, and
    // so does the same list without its last newline.
    {"list_longer_than_the_fixed_length", std::string(100, 'q') + "\n",
     std::string(64, 'z') + " " + std::string(100, 'z'),
     {"1:" + std::string(64, 'z'), "1:" + std::string(64, 'z') + "..."}},
    {"list_without_its_last_newline", std::string(99, 'q'),
     std::string(64, 'z') + " " + std::string(99, 'z'),
     {"1:" + std::string(64, 'z'), "1:" + std::string(64, 'z') + "..."}},
    // Found after normalising, however long it stands.
    {"long_but_found", "ab\n", "((((" + std::string(100, '-') + "AB))))", {}},
    // Shortened as it stands, though its lookup form is short.
    {"long_with_a_short_form", kWords, std::string(35, '(') + "Wrod" + std::string(35, ')') + " zz",
     {"1:" + std::string(35, '(') + "Wrod" + std::string(25, ')') + "...", "1:zz"}},
};

class listing_test : public testing::TestWithParam<listing_case> {};

// Scans the case's document into `sink` in three pieces, cut at `cut` and
// `second`.
void scan_in_three_pieces(const listing_case& c, listing_sink& sink, std::size_t cut,
                          std::size_t second) {
  document_scan<listing_sink> scan(make_word_list(c.dictionary_text), sink);
  scan.feed(c.document.data(), cut);
  scan.feed(c.document.data() + cut, second - cut);
  scan.feed(c.document.data() + second, c.document.size() - second);
  scan.finish();
}

TEST_P(listing_test, tokens_told_in_order) {
  const listing_case& c = GetParam();
  ASSERT_EQ(reference_missing(c.dictionary_text, c.document, kShortenedToken), c.expected)
      << "the reference disagrees with the case";
  listed told;
  listing_sink sink(recorder(told));
  document_scan<listing_sink> scan(make_word_list(c.dictionary_text), sink);
  scan.feed(c.document.data(), c.document.size());
  scan.finish();
  EXPECT_EQ(told, c.expected);
  EXPECT_EQ(sink.issue_count(), static_cast<std::int64_t>(c.expected.size()));
  EXPECT_FALSE(scan.stopped());
}

// Cut in three pieces at every pair of places: a token carried across
// pieces is told with the same bytes and line as a whole one.
TEST_P(listing_test, same_tokens_in_any_pieces) {
  const listing_case& c = GetParam();
  for (std::size_t cut = 0; cut <= c.document.size(); ++cut) {
    for (std::size_t second = cut; second <= c.document.size(); second += 1 + second / 16) {
      listed told;
      listing_sink sink(recorder(told));
      scan_in_three_pieces(c, sink, cut, second);
      ASSERT_EQ(told, c.expected) << "cut at " << cut << " and " << second;
      ASSERT_EQ(sink.issue_count(), static_cast<std::int64_t>(told.size()));
    }
  }
}

// The column of each missing token, the bytes of its line before it and 1,
// whichever piece its line or the token itself began in.
std::vector<std::uint64_t> reference_columns(std::string_view dictionary_text,
                                             std::string_view document) {
  std::vector<std::uint64_t> columns;
  for (const reference_token& token : reference_tokens(document)) {
    if (!reference_missing_token(dictionary_text, token.bytes)) continue;
    const std::size_t offset = static_cast<std::size_t>(token.bytes.data() - document.data());
    const std::size_t newline = document.rfind('\n', offset);
    columns.push_back(offset - (newline == std::string_view::npos ? 0 : newline + 1) + 1);
  }
  return columns;
}

TEST_P(listing_test, columns_in_any_pieces) {
  const listing_case& c = GetParam();
  const std::vector<std::uint64_t> expected = reference_columns(c.dictionary_text, c.document);
  for (std::size_t cut = 0; cut <= c.document.size(); ++cut) {
    for (std::size_t second = cut; second <= c.document.size(); second += 1 + second / 16) {
      std::vector<std::uint64_t> told;
      listing_sink sink({[](void* context, const missing_token& token) {
                           static_cast<std::vector<std::uint64_t>*>(context)->push_back(token.column);
                           return true;
                         },
                         &told});
      scan_in_three_pieces(c, sink, cut, second);
      ASSERT_EQ(told, expected) << "cut at " << cut << " and " << second;
    }
  }
}

// The lookup form handed with each missing token, the corrections' word:
// the whole token's form, or at least its first bytes up to three past the
// list's longest run without whitespace (more than two edits from every
// run), whichever pieces the token came in, and nothing left of the token
// before it.
TEST_P(listing_test, lookup_forms_in_any_pieces) {
  const listing_case& c = GetParam();
  std::size_t longest_run = 0;
  for (std::size_t at = 0, run = 0; at < c.dictionary_text.size(); ++at) {
    run = std::isspace(static_cast<unsigned char>(c.dictionary_text[at])) ? 0 : run + 1;
    longest_run = std::max(longest_run, run);
  }
  const std::size_t held = longest_run + 3;
  listed expected;
  for (const reference_token& token : reference_tokens(c.document))
    if (reference_missing_token(c.dictionary_text, token.bytes))
      expected.push_back(reference_normalise(token.bytes).substr(0, held));
  struct listed_form {
    listed* told;
    std::size_t held;
  };
  for (std::size_t cut = 0; cut <= c.document.size(); ++cut) {
    for (std::size_t second = cut; second <= c.document.size(); second += 1 + second / 16) {
      listed told;
      listed_form form{&told, held};
      listing_sink sink({[](void* context, const missing_token& token) {
                           const listed_form& to = *static_cast<listed_form*>(context);
                           to.told->push_back(std::string(token.lookup.substr(0, to.held)));
                           return true;
                         },
                         &form});
      scan_in_three_pieces(c, sink, cut, second);
      ASSERT_EQ(told, expected) << "cut at " << cut << " and " << second;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(documents, listing_test, testing::ValuesIn(kListingCases), case_name());

// Random documents in random pieces on every path, against the plain-way
// listing: what is told is exactly what is counted, token for token.
class listing_paths : public each_instruction_set {};

TEST_P(listing_paths, told_as_counted) {
  std::mt19937 random(2026);
  const std::string alphabets[] = {"ab A-. \n\t", "ab ", "aaaaaaab\n", "abB\r\x1A\xE9:\xA9"};
  const std::string dictionaries[] = {"ab\nba\naab\n" + std::string(70, 'a') + "\n\xE9:\n", "a",
                                      "b\na\n", ""};
  for (int round = 0; round < 2000; ++round) {
    const std::string& alphabet = alphabets[round % 4];
    const std::string& dictionary = dictionaries[round / 4 % 4];
    std::string document;
    std::size_t length = random() % (round % 2 == 0 ? 40 : 700);
    for (std::size_t i = 0; i < length; ++i) document += alphabet[random() % alphabet.size()];

    listed told;
    listing_sink sink(recorder(told));
    document_scan<listing_sink> scan(make_word_list(dictionary), sink);
    std::size_t at = 0;
    while (at < document.size()) {
      std::size_t piece =
          std::min<std::size_t>(random() % (round % 3 == 0 ? 6 : 300), document.size() - at);
      scan.feed(document.data() + at, piece);
      at += piece;
    }
    scan.finish();
    ASSERT_EQ(told, reference_missing(dictionary, document, kShortenedToken))
        << "document [" << document << "]";
    ASSERT_EQ(sink.issue_count(), reference_count(dictionary, document));
  }
}

INSTANTIATE_ON_EACH_INSTRUCTION_SET(listing_paths);

// A list that says stop is told nothing more, and the check says it did not
// finish, for no error of the file's.
TEST(listing_stops, when_the_list_says_so) {
  temp_dir dir = make_temp_dir();
  const std::string path = dir.path + "/document.txt";
  std::string document;
  for (int i = 0; i < 100000; ++i) document += "hello zz ";
  write_file(path, document);
  int told = 0;
  missing_list list{[](void* context, const missing_token&) {
                      return ++*static_cast<int*>(context) < 3;
                    },
                    &told};
  text_reader file;
  ASSERT_TRUE(file.open(path.c_str()));
  token_buffer tokens;
  document_check check = list_document(file, make_word_list("hello\n"), list, tokens);
  EXPECT_EQ(told, 3);
  EXPECT_TRUE(check.opened);
  EXPECT_FALSE(check.complete);
  EXPECT_EQ(check.error, 0);
  remove_temp_dir(dir);
}

// A token longer than a read block, carried across blocks: told once, on
// its line, shortened, and its bytes beyond the fixed length are not kept.
TEST(listing_long_tokens, across_read_blocks) {
  temp_dir dir = make_temp_dir();
  const std::string path = dir.path + "/document.txt";
  const std::string long_token = "\xC3\xA9" + std::string(3 << 18, 'q');
  write_file(path, "zz\nhello " + long_token + " zz\n" + std::string((1 << 18) - 3, 'y'));
  listed told;
  text_reader file;
  ASSERT_TRUE(file.open(path.c_str()));
  token_buffer tokens;
  document_check check = list_document(file, make_word_list("hello\n"), recorder(told), tokens);
  EXPECT_TRUE(check.complete);
  EXPECT_EQ(told, (listed{"1:zz", "2:\xC3\xA9" + std::string(62, 'q') + "...", "2:zz",
                          "3:" + std::string(64, 'y') + "..."}));
  EXPECT_EQ(check.issue_count, 4);
  remove_temp_dir(dir);
}

}  // namespace
