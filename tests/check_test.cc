#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "checking/checking.h"
#include "kernels/classify.h"
#include "checking/document_scan.h"
#include "tests/each_instruction_set.h"
#include "tests/reference.h"
#include "tests/temp_dir.h"
#include "tests/case_name.h"

namespace {

using namespace std::string_literals;

struct check_case {
  const char* name;
  std::string dictionary_text;
  std::string document;
  std::int64_t issues;
};

// Test names say which case failed; the bytes of a case are no help there.
void PrintTo(const check_case& c, std::ostream* os) { *os << c.name; }

const std::string kWords = "hello\nworld\nice cream\ncatalogue\n";

const check_case kCheckCases[] = {
    {"empty_document", kWords, "", 0},
    {"only_whitespace", kWords, " \t\n\v\f\r  \n", 0},
    {"all_found", kWords, "Hello, world!\n", 0},
    {"one_missing", kWords, "Hello, wrold!\n", 1},
    {"missing_three_times", kWords, "zzz zzz\nzzz\n", 3},
    // The six whitespace bytes each separate tokens, alone or in runs: two
    // found words, one missing word if the byte did not split them.
    {"space", kWords, "hello world", 0},
    {"tab", kWords, "hello\tworld", 0},
    {"newline", kWords, "hello\nworld", 0},
    {"vertical_tab", kWords, "hello\vworld", 0},
    {"form_feed", kWords, "hello\fworld", 0},
    {"carriage_return", kWords, "hello\rworld", 0},
    {"runs_of_whitespace", kWords, "  hello \t\r\n\n  world   ", 0},
    {"crlf_document", kWords, "hello\r\nworld\r\nxx\r\n", 1},
    // Other bytes are token bytes, however they look.
    {"nul_joins", kWords, "hello\0world"s, 1},
    {"nbsp_is_not_space", kWords, "hello\xC2\xA0world", 1},
    {"byte_0x1a_is_a_byte", kWords, "hello\x1Aworld", 1},
    {"byte_order_mark", kWords, "\xEF\xBB\xBFhello world", 1},
    {"byte_order_mark_alone", kWords, "\xEF\xBB\xBF hello", 1},
    {"last_token_without_newline", kWords, "hello wrold", 1},
    // Normalisation before lookup.
    {"punctuation_only_tokens", kWords, "-- ... \" ' ( ) --- !?", 0},
    {"capitals", kWords, "HELLO WoRlD", 0},
    {"colon_kept", kWords, "hello: world;", 2},
    {"hyphen_joins_parts", kWords, "ice-cream", 1},
    {"substring_found", kWords, "cat log talog ream", 0},
    {"typographic_dash_stays", kWords, "\xE2\x80\x94", 1},
    {"digits", "3.14\n314\n", "3.14 3,14 31.4", 0},
    // An empty word list knows nothing but the empty token.
    {"empty_dictionary", "", "a -- b ...", 2},
    // A token longer than the whole list is counted once.
    {"longer_than_dictionary", "ab\n", "abcd", 1},
    {"one_longer_than_dictionary", "ab\n", "abcx", 1},
    {"as_long_as_dictionary", "ab\n", "ab\n", 0},
    {"long_but_shrinks", "ab\n", "a-----------------------------b", 0},
    {"long_tokens_then_short", "ab\n", "xxxxxxxxxxxxxxxxxxxxxxxx ab xxxxxxxxxxxxxxxxxxxxxxxx ab", 2},
};

class check_test : public in_temp_dir<check_case> {};

TEST_P(check_test, counts_missing_tokens) {
  const check_case& c = GetParam();
  std::string path = dir_.path + "/document.txt";
  write_file(path, c.document);
  document_check check = check_document(path.c_str(), make_word_list(c.dictionary_text));
  EXPECT_TRUE(check.opened);
  EXPECT_TRUE(check.complete);
  EXPECT_EQ(check.issue_count, c.issues);
}

// The same documents cut into pieces at every place: a token split across
// pieces must count exactly as a whole one.
TEST_P(check_test, same_count_in_any_pieces) {
  const check_case& c = GetParam();
  for (std::size_t cut = 0; cut <= c.document.size(); ++cut) {
    for (std::size_t second = cut; second <= c.document.size(); ++second) {
      counting_sink count;
      document_scan<counting_sink> scan(make_word_list(c.dictionary_text), count);
      scan.feed(c.document.data(), cut);
      scan.feed(c.document.data() + cut, second - cut);
      scan.feed(c.document.data() + second, c.document.size() - second);
      scan.finish();
      ASSERT_EQ(count.issue_count(), c.issues) << "cut at " << cut << " and " << second;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(documents, check_test, testing::ValuesIn(kCheckCases), case_name());

// Long tokens are longer than one read block, on both sides of the limit.
TEST(check_long_tokens, across_read_blocks) {
  temp_dir dir = make_temp_dir();
  std::string path = dir.path + "/document.txt";
  std::string long_entry(3 << 18, 'q');
  std::string dictionary = long_entry + "\n";
  write_file(path, "x " + long_entry + " " + long_entry + "q " + std::string(5 << 18, '-') + " q");
  document_check check = check_document(path.c_str(), make_word_list(dictionary));
  EXPECT_TRUE(check.complete);
  EXPECT_EQ(check.issue_count, 2);  // "x" and the entry plus one more q
  remove_temp_dir(dir);
}

// Progress is told at least every 4 KiB, however long a read block takes,
// with the bytes checked so far and the document's size when it is a
// regular file; the count is not changed by it.
using progress_calls = std::vector<std::pair<std::uint64_t, std::int64_t>>;
check_progress recorder(progress_calls& calls) {
  return {[](void* context, std::uint64_t done, std::int64_t size) {
            static_cast<progress_calls*>(context)->emplace_back(done, size);
          },
          &calls};
}

TEST(check_progress, told_every_4_kib_with_the_size) {
  temp_dir dir = make_temp_dir();
  std::string path = dir.path + "/document.txt";
  const std::uint64_t block = 1 << 18;
  std::string document;
  while (document.size() < 2 * block + 1000) document += "hello wrold ";
  write_file(path, document);
  const auto size = static_cast<std::int64_t>(document.size());
  progress_calls calls;
  document_check check = check_document(path.c_str(), make_word_list("hello\n"), recorder(calls));
  EXPECT_TRUE(check.complete);
  EXPECT_EQ(check.issue_count, static_cast<std::int64_t>(document.size() / 12));
  ASSERT_FALSE(calls.empty());
  std::uint64_t before = 0;
  for (const auto& [done, told_size] : calls) {
    EXPECT_EQ(told_size, size);
    EXPECT_GT(done, before);
    EXPECT_LE(done - before, 4096u);
    before = done;
  }
  EXPECT_EQ(calls.back().first, document.size());
  remove_temp_dir(dir);
}

TEST(check_progress, size_unknown_for_a_device) {
  if (!std::filesystem::exists("/dev/null")) GTEST_SKIP() << "no /dev/null here";
  progress_calls calls;
  document_check check = check_document("/dev/null", make_word_list("a\n"), recorder(calls));
  EXPECT_TRUE(check.complete);
  EXPECT_EQ(calls, (progress_calls{{0, -1}}));
}

// The count goes on past the largest 32-bit value instead of wrapping: its
// type says so here, and the end-to-end count of 2^31 + 1 words shows it.
static_assert(std::is_same_v<decltype(std::declval<counting_sink&>().issue_count()), std::int64_t>);
static_assert(std::is_same_v<decltype(document_check::issue_count), std::int64_t>);

// Random documents over a small alphabet, scanned in random pieces on every
// path, against a count made the plain way. Documents run to several
// hundred bytes so that the 64-byte fast path sees tokens that start, end
// and run on at every place of its windows.
class check_paths : public each_instruction_set {};

TEST_P(check_paths, pieces_match_plain_count) {
  std::mt19937 random(12345);
  const std::string alphabets[] = {"ab A-. \n\t", "ab ", "aaaaaaab\n", "abB\r\x1A\xE9:"};
  // Word lists that one-byte tokens match at once, later, or never; the
  // empty one finds nothing but the empty token.
  const std::string dictionaries[] = {
      "ab\nba\naab\naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n\xE9:\n", "a", "b\na\n", ""};
  for (int round = 0; round < 3000; ++round) {
    const std::string& alphabet = alphabets[round % 4];
    const std::string& dictionary = dictionaries[round / 4 % 4];
    std::string document;
    std::size_t length = random() % (round % 2 == 0 ? 40 : 700);
    for (std::size_t i = 0; i < length; ++i) document += alphabet[random() % alphabet.size()];

    const std::int64_t expected = reference_count(dictionary, document);

    counting_sink count;
    document_scan<counting_sink> scan(make_word_list(dictionary), count);
    std::size_t at = 0;
    while (at < document.size()) {
      std::size_t piece = std::min<std::size_t>(random() % (round % 3 == 0 ? 6 : 300),
                                                document.size() - at);
      scan.feed(document.data() + at, piece);
      at += piece;
    }
    scan.finish();
    ASSERT_EQ(count.issue_count(), expected) << "document [" << document << "]";
  }
}

// Each kind of token put at every place of the first windows, in one
// piece, so that it starts, ends or runs on at each bit of the fast path's
// masks: found or not, needing normalising or not, shorter or longer than a
// window.
TEST_P(check_paths, every_kind_of_token_at_every_place) {
  const std::string dictionary = "ab\nb\n";
  // "Ab" and "-ab" need normalising for their first byte alone, so a token
  // that starts on a window's last byte must carry that byte's class over.
  const std::string tokens[] = {"ab",     "zz",    "A-b",   "Z-z",
                                "b",      "B",     "z",     std::string(70, 'a'),
                                "AB" + std::string(66, '-'), "(" + std::string(80, 'b') + ")",
                                "Ab",     "-ab"};
  for (const std::string& token : tokens) {
    for (std::size_t at = 0; at < 140; ++at) {
      // A whole window follows each token, so that every token ends inside
      // the fast path rather than in the byte-by-byte tail.
      const std::string document = std::string(at, ' ') + token + " ab A.b " + token +
                                   std::string(at % 7, '\n') + token + std::string(70, ' ') +
                                   "ab";
      counting_sink count;
      document_scan<counting_sink> scan(make_word_list(dictionary), count);
      scan.feed(document.data(), document.size());
      scan.finish();
      ASSERT_EQ(count.issue_count(), reference_count(dictionary, document))
          << "token [" << token << "] at " << at;
    }
  }
}

// The vector kernels and the byte-by-byte scan agree on every byte value at
// every place of a window: what is whitespace, and what keeps a token from
// being looked up where it lies.
class classify_kernels : public each_instruction_set {};

TEST_P(classify_kernels, classify_every_byte_as_the_rule_does) {
  const classify_kernel classify = kernels().classify;
  ASSERT_NE(classify, nullptr);
  const std::string whitespace = " \t\n\v\f\r";
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<unsigned char>(value);
    const bool space = whitespace.find(static_cast<char>(byte)) != std::string::npos;
    for (int at = 0; at < 64; ++at) {
      unsigned char window[64];
      std::fill(window, window + 64, 'q');
      window[at] = byte;
      std::uint64_t not_lower = 0;
      const std::uint64_t spaces = classify(window, &not_lower);
      const std::uint64_t bit = std::uint64_t{1} << at;
      ASSERT_EQ(spaces, space ? bit : 0) << "byte " << value << " at " << at;
      ASSERT_EQ(not_lower, !space && !is_lower_letter(byte) ? bit : 0)
          << "byte " << value << " at " << at;
    }
  }
}

INSTANTIATE_ON_EACH_INSTRUCTION_SET(check_paths);
INSTANTIATE_ON_EACH_VECTOR_SET(classify_kernels);

}  // namespace
