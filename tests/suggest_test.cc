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

#include "dictionary/correction_memory.h"
#include "dictionary/edit_cost.h"
#include "dictionary/edit_distance.h"
#include "tests/case_name.h"
#include "tests/each_instruction_set.h"
#include "tests/reference.h"

// Found by gtest beside the type, in the global namespace.
void PrintTo(const reference_correction& o, std::ostream* os) {
  *os << "{\"" << testing::PrintToString(o.word) << "\", " << o.edits << " edits, cost "
      << o.cost << ", at " << o.place << (o.whole ? ", whole" : ", inner") << "}";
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
                   c.place, c.whole});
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
// kFarBelow - n words one edit from "gaenner" ("gaenne0", "gaenne1"...),
// ranked by place alone.
std::vector<std::string> far_below_minus(std::size_t n) {
  std::vector<std::string> words;
  for (std::size_t k = 0; k + n < kFarBelow; ++k)
    words.push_back("gaenne"s + static_cast<char>('0' + k));
  return words;
}
// The same kFarBelow words, each as "gaenne0'" (the text holds its form only
// inside "xgaenne0x").
std::string inner_far_below() {
  std::string text;
  for (const std::string& w : far_below_minus(0)) text += w + "'\nx" + w + "x\n";
  return text;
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
      {"apostrophe_form_in_the_text", "o'clock\nxxoclockxx\n", "oclok", 5, {"oclock"}},
      {"hyphen_form_not_in_the_text", "e-mail\napple\n", "emial", 5, {}},
      {"hyphen_form_in_the_text", "e-mail\nzzemailzz\n", "emial", 5, {"email"}},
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
      // "kq'0" gives "kq0", which the text holds only inside "xkq0x": a
      // swap (60) and kInnerCost, the same cost as the whole entry
      // "0q" (110, see inner_and_whole_tie), which goes first in either order.
      {"whole_entry_first_at_the_same_cost", "0q\nkq'0\nxkq0x\n", "k0q", 5, {"0q", "kq0"}},
      {"whole_entry_first_at_the_same_cost_after_the_inner", "kq'0\nxkq0x\n0q\n", "k0q", 5,
       {"0q", "kq0"}},
      {"whole_entry_first_at_the_same_cost_one_wanted", "xkq0x\nkq'0\n0q\n", "k0q", 1, {"0q"}},
      // "a2'b" gives "a2b", which the text holds only inside "xa2bx": a
      // whole entry of the same slip goes first, wherever each stands.
      {"whole_entry_before_an_inner_form", "a3b\na2'b\nxa2bx\n", "a1b", 5, {"a3b", "a2b"}},
      {"whole_entry_after_an_inner_form", "a2'b\nxa2bx\na3b\n", "a1b", 5, {"a3b", "a2b"}},
      {"whole_entry_after_an_inner_form_found_first", "xa2bx\na2'b\na3b\n", "a1b", 1, {"a3b"}},
      {"inner_form_only", "a2'b\nxa2bx\n", "a1b", 5, {"a2b"}},
      // A later entry that is the form as it stands makes it whole, at the
      // place of its first entry, even when it comes behind the bar.
      {"inner_form_made_whole_later", "a2'b\nxa2bx\na3b\na2b\n", "a1b", 5, {"a2b", "a3b"}},
      {"inner_form_made_whole_behind_the_bar", "a2'b\na3b\na2b\n", "a1b", 1, {"a2b"}},
      {"inner_form_made_whole_by_a_lookup_ahead", "A2b\na3b\nxx\na2b\n", "a1b", 1, {"a2b"}},
      // An inner form costs kInnerCost more: "k2q" (a substitution, 100)
      // goes after a whole entry dearer by a bit ("k0qxy", two letters too
      // many, 110) and before one dearer by more ("x0z", two substitutions,
      // one of them of the first letter, 220).
      {"inner_form_after_a_whole_entry_dearer_by_a_bit", "k2'q\nxk2qx\nk0qxy\n", "k0q", 5,
       {"k0qxy", "k2q"}},
      {"inner_form_before_a_whole_entry_dearer_by_more", "k2'q\nxk2qx\nx0z\n", "k0q", 5,
       {"k2q", "x0z"}},
      // Far words. Three edits from a word of seven bytes or more, four
      // from one of nine or more, when fewer than kFarBelow words within
      // two edits are found; only entries as they stand, no more foreign
      // bytes than the sieve lets through, and after every one-edit word.
      {"three_edits_for_a_word_of_seven_bytes", "gardener\n", "gaenner", 5, {"gardener"}},
      {"three_edits_not_for_a_word_of_six_bytes", "gardener\n", "gxdner", 5, {}},
      {"four_edits_for_a_word_of_nine_bytes", "gardener\n", "grxdrdner", 5, {"gardener"}},
      {"four_edits_not_for_a_word_of_eight_bytes", "gardener\n", "argrdner", 5, {}},
      {"far_word_with_three_foreign_bytes", "gardener\n", "gardnxy", 5, {}},
      {"far_word_with_another_first_letter", "enrner\n", "gaenner", 5, {}},
      {"far_word_with_the_same_first_letter", "gardener\n", "gaenner", 5, {"gardener"}},
      // "bcde" is three deletions from "aaabcde", but its "b" is foreign
      // (none of the first three) and so takes an edit of its own: too short.
      {"far_word_shorter_than_its_foreign_bytes_allow", "bcde\n", "aaabcde", 5, {}},
      {"far_word_only_as_it_stands", "Gardener\ngar'dener\n(gardener)\n", "gaenner", 5, {}},
      {"far_word_after_the_near_ones", lines_of(far_below_minus(1)) + "gardener\n", "gaenner",
       20,
       [] {
         std::vector<std::string> words = far_below_minus(1);
         words.push_back("gardener");
         return words;
       }()},
      {"far_word_not_offered_with_enough_near_ones",
       "gardener\n" + lines_of(far_below_minus(0)), "gaenner", 20, far_below_minus(0)},
      {"far_word_not_offered_with_enough_near_ones_one_wanted",
       "gardener\n" + lines_of(far_below_minus(0)), "gaenner", 1, first(1, far_below_minus(0))},
      // Near words that stand only inside longer entries do not count.
      {"far_word_offered_beside_near_forms_found_inside",
       "gardener\n" + inner_far_below(), "gaenner", 20,
       [] {
         std::vector<std::string> words = far_below_minus(0);
         words.push_back("gardener");
         return words;
       }()},
      // A far word goes after every one-edit word (kFarLeast is more than
      // any one slip costs), and after a two-edit word dearer than its three
      // slips (three doubled letters left out: far_words_cost_more).
      {"one_edit_before_three_cheap_ones", "aabbccdefg\nxbcdefg\n", "abcdefg", 5,
       {"xbcdefg", "aabbccdefg"}},
      {"two_edits_before_three_cheap_ones", "aabbccdefg\nabxdegf\n", "abcdefg", 5,
       {"abxdegf", "aabbccdefg"}},
      // At the same cost the shorter word goes first (shorter_at_the_same_cost).
      {"shorter_first_at_the_same_cost", "kk0qq\nk0\n", "k0q", 5, {"k0", "kk0qq"}},
      {"shorter_first_at_the_same_cost_other_order", "k0\nkk0qq\n", "k0q", 5, {"k0", "kk0qq"}},
      // As many as wanted, and no more than found.
      {"one_wanted", lines_of(kin_of_k0q()), "k0q", 1, first(1, kin_of_k0q())},
      {"five_wanted", lines_of(kin_of_k0q()), "k0q", 5, first(5, kin_of_k0q())},
      {"twenty_wanted", lines_of(kin_of_k0q()), "k0q", 20, first(20, kin_of_k0q())},
      {"fewer_found_than_wanted", lines_of(first(3, kin_of_k0q())), "k0q", 5,
       first(3, kin_of_k0q())},
      // A list of one line, cut by the sieve's 64-byte blocks inside words
      // (one with dropped characters on both sides of the cut), ending in a
      // word: within a block, and at the end of a full block.
      // "((k2q))" gives "k2q", which the text holds only inside that entry:
      // after the whole entries of its cost.
      {"one_long_line",
       one_line(150, {{20, "k1q"}, {60, "((k2q))"}, {127, "k3q"}, {147, "k4q"}}), "k0q", 5,
       {"k1q", "k3q", "k4q", "k2q"}},
      {"one_long_line_filling_its_last_block",
       one_line(192, {{63, "k1q"}, {126, "k2q"}, {189, "k3q"}}), "k0q", 5,
       first(3, kin_of_k0q())},
      // A word that covers a whole block without whitespace: the dropped
      // characters of that block come off its length as those of any other.
      {"dropped_characters_over_a_whole_block",
       "x\nk" + std::string(130, '-') + "1q\nk1q\n", "k0q", 5, {"k1q"}},
      // Whitespace is space, tab, newline, vertical tab, form feed and
      // carriage return; every other control byte, and DEL, is part of a
      // word, so that none of these entries is within two edits.
      {"control_bytes_are_not_whitespace", [] {
         std::string text;
         for (int byte = 0; byte < 0x20; ++byte)
           if (byte < '\t' || byte > '\r') text += "garden"s + static_cast<char>(byte) + "xy\n";
         return text + "garden\x7Fxy\n";
       }(), "gardn", 5, {}},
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

// What whole_entry_first_at_the_same_cost stands on: a tie of the costs.
TEST(inner_and_whole_tie, premise_of_the_table_cases) {
  EXPECT_EQ(correction_cost("k0q", "kq0") + kInnerCost, correction_cost("k0q", "0q"))
      << "pick another pair of the same cost for the whole_entry_first cases";
}

// What the far-word and same-cost cases stand on.
TEST(far_words_cost_more, premise_of_the_table_cases) {
  EXPECT_LT(correction_cost("abcdefg", "aabbccdefg"), correction_cost("abcdefg", "abxdegf"));
  EXPECT_LT(correction_cost("abcdefg", "abxdegf"), kFarLeast);
  EXPECT_EQ(alignment_distance("abcdefg", "aabbccdefg"), 3u);
  EXPECT_EQ(alignment_distance("abcdefg", "abxdegf"), 2u);
}
TEST(shorter_at_the_same_cost, premise_of_the_table_cases) {
  EXPECT_EQ(correction_cost("k0q", "k0"), correction_cost("k0q", "kk0qq"))
      << "pick another pair of the same cost for the shorter_first cases";
}

// ---------------------------------------------------------------------------
// Random lists and words on every path, against the plain way.

class suggest_paths : public each_instruction_set {};


// A random list for round `round`: every seventh one of words around the
// longest corrected, so that the distance takes every bit of its word;
// the others of `alphabet`'s bytes, every fourth one long.
std::string random_list(int round, const std::string& alphabet, std::mt19937& random) {
  std::string list;
  if (round % 7 == 6) {
    while (list.size() < 400) {
      const std::size_t length = 58 + random() % 12;
      for (std::size_t i = 0; i < length; ++i) list += "ab"[random() % 2];
      list += random() % 2 == 0 ? "\n" : " ";
    }
  } else {
    const std::size_t length = random() % (round % 4 == 0 ? 2000 : 200);
    for (std::size_t i = 0; i < length; ++i) list += alphabet[random() % alphabet.size()];
  }
  return list;
}

// The bytes a lookup form of `alphabet`'s bytes may hold.
std::string form_bytes_of(const std::string& alphabet) {
  std::string form_bytes;
  for (char c : reference_normalise(alphabet))
    if (std::string_view(" \t\n\v\f\r").find(c) == std::string_view::npos) form_bytes += c;
  return form_bytes;
}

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
    const std::string list = random_list(round, alphabet, random);
    const std::vector<reference_token> runs = reference_tokens(list);
    const std::string form_bytes = form_bytes_of(alphabet);
    for (int w = 0; w < 8; ++w) {
      std::string word;
      if (w % 2 == 0 && !runs.empty()) {
        word = edited(reference_normalise(runs[random() % runs.size()].bytes),
                      static_cast<int>(random() % 6), form_bytes, random);
      } else {
        const std::size_t length = 1 + random() % 10;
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
// Many words corrected at once: each word's corrections as suggest_corrections
// gives them alone, whatever shares its batch (words of every length, the
// same word twice, words that get none), in batches of one, of 15, 16 and 17
// words and of several.

class suggest_batches : public each_instruction_set {};

const std::size_t kBatchSizes[] = {1, 15, 16, 17, 40};

// Fails unless suggest_corrections_for gives each of the first `count` of
// `words` what suggest_corrections does. What `found` held before is
// nothing to it.
void expect_batch_as_alone(const std::string& list, const std::vector<std::string>& words,
                           std::size_t count, std::size_t wanted, const std::string& what) {
  const word_list w = make_word_list(list);
  std::vector<std::string_view> views(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(count));
  correction_list stale;
  stale.count = 3;
  for (std::size_t k = 0; k < 3; ++k) {
    stale.best[k] = correction{};
    stale.best[k].size = 2;
    stale.best[k].word[0] = 's';
    stale.best[k].word[1] = 't';
  }
  std::vector<correction_list> found(count, stale);
  suggest_corrections_for(w, views.data(), count, wanted, found.data());
  for (std::size_t k = 0; k < count; ++k)
    ASSERT_EQ(offered_by(found[k]), offered_by(suggest_corrections(w, words[k], wanted)))
        << what << ": word " << k << " of " << count << " [" << testing::PrintToString(words[k])
        << "], " << wanted << " wanted";
}

// `words` with the same word again, an empty word and words too long to be
// corrected put among them, at places that fall inside a batch and at its
// edges; then as many more of `more` as make 40.
std::vector<std::string> batch_words(std::vector<std::string> words, const std::vector<std::string>& more) {
  const std::string too_long = k64 + "x";
  const std::vector<std::pair<std::size_t, std::string>> put = {
      {0, ""}, {3, words.empty() ? "garden" : words[0]}, {7, too_long}, {15, ""}, {16, too_long},
      {17, words.empty() ? "gardn" : words.back()}, {30, k64 + k64}};
  for (std::size_t k = 0; words.size() < 40; ++k) words.push_back(more[k % more.size()]);
  for (const auto& [at, word] : put) words.insert(words.begin() + static_cast<std::ptrdiff_t>(at), word);
  words.resize(40);
  return words;
}

// The table's lists, each with every word of the table.
TEST_P(suggest_batches, table_words_as_alone) {
  std::vector<std::string> all;
  for (const suggest_case& c : suggest_cases()) all.push_back(c.word);
  std::size_t round = 0;
  for (const suggest_case& c : suggest_cases()) {
    // Its own word first, then the others from the case on.
    std::vector<std::string> words = {c.word};
    for (std::size_t k = 1; k < all.size(); ++k) words.push_back(all[(round + k) % all.size()]);
    words = batch_words(words, all);
    for (const std::size_t count : kBatchSizes) {
      expect_batch_as_alone(c.list, words, count, round % 3 == 0 ? kMostCorrections : c.wanted,
                            c.name);
      if (HasFatalFailure()) return;
    }
    ++round;
  }
}

// The random lists of suggest_paths.as_the_plain_way, each with 40 words
// from its own entries and of its bytes.
TEST_P(suggest_batches, random_words_as_alone) {
  std::mt19937 random(2032);
  const std::string alphabets[] = {"abc \n", "abAB'- \t\n", "ab\xE9i\x89 \r\n.", "aab \v\f(",
                                   "abcdefgh \n", "aB\xC3\xA9\xA9 \t-\n"};
  for (int round = 0; round < 150; ++round) {
    const std::string& alphabet = alphabets[round % std::size(alphabets)];
    const std::string list = random_list(round, alphabet, random);
    const std::vector<reference_token> runs = reference_tokens(list);
    const std::string form_bytes = form_bytes_of(alphabet);
    std::vector<std::string> words;
    for (int w = 0; w < 40; ++w) {
      std::string word;
      if (w % 2 == 0 && !runs.empty()) {
        word = edited(reference_normalise(runs[random() % runs.size()].bytes),
                      static_cast<int>(random() % 6), form_bytes, random);
      } else {
        const std::size_t length = 1 + random() % (round % 7 == 6 ? 66 : 10);
        for (std::size_t i = 0; i < length; ++i) word += form_bytes[random() % form_bytes.size()];
      }
      words.push_back(word);
    }
    words = batch_words(words, words);
    const std::size_t wanted = 1 + random() % kMostCorrections;
    for (const std::size_t count : kBatchSizes) {
      expect_batch_as_alone(list, words, count, wanted, "round " + std::to_string(round));
      if (HasFatalFailure()) return;
    }
  }
}

// The words of a run's calls remembered: each word's corrections as alone,
// whether it was met again in the same call, a call or two later, or after
// more words than the memory holds (kRememberedWords), and with another
// number wanted than when it was remembered; and the same without a
// memory, where only a word twice in one call is corrected once.
TEST_P(suggest_batches, remembered_as_alone) {
  std::vector<std::string> all;
  for (const suggest_case& c : suggest_cases()) all.push_back(c.word);
  all.push_back(k64 + "x");
  all.push_back("");
  const std::size_t calls[] = {1, 7, 16, 17, 40, 3};
  std::size_t round = 0;
  for (const suggest_case& c : suggest_cases()) {
    const word_list w = make_word_list(c.list);
    correction_memory memory;
    // Words again after 1, 15, kRememberedWords - 1, kRememberedWords and
    // kRememberedWords + 1 others; the list's own case word among them.
    std::vector<std::string> stream;
    for (std::size_t k = 0; stream.size() < 3 * kRememberedWords; ++k) {
      stream.push_back(k % 5 == 0 ? c.word : all[(round + k) % all.size()] + std::to_string(k % 3));
      for (std::size_t gap : {std::size_t{1}, std::size_t{15}, kRememberedWords - 1,
                              kRememberedWords, kRememberedWords + 1})
        if (k == gap + 3 + round % 5) stream.push_back(stream[stream.size() - 1 - gap]);
    }
    for (correction_memory* held : {&memory, static_cast<correction_memory*>(nullptr)}) {
      std::size_t at = 0;
      for (std::size_t call = 0; at < stream.size(); ++call) {
        const std::size_t count = std::min(calls[call % std::size(calls)], stream.size() - at);
        const std::size_t wanted = call % 4 == 3 ? 2 : c.wanted;
        std::vector<std::string_view> views(
            stream.begin() + static_cast<std::ptrdiff_t>(at),
            stream.begin() + static_cast<std::ptrdiff_t>(at + count));
        std::vector<correction_list> found(count);
        suggest_corrections_for(w, views.data(), count, wanted, found.data(), held);
        for (std::size_t k = 0; k < count; ++k)
          ASSERT_EQ(offered_by(found[k]),
                    offered_by(suggest_corrections(w, stream[at + k], wanted)))
              << c.name << ": word " << at + k << " [" << stream[at + k] << "], call " << call
              << ", " << wanted << " wanted" << (held == nullptr ? ", no memory" : "");
        at += count;
      }
    }
    ++round;
  }
}

INSTANTIATE_ON_EACH_INSTRUCTION_SET(suggest_batches);

// ---------------------------------------------------------------------------
// Lists whose words within two edits are not their own lookup forms, so that
// each form must be looked up: more of them than are held at once
// (kHeldForms) and than are looked up one by one at the end (kEndLookups),
// found and absent, found before and after their entries, standing twice.

// Every form two edits from `word` (two bytes replaced, or one replaced and
// one left out or put in) that keeps its first and last bytes, the others
// from `bytes`, in a seeded order. `bytes` holds neither end of the word,
// nor a 'z', nor an apostrophe: so each form is found in the lists below
// only where it is written out whole.
std::vector<std::string> near_forms(const std::string& word, const std::string& bytes,
                                    unsigned seed) {
  std::vector<std::string> forms;
  const std::size_t last = word.size() - 1;
  for (std::size_t i = 1; i < last; ++i) {
    for (char a : bytes) {
      if (a == word[i]) continue;
      std::string one = word;
      one[i] = a;
      for (std::size_t j = 1; j < last; ++j) {
        if (j == i) continue;
        forms.push_back(std::string(one).erase(j, 1));
        for (char b : bytes) {
          if (j > i && b != word[j]) forms.push_back(std::string(one).replace(j, 1, 1, b));
          forms.push_back(std::string(one).insert(j, 1, b));
        }
      }
    }
  }
  std::sort(forms.begin(), forms.end());
  forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
  const auto not_two = [&](const std::string& f) { return reference_distance(word, f) != 2; };
  forms.erase(std::remove_if(forms.begin(), forms.end(), not_two), forms.end());
  std::shuffle(forms.begin(), forms.end(), std::mt19937(seed));
  return forms;
}

// The form as an entry that is not its own lookup form and holds no form
// whole: an apostrophe in its middle (`shift` moves it).
std::string apostrophed(const std::string& form, std::size_t shift = 0) {
  return std::string(form).insert(form.size() / 2 + shift, 1, '\'');
}
// An entry that holds the form inside a longer run, too far from the word
// to be a correction itself.
std::string witness(const std::string& form) { return "zz" + form + "zz"; }

struct held_case {
  std::string name;
  std::string word;
  std::size_t wanted;
  std::string list;
  std::vector<std::string> expected;  // in any order: the reference gives the order
};

void PrintTo(const held_case& c, std::ostream* os) { *os << c.name; }

std::string held_lines(const std::vector<std::string>& forms, std::size_t shift = 0) {
  std::string text;
  for (const std::string& f : forms) text += apostrophed(f, shift) + "\n";
  return text;
}
std::string witness_lines(const std::vector<std::string>& forms) {
  std::string text;
  for (const std::string& f : forms) text += witness(f) + "\n";
  return text;
}
std::vector<std::string> part(const std::vector<std::string>& forms, std::size_t from,
                              std::size_t to) {
  return {forms.begin() + static_cast<std::ptrdiff_t>(from),
          forms.begin() + static_cast<std::ptrdiff_t>(to)};
}

// `lines` with `added` as a line of its own after the first line that is
// `line` (not the first first line).
std::string with_line_after(std::string lines, const std::string& line, const std::string& added) {
  lines.insert(lines.find("\n" + line + "\n") + line.size() + 2, added + "\n");
  return lines;
}

const std::vector<held_case>& held_cases() {
  static const std::vector<held_case> cases = [] {
    const std::string bytes = "123456789bcdfhjmnpvwx\x80\x9F\xC3\xE9";
    std::vector<held_case> out;
    // Held at the end, more than are looked up one by one: the entries in
    // the order of their rank, so that the first kEndLookups, all absent,
    // take the single lookups, and the rest are looked up in one pass.
    for (const std::string word : {"k0000q", "gardening"}) {
      const std::string kind = word.size() < 8 ? "short" : "long";
      std::vector<std::string> forms = near_forms(word, bytes, 3);
      forms.resize(3 * kEndLookups);
      std::stable_sort(forms.begin(), forms.end(), [&](const std::string& a, const std::string& b) {
        return correction_cost(word, a) < correction_cost(word, b);
      });
      const std::string held = held_lines(forms);
      const std::vector<std::string> last_ten = part(forms, forms.size() - 10, forms.size());
      out.push_back({kind + "_forms_found_after_the_single_lookups", word, 20,
                     held + witness_lines(last_ten), last_ten});
      out.push_back({kind + "_forms_found_before_their_entries", word, 20,
                     witness_lines(last_ten) + held, last_ten});
      // The text ends in the last byte of a witness: inside the last 64
      // bytes, and at the end of a full 64.
      for (const std::size_t ends_at : {std::size_t{32}, std::size_t{0}}) {
        std::string text = held + witness(forms[kEndLookups + 3]) + "\n";
        const std::string last = witness(forms.back());
        text += std::string(1 + (128 + ends_at - (text.size() + 1 + last.size()) % 64) % 64, ' ');
        text += last;
        out.push_back({kind + (ends_at != 0 ? "_form_found_at_the_very_end"
                                            : "_form_found_at_the_end_of_a_full_block"),
                       word, 5, text, {forms[kEndLookups + 3], forms.back()}});
      }
      // Every form from the first pass on found, one of them twice first and
      // the best of them last: each counts once, and the pass ends only when
      // every one is found.
      const std::vector<std::string> found = part(forms, kEndLookups, forms.size());
      std::string twice = held + witness_lines({found[1], found[1]});
      twice += witness_lines(part(found, 1, found.size())) + witness(found[0]) + "\n";
      out.push_back({kind + "_forms_found_twice", word, 20, twice, part(found, 0, 20)});
      // Every entry twice, and two forms written as they stand after their
      // held entries: found there, at the first entry's place.
      std::string again = held;
      for (const std::string& f : {forms[kEndLookups + 5], forms.back()})
        again = with_line_after(again, apostrophed(f), f);
      again += held_lines(forms, 1);
      out.push_back({kind + "_entries_twice", word, 5, again,
                     {forms[kEndLookups + 5], forms.back()}});
    }
    // More held than kHeldForms, so that they are looked up together while
    // the sieve runs, and again at the end.
    const std::string word = "k0000q";
    const std::vector<std::string> forms = near_forms(word, bytes, 7);
    const std::size_t count = kHeldForms + kHeldForms / 4;
    const std::vector<std::string> many = part(forms, 0, count);
    const std::string held = held_lines(many);
    // Found in none: the corrections are the words after them that stand
    // as their own forms.
    const std::vector<std::string> plain = part(forms, count, count + 3);
    out.push_back({"many_forms_none_found", word, 5, held + lines_of(plain), plain});
    // Found before all of them and after all of them: the first held, the
    // last of the first pass, the first after it, the last of all.
    const std::vector<std::string> some = {many[0], many[kHeldForms / 3], many[kHeldForms - 1],
                                           many[kHeldForms], many[count - 1]};
    out.push_back({"many_forms_some_found", word, 20,
                   witness_lines(part(some, 0, 2)) + held + witness_lines(part(some, 2, 5)),
                   some});
    // Two forms inside witnesses first and written as they stand after all
    // the entries: the pass while the sieve runs meets the witnesses first
    // and must go on to find them whole.
    out.push_back({"many_forms_inside_first_whole_after", word, 5,
                   witness_lines({many[1], many[2]}) + held + lines_of({many[1], many[2]}),
                   {many[1], many[2]}});
    // Entries again after the first pass has found their forms absent, two
    // found only by witnesses after those, and two written as they stand.
    std::string again = held;
    for (const std::string& f : {many[5], many[count - 2]})
      again = with_line_after(again, apostrophed(f), f);
    again += held_lines(part(many, 0, kHeldForms / 4), 1) + witness_lines({some[1], some[3]});
    out.push_back(
        {"many_entries_twice", word, 10, again, {many[5], many[count - 2], some[1], some[3]}});
    return out;
  }();
  return cases;
}

// How many entries of `text` within two edits of `word` are not their own
// lookup forms: the most that can be held.
std::size_t held_at_most(const std::string& text, const std::string& word) {
  std::size_t held = 0;
  for (const reference_token& run : reference_tokens(text)) {
    const std::string form = reference_normalise(run.bytes);
    held += form != run.bytes && !form.empty() && reference_distance(word, form) <= 2;
  }
  return held;
}

class held_forms : public testing::TestWithParam<held_case> {};

// On every set, as the plain way has them, and within the scans that the
// man page promises.
TEST_P(held_forms, as_the_plain_way_within_the_scans) {
  const held_case& c = GetParam();
  const std::vector<offered> expected = reference_corrections(c.list, c.word, c.wanted);
  std::vector<std::string> words = words_of(expected), named = c.expected;
  std::sort(words.begin(), words.end());
  std::sort(named.begin(), named.end());
  ASSERT_EQ(words, named) << "the case itself";
  const std::size_t most_scans = 1 + kEndLookups + 1 + held_at_most(c.list, c.word) / kHeldForms;
  const kernel_set& before = chosen_kernels();
  for (const kernel_set* set : every_kernel_set()) {
    if (!runs_here(*set)) continue;
    choose_kernels(*set);
    const correction_list found = suggest_corrections(make_word_list(c.list), c.word, c.wanted);
    EXPECT_EQ(offered_by(found), expected) << set->name;
    EXPECT_LE(found.scans, most_scans) << set->name;
    // And with other words beside it in a batch, the case's own twice.
    const std::vector<std::string> words = {"gardening", c.word, "k0000q", "", c.word, "k00q"};
    expect_batch_as_alone(c.list, words, words.size(), c.wanted, std::string(set->name));
  }
  choose_kernels(before);
}

INSTANTIATE_TEST_SUITE_P(cases, held_forms, testing::ValuesIn(held_cases()), case_name());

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

// The order the manual gives: a letter left out, a doubled letter, a swap,
// a vowel for a vowel or a key beside the right one before any other edit,
// and an edit at the first letter after the same edit further in. Each list
// has two words whose edit distance from the typed word is the same, so
// that only the weights put the expected one first, whatever its place.
struct slip_order_case {
  const char* name;
  std::string typed;
  std::string listed[2];  // in the list's order
  std::string first;      // the correction offered first
};

void PrintTo(const slip_order_case& c, std::ostream* os) { *os << c.name; }

const slip_order_case kSlipOrders[] = {
    {"swap_at_the_first_letter_after_a_swap_further_in", "hte", {"the", "het"}, "het"},
    {"swap_at_the_first_letter_before_a_substitution", "hte", {"hue", "the"}, "the"},
    {"letter_left_out_at_the_first_letter_after_one_further_in", "ain", {"rain", "akin"}, "akin"},
    {"vowel_at_the_first_letter_after_a_vowel_further_in", "oat", {"eat", "out"}, "out"},
    {"neighbour_at_the_first_letter_after_one_further_in", "wat", {"eat", "war"}, "war"},
    {"substitution_at_the_first_letter_after_one_further_in", "bxn", {"zxn", "bxz"}, "bxz"},
    {"letter_left_out_before_a_substitution", "hose", {"hole", "house"}, "house"},
    {"doubled_letter_before_a_key_brushed", "heelp", {"heel", "help"}, "help"},
    {"swap_before_a_substitution", "form", {"fork", "from"}, "from"},
    {"vowel_before_a_substitution", "bad", {"bmd", "bed"}, "bed"},
    {"neighbour_before_a_substitution", "cst", {"cut", "cat"}, "cat"},
    {"sound_alike_before_a_substitution", "kat", {"bat", "cat"}, "cat"},
    {"sound_alike_before_a_neighbour", "tog", {"fog", "dog"}, "dog"},
};

class slip_order : public testing::TestWithParam<slip_order_case> {};

TEST_P(slip_order, weighted_not_by_place) {
  const slip_order_case& c = GetParam();
  const std::vector<offered> found = offered_by(
      suggest_corrections(make_word_list(c.listed[0] + "\n" + c.listed[1] + "\n"), c.typed, 5));
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].word, c.first);
  EXPECT_EQ(found[0].edits, found.back().edits) << "the two words must be as far from it";
}

INSTANTIATE_TEST_SUITE_P(orders, slip_order, testing::ValuesIn(kSlipOrders), case_name());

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

// ---------------------------------------------------------------------------
// The memory itself: a word's own corrections, for the number wanted it
// was remembered with, and the last kRememberedWords words only.

correction_list marked(std::size_t mark) {
  correction_list found;
  found.scans = mark;
  return found;
}

TEST(correction_memory, finds_the_word_as_remembered) {
  correction_memory memory;
  EXPECT_EQ(memory.find("garden", 5), nullptr) << "empty";
  memory.remember("garden", 5, marked(1));
  memory.remember("gardens", 5, marked(2));
  memory.remember("garden", 3, marked(3));
  struct probe {
    const char* name;
    std::string word;
    std::size_t wanted;
    std::size_t mark;  // 0: not found
  };
  const probe probes[] = {{"the_word", "garden", 5, 1},         {"another_wanted", "garden", 3, 3},
                          {"neither_wanted", "garden", 4, 0},   {"longer", "gardens", 5, 2},
                          {"shorter", "garde", 5, 0},           {"one_byte_apart", "gardem", 5, 0},
                          {"capital", "Garden", 5, 0},          {"empty", "", 5, 0}};
  for (const probe& p : probes) {
    const correction_list* found = memory.find(p.word, p.wanted);
    ASSERT_EQ(found != nullptr, p.mark != 0) << p.name;
    if (found != nullptr) {
      EXPECT_EQ(found->scans, p.mark) << p.name;
    }
  }
}

TEST(correction_memory, gives_up_the_oldest_word) {
  correction_memory memory;
  auto word = [](std::size_t k) { return "w" + std::to_string(k); };
  for (std::size_t k = 0; k < kRememberedWords; ++k) memory.remember(word(k), 5, marked(k + 1));
  for (std::size_t k = 0; k < kRememberedWords; ++k) {
    const correction_list* found = memory.find(word(k), 5);
    ASSERT_NE(found, nullptr) << word(k) << " of the first " << kRememberedWords;
    EXPECT_EQ(found->scans, k + 1);
  }
  // A word too long to be corrected takes no place.
  const std::string too_long(kLongestCorrected + 1, 'a');
  memory.remember(too_long, 5, marked(999));
  EXPECT_EQ(memory.find(too_long, 5), nullptr);
  EXPECT_NE(memory.find(word(0), 5), nullptr) << "given up for a word not remembered";
  // Each new word takes the oldest one's place, in turn.
  for (std::size_t k = kRememberedWords; k < 2 * kRememberedWords + 5; ++k) {
    memory.remember(word(k), 5, marked(k + 1));
    for (std::size_t old = 0; old <= k; ++old) {
      const correction_list* found = memory.find(word(old), 5);
      const bool held = old + kRememberedWords > k;
      ASSERT_EQ(found != nullptr, held) << word(old) << " after " << word(k);
      if (held) {
        EXPECT_EQ(found->scans, old + 1) << word(old) << " after " << word(k);
      }
    }
  }
}
