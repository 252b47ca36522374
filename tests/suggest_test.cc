// Corrections on every instruction set against the plain way of finding
// them: every run of the list's text without whitespace, its lookup form if
// the text holds that form, the textbook table of the optimal string
// alignment distance, ranked by the program's own cost and then by place.
// The cost itself is held only to the orders that no tuning of its weights
// may change.
#include "dictionary/suggest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/case_name.h"
#include "tests/each_instruction_set.h"
#include "tests/reference.h"

// Found by gtest beside the type, in the global namespace.
void PrintTo(const reference_correction& o, std::ostream* os) {
  *os << "{\"" << testing::PrintToString(o.word) << "\", " << o.edits << " edits, cost "
      << o.cost << ", at " << o.place << "}";
}

namespace {

using namespace std::string_literals;

// The plain way is tests/reference.h's.
using offered = reference_correction;

std::vector<offered> offered_by(const correction_list& list) {
  std::vector<offered> out;
  for (std::size_t k = 0; k < list.count; ++k) {
    const correction& c = list.best[k];
    out.push_back({std::string(reinterpret_cast<const char*>(c.word), c.size), c.edits, c.cost,
                   c.place});
  }
  return out;
}

std::vector<std::string> words_of(const std::vector<offered>& list) {
  std::vector<std::string> words;
  for (const offered& o : list) words.push_back(o.word);
  return words;
}

// ---------------------------------------------------------------------------
// A table of small cases, each on every instruction set.

struct suggest_case {
  const char* name;
  std::string list;
  std::string word;  // a lookup form
  std::size_t wanted;
  std::vector<std::string> expected;
  // Several corrections whose order only the weights decide: the set is
  // given, and the order is the reference's.
  bool any_order = false;
};

void PrintTo(const suggest_case& c, std::ostream* os) { *os << c.name; }

const std::string kGarden = "apple\ngarden\nlemon\nmelody\n";

// "k1q" to "k9q", then "k" 0x80 "q" to "k" 0x8F "q": for "k0q", 25
// corrections of one kind of slip at one place, so ranked by place alone.
const std::vector<std::string>& kin_of_k0q() {
  static const std::vector<std::string> kin = [] {
    std::vector<std::string> words;
    for (char digit = '1'; digit <= '9'; ++digit) words.push_back("k"s + digit + "q");
    for (int byte = 0x80; byte <= 0x8F; ++byte)
      words.push_back("k"s + static_cast<char>(byte) + "q");
    return words;
  }();
  return kin;
}
std::string lines_of(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += w + "\n";
  return text;
}
std::vector<std::string> first(std::size_t n, const std::vector<std::string>& words) {
  return {words.begin(), words.begin() + static_cast<std::ptrdiff_t>(n)};
}

// One line, `size` bytes, no newline: filler words apart by spaces and
// tabs, none within two edits of "k0q" (none holds a k, a 0 or a q), and
// each of `words` at its offset, whitespace on both sides within the line.
std::string one_line(std::size_t size,
                     const std::vector<std::pair<std::size_t, std::string>>& words) {
  const std::string filler = "melody\tlemon apple  \tmelon ";
  std::string line;
  while (line.size() < size) line += filler;
  line.resize(size);
  for (const auto& [at, word] : words) {
    line.replace(at, word.size(), word);
    if (at > 0) line[at - 1] = ' ';
    if (at + word.size() < size) line[at + word.size()] = '\t';
  }
  return line;
}

const std::string k64 = "abcdefgh" "ijklmnop" "abcdefgh" "ijklmnop"
                        "abcdefgh" "ijklmnop" "abcdefgh" "ijklmnop";

const std::vector<suggest_case>& suggest_cases() {
  static const std::vector<suggest_case> cases = {
      // Each kind of edit at the start, in the middle and at the end.
      {"insertion_at_the_start", kGarden, "xgarden", 5, {"garden"}},
      {"insertion_in_the_middle", kGarden, "garxden", 5, {"garden"}},
      {"insertion_at_the_end", kGarden, "gardenx", 5, {"garden"}},
      {"deletion_at_the_start", kGarden, "arden", 5, {"garden"}},
      {"deletion_in_the_middle", kGarden, "gaden", 5, {"garden"}},
      {"deletion_at_the_end", kGarden, "garde", 5, {"garden"}},
      {"substitution_at_the_start", kGarden, "xarden", 5, {"garden"}},
      {"substitution_in_the_middle", kGarden, "garxen", 5, {"garden"}},
      {"substitution_at_the_end", kGarden, "gardex", 5, {"garden"}},
      {"transposition_at_the_start", kGarden, "agrden", 5, {"garden"}},
      {"transposition_in_the_middle", kGarden, "gadren", 5, {"garden"}},
      {"transposition_at_the_end", kGarden, "gardne", 5, {"garden"}},
      // Two edits, and a transposition with another edit, still are; a
      // third is too many.
      {"two_edits", kGarden, "gxrdex", 5, {"garden"}},
      {"transposition_and_a_substitution", kGarden, "agrdex", 5, {"garden"}},
      {"transposition_and_an_insertion", kGarden, "gadrenx", 5, {"garden"}},
      {"three_edits_get_nothing", kGarden, "gxrxex", 5, {}},
      {"three_edits_by_length_get_nothing", kGarden, "gar", 5, {}},
      // The ends of the window of lengths: two bytes shorter, two longer.
      {"two_deletions", "ab\nzz\n", "abcd", 5, {"ab"}},
      {"two_insertions", "gardener\napple\n", "garden", 5, {"gardener"}},
      {"two_insertions_of_a_word_of_one_byte", "abc\nzzzz\n", "a", 5, {"abc"}},
      // Words of one to three bytes: the window starts at one byte.
      {"word_of_one_byte", "x\nqu\nqua\nquack\n", "q", 5, {"qu", "qua", "x"}, true},
      {"word_of_two_bytes", "b\nabcd\nxy\nabcde\n", "ab", 5, {"abcd", "b", "xy"}, true},
      {"word_of_three_bytes", "a\nab\nabcde\nabcdef\nxyz\n", "abc", 5, {"a", "ab", "abcde"}, true},
      // A correction is a lookup form that the text holds.
      {"capitalised_only_never_offered", "October\napple\n", "octobr", 5, {}},
      {"capitalised_and_lower_case_given_once", "October\nnovember\noctober\n", "octobr", 5,
       {"october"}},
      {"capitalised_found_inside_another_entry", "October\nxxoctoberxx\n", "octobr", 5,
       {"october"}},
      {"apostrophe_form_not_in_the_text", "o'clock\napple\n", "oclok", 5, {}},
      {"apostrophe_form_in_the_text", "o'clock\nxoclockx\n", "oclok", 5, {"oclock"}},
      {"hyphen_form_not_in_the_text", "e-mail\napple\n", "emial", 5, {}},
      {"hyphen_form_in_the_text", "e-mail\nzemailz\n", "emial", 5, {"email"}},
      {"entry_in_brackets_offered_bare", "(garden)\napple\n", "gardn", 5, {"garden"}},
      // Every dropped character twice, between the letters: the sieve must
      // drop each of them from the length and from its foreign bytes.
      // Capitals from A to Z are the word's letters: an entry of capitals
      // is not set aside as foreign, and keeps its place before the
      // lower-case text that holds its form.
      {"capitals_a_to_z_are_the_words_letters", "PIZZAZZ\nAZURE\nzpizzazz\nazure\n", "pizazz",
       5, {"pizzazz", "zpizzazz"}, true},
      {"every_dropped_character_in_an_entry",
       "((g))//\"\"a''!!@@##$$r%%^^&&**d--++==e,,..??n``~~[[]]{{}}\ngardenia\n", "gardn", 5,
       {"garden"}},
      {"only_a_to_z_lowered", "\xC3\x89T\xC3\x89\napple\n", "\xC3\xA9t\xC3\xA9", 5, {}},
      {"bytes_of_other_characters", "\xC3\xA9t\xC3\xA9s\napple\n", "\xC3\xA9t\xC3\xA9", 5,
       {"\xC3\xA9t\xC3\xA9s"}},
      {"lines_ended_by_crlf", "apple\r\ngarden\r\nlemon\r\n", "gardn", 5, {"garden"}},
      // Each form once, at the place of its first entry.
      {"duplicates_given_once", "garden\nGarden\ngarden\n(garden)\n", "gardn", 5, {"garden"}},
      // The same slip at the same place: the earlier entry first.
      {"ties_ranked_by_place", "a3b\na2b\n", "a1b", 5, {"a3b", "a2b"}},
      {"ties_ranked_by_place_the_other_way", "a2b\na3b\n", "a1b", 5, {"a2b", "a3b"}},
      // As many as wanted, and no more than found.
      {"one_wanted", lines_of(kin_of_k0q()), "k0q", 1, first(1, kin_of_k0q())},
      {"five_wanted", lines_of(kin_of_k0q()), "k0q", 5, first(5, kin_of_k0q())},
      {"twenty_wanted", lines_of(kin_of_k0q()), "k0q", 20, first(20, kin_of_k0q())},
      {"fewer_found_than_wanted", lines_of(first(3, kin_of_k0q())), "k0q", 5,
       first(3, kin_of_k0q())},
      // A list of one line, cut by the sieve's 64-byte blocks inside words
      // (one with dropped characters on both sides of the cut), ending in a
      // word: within a block, and at the end of a full block.
      {"one_long_line",
       one_line(150, {{20, "k1q"}, {60, "((k2q))"}, {127, "k3q"}, {147, "k4q"}}), "k0q", 5,
       first(4, kin_of_k0q())},
      {"one_long_line_filling_its_last_block",
       one_line(192, {{63, "k1q"}, {126, "k2q"}, {189, "k3q"}}), "k0q", 5,
       first(3, kin_of_k0q())},
      {"empty_list", "", "garden", 5, {}},
      {"list_of_whitespace", " \t\n\v\f\r\n", "garden", 5, {}},
      // The longest word corrected, and one byte longer.
      {"word_of_64_bytes", "apple\n" + k64 + "\n", k64.substr(0, 63) + "x", 5, {k64}},
      {"word_of_64_bytes_two_shorter_than_its_correction", "apple\n" + k64 + "yz\n", k64, 5,
       {k64 + "yz"}},
      {"word_of_65_bytes", "apple\n" + k64 + "\n", k64 + "x", 5, {}},
  };
  return cases;
}

// The cases on the sets: each set's kernels chosen for the process while
// its cases run, as each_instruction_set does.
class suggest_table
    : public testing::TestWithParam<std::tuple<suggest_case, const kernel_set*>> {
 protected:
  void SetUp() override {
    const kernel_set& set = *std::get<1>(GetParam());
    if (!runs_here(set)) GTEST_SKIP() << set.name << " is not supported on this CPU";
    choose_kernels(set);
  }
  void TearDown() override { choose_kernels(before_); }

 private:
  const kernel_set& before_ = chosen_kernels();
};

TEST_P(suggest_table, as_written_and_as_the_plain_way) {
  const suggest_case& c = std::get<0>(GetParam());
  const std::vector<offered> found = offered_by(suggest_corrections(make_word_list(c.list), c.word, c.wanted));
  std::vector<std::string> words = words_of(found), expected = c.expected;
  if (c.any_order) {
    std::sort(words.begin(), words.end());
    std::sort(expected.begin(), expected.end());
  }
  EXPECT_EQ(words, expected);
  EXPECT_EQ(found, reference_corrections(c.list, c.word, c.wanted));
}

INSTANTIATE_TEST_SUITE_P(
    cases, suggest_table, testing::Combine(testing::ValuesIn(suggest_cases()),
                                           testing::ValuesIn(every_kernel_set())),
    [](const testing::TestParamInfo<std::tuple<suggest_case, const kernel_set*>>& info) {
      return std::string(std::get<0>(info.param).name) + "_on_" + std::get<1>(info.param)->name;
    });

// ---------------------------------------------------------------------------
// Random lists and words on every path, against the plain way.

class suggest_paths : public each_instruction_set {};

// `word` with `edits` random edits of bytes from `alphabet`.
std::string edited(std::string word, int edits, const std::string& alphabet, std::mt19937& random) {
  for (int e = 0; e < edits; ++e) {
    const char byte = alphabet[random() % alphabet.size()];
    const std::size_t at = word.empty() ? 0 : random() % word.size();
    switch (random() % 4) {
      case 0:
        word.insert(random() % (word.size() + 1), 1, byte);
        break;
      case 1:
        if (!word.empty()) word.erase(at, 1);
        break;
      case 2:
        if (!word.empty()) word[at] = byte;
        break;
      case 3:
        if (at + 1 < word.size()) std::swap(word[at], word[at + 1]);
        break;
    }
  }
  return word;
}

TEST_P(suggest_paths, as_the_plain_way) {
  std::mt19937 random(2031);
  // Capitals, dropped characters, every whitespace byte, bytes of 0x80 and
  // above (0xE9 and 0x89 share a low half with 'i' and a tab, which the
  // vector sieve tells apart by halves).
  const std::string alphabets[] = {"abc \n",
                                   "abAB'- \t\n",
                                   "ab\xE9i\x89 \r\n.",
                                   "aab \v\f(",
                                   "abcdefgh \n",
                                   "aB\xC3\xA9\xA9 \t-\n"};
  for (int round = 0; round < 600; ++round) {
    const std::string& alphabet = alphabets[round % std::size(alphabets)];
    std::string list;
    if (round % 7 == 6) {
      // Words around the longest corrected, so that the distance takes every
      // bit of its word.
      while (list.size() < 400) {
        const std::size_t length = 58 + random() % 12;
        for (std::size_t i = 0; i < length; ++i) list += "ab"[random() % 2];
        list += random() % 2 == 0 ? "\n" : " ";
      }
    } else {
      const std::size_t length = random() % (round % 4 == 0 ? 2000 : 200);
      for (std::size_t i = 0; i < length; ++i) list += alphabet[random() % alphabet.size()];
    }
    const std::vector<reference_token> runs = reference_tokens(list);
    // The bytes a lookup form may hold.
    std::string form_bytes;
    for (char c : reference_normalise(alphabet))
      if (std::string_view(" \t\n\v\f\r").find(c) == std::string_view::npos) form_bytes += c;
    for (int w = 0; w < 8; ++w) {
      std::string word;
      if (w % 2 == 0 && !runs.empty()) {
        word = edited(reference_normalise(runs[random() % runs.size()].bytes),
                      static_cast<int>(random() % 4), form_bytes, random);
      } else {
        const std::size_t length = 1 + random() % 7;
        for (std::size_t i = 0; i < length; ++i) word += form_bytes[random() % form_bytes.size()];
      }
      const std::size_t wanted = 1 + random() % kMostCorrections;
      const std::vector<offered> expected = reference_corrections(list, word, wanted);
      ASSERT_EQ(offered_by(suggest_corrections(make_word_list(list), word, wanted)), expected)
          << "list [" << list << "], word [" << word << "], " << wanted << " wanted";
    }
  }
}

// A correction at every place of a line that runs over several of the
// sieve's blocks: inside it, at its end, and with the text ending in it. An
// entry whose form it does not hold is confirmed by a far word at the end.
TEST_P(suggest_paths, correction_at_every_place) {
  struct entry_kind {
    std::string entry;
    bool holds_its_form;
  };
  const entry_kind entries[] = {{"garden", true},
                                {"Gar'den", false},
                                {"(garden)", true},
                                {"garden" + std::string(40, '-'), true}};
  for (const entry_kind& e : entries) {
    for (std::size_t size : {150u, 192u}) {
      for (std::size_t at = 0; at + e.entry.size() <= size; ++at) {
        const std::string line = one_line(size, {{at, e.entry}});
        std::vector<std::string> texts = {line + "\nxxgardenxx\n"};
        if (e.holds_its_form) texts.push_back(line.substr(0, at + e.entry.size()));
        for (const std::string& text : texts) {
          const std::vector<offered> found = offered_by(suggest_corrections(make_word_list(text), "gardn", 5));
          ASSERT_EQ(found, reference_corrections(text, "gardn", 5))
              << "[" << e.entry << "] at " << at << " of " << text.size();
          ASSERT_EQ(words_of(found), std::vector<std::string>{"garden"})
              << "[" << e.entry << "] at " << at << " of " << text.size();
          EXPECT_EQ(found[0].place, at);
        }
      }
    }
  }
}

INSTANTIATE_ON_EACH_INSTRUCTION_SET(suggest_paths);

// ---------------------------------------------------------------------------
// The distance against the table: every pair of short words over two and
// three letters, where swaps meet and overlap in every way, and random ones
// up to the longest word the distance takes against longer ones.

TEST(alignment_distance, every_short_pair) {
  for (const std::string alphabet : {"ab", "abc"}) {
    std::vector<std::string> words = {""};
    for (std::size_t begin = 0, length = 0; length < (alphabet.size() == 2 ? 7u : 5u); ++length) {
      const std::size_t end = words.size();
      for (std::size_t k = begin; k < end; ++k)
        for (char c : alphabet) words.push_back(words[k] + c);
      begin = end;
    }
    for (const std::string& a : words) {
      if (a.empty() || a.size() > (alphabet.size() == 2 ? 6u : 4u)) continue;
      for (const std::string& b : words)
        ASSERT_EQ(alignment_distance(a, b), reference_distance(a, b)) << a << " / " << b;
    }
  }
}

TEST(alignment_distance, random_words_up_to_64_by_70) {
  std::mt19937 random(64);
  const std::string alphabets[] = {"ab", "abc", "abcdefghijklmnopqrstuvwxyz", "a\xFF\x80\x00"s};
  for (int round = 0; round < 6000; ++round) {
    const std::string& alphabet = alphabets[round % 4];
    std::string a, b;
    const std::size_t a_size = round % 5 == 0 ? 64 : 1 + random() % 64;
    for (std::size_t i = 0; i < a_size; ++i) a += alphabet[random() % alphabet.size()];
    if (round % 2 == 0) {
      b = edited(a, static_cast<int>(random() % 8), alphabet, random);
      if (b.size() > 70) b.resize(70);
    } else {
      const std::size_t b_size = round % 5 == 1 ? 70 : random() % 71;
      for (std::size_t i = 0; i < b_size; ++i) b += alphabet[random() % alphabet.size()];
    }
    ASSERT_EQ(alignment_distance(a, b), reference_distance(a, b))
        << testing::PrintToString(a) << " / " << testing::PrintToString(b);
  }
}

// ---------------------------------------------------------------------------
// The ranking: orders of slips that any weights must keep. Each pair stands
// in a list with the worse first, so that the cost, not the place, puts the
// better one first.

struct ranking_case {
  const char* name;
  std::string typed;
  std::string better;
  std::string worse;
};

void PrintTo(const ranking_case& c, std::ostream* os) { *os << c.name; }

const ranking_case kRankings[] = {
    {"transposition_before_an_unrelated_substitution", "wrod", "word", "wrom"},
    {"doubled_letter_before_an_unrelated_insertion", "accross", "across", "accoss"},
    {"keyboard_neighbour_before_a_far_key", "wprd", "word", "ward"},
    {"vowel_for_a_vowel_before_a_far_consonant", "hause", "house", "hasse"},
    {"letter_of_a_pair_left_out_before_another", "leter", "letter", "lepter"},
    {"slip_inside_before_the_same_at_the_first_letter", "cub", "cup", "pub"},
    {"one_slip_before_two_of_its_kind", "bxtter", "batter", "bqtteq"},
};

class ranking_test : public testing::TestWithParam<ranking_case> {};

TEST_P(ranking_test, better_first) {
  const ranking_case& c = GetParam();
  EXPECT_LT(correction_cost(c.typed, c.better), correction_cost(c.typed, c.worse));
  const std::vector<offered> found =
      offered_by(suggest_corrections(make_word_list(c.worse + "\n" + c.better + "\n"), c.typed, 5));
  EXPECT_EQ(words_of(found), (std::vector<std::string>{c.better, c.worse}));
}

INSTANTIATE_TEST_SUITE_P(orders, ranking_test, testing::ValuesIn(kRankings), case_name());

}  // namespace
