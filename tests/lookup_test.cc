// The lookup on every instruction set against the plain reference,
// std::string_view::find.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "dictionary/dictionary.h"
#include "dictionary/probes.h"
#include "kernels/scan.h"
#include "tests/each_instruction_set.h"
#include "tests/reference.h"

namespace {

using namespace std::string_literals;

std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

class lookup_paths : public each_instruction_set {
 protected:
  // Checks one case, and says which it was when it fails.
  void expect_same(const std::string& text, const std::string& token, const char* theme) {
    ASSERT_EQ(dictionary_contains(make_word_list(text, kernels()), token), reference_contains(text, token))
        << theme << ": text of " << text.size() << " bytes, token of " << token.size()
        << " bytes [" << token << "]";
  }
};

// A token placed at every offset of texts whose sizes straddle the vector
// widths, for every token length from 0 to 70: the first and last candidate
// positions, and everything between, must all be seen.
TEST_P(lookup_paths, token_at_every_offset) {
  std::mt19937 random(7);
  for (std::size_t length = 0; length <= 70; ++length) {
    std::string token;
    for (std::size_t i = 0; i < length; ++i) token += static_cast<char>('a' + random() % 26);
    for (std::size_t size : {length, length + 1, length + 15, length + 16, length + 17,
                             length + 31, length + 32, length + 33, length + 63, length + 64,
                             length + 65, length + 100}) {
      for (std::size_t at = 0; at + length <= size; ++at) {
        std::string text(size, '\n');
        text.replace(at, length, token);
        expect_same(text, token, "placed");
      }
    }
  }
}

// A text starting at every place of a 64-byte line of memory, so that a
// kernel that aligns its loads meets every head: tokens matching in the
// first positions, before and after the first aligned load, and at the end.
TEST_P(lookup_paths, text_at_every_alignment) {
  alignas(64) static char memory[64 + 600];
  const std::string token = "qzx";
  for (std::size_t start = 0; start < 64; ++start) {
    for (std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{30}, std::size_t{31},
                           std::size_t{32}, std::size_t{33}, std::size_t{63}, std::size_t{64},
                           std::size_t{200}, std::size_t{597}}) {
      char* text = memory + start;
      std::fill(text, text + 600, 'a');
      std::copy(token.begin(), token.end(), text + at);
      const std::string_view view(text, 600);
      ASSERT_TRUE(dictionary_contains(make_word_list(view, kernels()), token)) << "text at " << start << ", token at " << at;
      text[at] = 'a';  // now a near miss only
      ASSERT_FALSE(dictionary_contains(make_word_list(view, kernels()), token)) << "text at " << start << ", token at " << at;
    }
  }
}

// Texts that are part of a larger buffer, cut where the bytes just outside
// would complete the token: before its start, the token's first bytes;
// after its end, its last. A kernel that looks at one position too many at
// either end finds it. Every start in a line of memory and every length up
// to past two 256-position rounds, so that the ends fall on every lane.
TEST_P(lookup_paths, nothing_outside_the_text) {
  alignas(64) static char memory[64 + 700];
  const std::string token = "jqz";
  for (std::size_t start = 0; start < 64; ++start) {
    for (std::size_t size = token.size(); size <= 600; size += size < 80 ? 1 : 37) {
      std::fill(memory, memory + sizeof memory, 'e');
      char* text = memory + start + 2;
      // Just before the text: "jq", its first position continues with "z".
      std::copy(token.begin(), token.end(), text - 2);
      ASSERT_FALSE(dictionary_contains(make_word_list(std::string_view(text, size), kernels()), token))
          << "before the start: text at " << start << ", " << size << " bytes";
      std::fill(memory, memory + sizeof memory, 'e');
      // The text ends in "jq"; the byte after it is "z".
      std::copy(token.begin(), token.end(), text + size - 2);
      ASSERT_FALSE(dictionary_contains(make_word_list(std::string_view(text, size), kernels()), token))
          << "past the end: text at " << start << ", " << size << " bytes";
      ASSERT_TRUE(dictionary_contains(make_word_list(std::string_view(text, size + 1), kernels()), token))
          << "at the end: text at " << start << ", " << size + 1 << " bytes";
    }
  }
}

// Matches right at 16- and 32-byte boundaries of a long text, near its end,
// and partial matches that run off the end.
TEST_P(lookup_paths, boundaries_and_ends) {
  const std::string token = "quixotic";
  for (std::size_t size : {200u, 257u, 1024u, 4099u}) {
    for (std::size_t at : {0u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u}) {
      std::string text(size, 'e');
      text.replace(at, token.size(), token);
      expect_same(text, token, "near start");
      std::string tail(size, 'e');
      tail.replace(size - token.size() - (at % 40), token.size(), token);
      expect_same(tail, token, "near end");
    }
    for (std::size_t cut = 1; cut < token.size(); ++cut) {
      std::string text(size, 'e');
      text.replace(size - cut, cut, token.substr(0, cut));
      expect_same(text, token, "runs off the end");
      expect_same(text, token.substr(0, cut), "prefix at the very end");
    }
  }
}

// Long candidates that match for many bytes and then differ: a confirm that
// compares only a vector's worth, or one vector too few, would take them for
// the token. The token's rare bytes lead, so the probes match at the near
// miss and only the whole comparison can tell; the near miss stands in the
// middle of the text, at its very end, and as the whole text.
TEST_P(lookup_paths, long_candidates_that_differ_late) {
  const std::string common = "etaoinshr";
  for (std::size_t length : {31, 32, 33, 63, 64, 65, 127, 128, 129, 4099}) {
    std::string token = "qxj";
    while (token.size() < length) token += common[token.size() % common.size()];
    const scan_probes probes = choose_probes(token);
    const std::vector<std::size_t> differing = {30, 31,  32,  33,  62,   63,        64,
                                                65, 126, 127, 128, 2048, length - 1};
    for (std::size_t differ : differing) {
      if (differ >= length) continue;
      for (int k = 0; k < probes.count; ++k)
        ASSERT_NE(probes.offset[k], differ) << "a probe sits where the near miss differs";
      std::string near_miss = token;
      near_miss[differ] = near_miss[differ] == 'e' ? 't' : 'e';
      const std::string words = "apple\n" + near_miss + "\nbanana\n";
      const std::string line = repeat(words, 3);
      const std::string theme = "differs at byte " + std::to_string(differ);
      expect_same(line, token, theme.c_str());
      expect_same(line + near_miss, token, (theme + ", at the end").c_str());
      expect_same(near_miss, token, (theme + ", the whole text").c_str());
      expect_same(line + token, token, (theme + ", the token after it").c_str());
    }
  }
}

// A token at every position of texts longer than several 256-position
// rounds, starting at several places of a line of memory, and the same
// token with one byte changed: each lane of each vector of a round, the
// positions before the first aligned load and after the last round. One
// token of rare letters (two probes) and one of common letters (three).
TEST_P(lookup_paths, token_at_every_position_of_rounds) {
  alignas(64) static char memory[64 + 1100];
  for (const std::string token : {"jqz", "sentries"}) {
    for (std::size_t start : {0u, 1u, 17u, 63u}) {
      char* text = memory + start;
      const std::string_view view(text, 1100);
      for (std::size_t at = 0; at + token.size() <= 1100; ++at) {
        std::fill(text, text + 1100, 'e');
        std::copy(token.begin(), token.end(), text + at);
        ASSERT_TRUE(dictionary_contains(make_word_list(view, kernels()), token))
            << token << " at " << at << ", text at " << start;
        text[at + token.size() - 1] = 'e';
        ASSERT_EQ(dictionary_contains(make_word_list(view, kernels()), token), reference_contains(view, token))
            << token << " cut short at " << at << ", text at " << start;
      }
    }
  }
}

struct text_case {
  const char* name;
  std::string text;
  std::vector<std::string> tokens;
};


const std::vector<text_case>& text_cases() {
  static const std::vector<text_case> cases = {
      {"no_match", repeat("banana\napple\n", 40), {"cherry", "q", "bananaa", "applee"}},
      {"nul_and_ff", repeat("a\0b\xFF\xFF\0\n"s, 30) + "\0\0\xFF"s,
       {"\0"s, "\xFF"s, "\0\xFF"s, "\xFF\0\n"s, "\0\0\xFF"s, "\0\0\0"s, "b\xFF\xFF\0\na"s}},
      {"repeated_frequent_byte", repeat("eeeeeee\n", 50) + "eeeeeeee",
       {"e", "ee", "eee", "eeeeeee", "eeeeeeee", "eeeeeeeee", "eeeeeeeeeeeeeeeeeeee"}},
      {"frequent_letters_not_found", repeat("seas\nease\nseen\ntease\nsense\n", 40),
       {"sese", "eses", "sees", "tset", "ssss", "easesea", "sensess"}},
      {"probes_match_token_does_not", repeat("jqxz\njaqxz\njqaxz\n", 30),
       {"jqaz", "jqxxz", "jqxz\nj", "jaqxzj"}},
      {"word_list_lines", "aardvark\nabacus\nzebra\nzoology\nzygote\n",
       {"zygote", "zygote\n", "ote\n", "\nzebra", "aardvark", "vark\nab", "zoo", "zz"}},
      {"token_as_long_as_text", "abcdefghij", {"abcdefghij", "abcdefghik", "bcdefghij"}},
  };
  return cases;
}

TEST_P(lookup_paths, text_tables) {
  for (const text_case& c : text_cases())
    for (const std::string& token : c.tokens) expect_same(c.text, token, c.name);
}

// Many random texts over small alphabets (so that near misses are common),
// with tokens cut from the text, changed slightly, or made up.
TEST_P(lookup_paths, random_differential) {
  std::mt19937 random(20261222);
  const std::string alphabets[] = {"ab", "abc\n", "esaint\n", "\0\xFF" "a"s};
  for (int round = 0; round < 4000; ++round) {
    const std::string& alphabet = alphabets[round % 4];
    std::string text;
    std::size_t size = random() % 300;
    for (std::size_t i = 0; i < size; ++i) text += alphabet[random() % alphabet.size()];
    for (int t = 0; t < 8; ++t) {
      std::string token;
      std::size_t length = random() % 12;
      if (t % 2 == 0 && size > 0) {
        std::size_t at = random() % size;
        token = text.substr(at, length);
        if (!token.empty() && t % 4 == 0) token[random() % token.size()] = alphabet[random() % alphabet.size()];
      } else {
        for (std::size_t i = 0; i < length; ++i) token += alphabet[random() % alphabet.size()];
      }
      expect_same(text, token, "random");
    }
  }
}

// Longer random texts, past a round of every kernel, with tokens of up to
// 140 bytes cut from them and often changed in one byte: near misses that
// run long, at any place of a round.
TEST_P(lookup_paths, random_differential_long) {
  std::mt19937 random(20261231);
  const std::string alphabets[] = {"ab", "abc\n", "esaint\n"};
  for (int round = 0; round < 300; ++round) {
    const std::string& alphabet = alphabets[round % 3];
    std::string text;
    std::size_t size = 200 + random() % 2000;
    for (std::size_t i = 0; i < size; ++i) text += alphabet[random() % alphabet.size()];
    for (int t = 0; t < 8; ++t) {
      std::size_t at = random() % size;
      std::string token = text.substr(at, 1 + random() % 140);
      if (t % 2 == 0) token[random() % token.size()] = alphabet[random() % alphabet.size()];
      expect_same(text, token, "random, long");
    }
  }
}

INSTANTIATE_ON_EACH_INSTRUCTION_SET(lookup_paths);

// The set in use is one this CPU runs, and its kernel answers.
TEST(scan_dispatch, chosen_set_is_supported) {
  EXPECT_TRUE(runs_here(chosen_kernels()));
  EXPECT_TRUE(runs_here(*kernel_sets().begin()));
  EXPECT_TRUE(dictionary_contains(make_word_list("catalogue\n"), "talog"));
  EXPECT_FALSE(dictionary_contains(make_word_list("catalogue\n"), "dog"));
}

// Probes are token bytes at their own offsets, rarest first.
TEST(scan_probes_choice, rarest_bytes_first) {
  scan_probes p = choose_probes("jazz");
  EXPECT_EQ(p.byte[0], 'j');
  EXPECT_EQ(p.offset[0], 0u);
  EXPECT_FALSE(p.cover_token);
  scan_probes two = choose_probes("es");
  EXPECT_TRUE(two.cover_token);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(two.byte[k], "es"[two.offset[k]]);
}

}  // namespace
