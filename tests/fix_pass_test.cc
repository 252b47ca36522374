// spellcheck-fix's pass over a document (checking/fix_pass.h), driven by a
// scripted decider: the new text byte for byte and every stop as the
// console would be shown it, for each case read whole and in pieces of many
// sizes, so that tokens run across every boundary.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "checking/fix_pass.h"
#include "tests/temp_dir.h"

namespace {

// A choice as a case writes it: "leave", "ignore", "add", "undo", "quit",
// "abandon", or "=WORD" to replace with WORD.
fix_choice choice_of(const std::string& step) {
  fix_choice choice;
  if (step[0] == '=') {
    choice.action = fix_action::replace;
    choice.replacement = step.substr(1);
  } else if (step == "ignore") {
    choice.action = fix_action::ignore_all;
  } else if (step == "add") {
    choice.action = fix_action::add;
  } else if (step == "undo") {
    choice.action = fix_action::undo;
  } else if (step == "quit") {
    choice.action = fix_action::quit;
  } else if (step == "abandon") {
    choice.action = fix_action::abandon;
  }
  return choice;
}

// Each stop as "LINE:COLUMN:TOKEN" with "<" when it can be undone and "*"
// when something would be lost; and each note.
struct script {
  std::vector<std::string> steps;
  std::size_t next = 0;
  std::vector<std::string> stops;
  std::vector<std::string> windows;  // "BEFORE|WORD|AFTER" of each stop
  std::vector<std::string> notes;
};

fix_choice decide(void* context, const fix_place& place) {
  script& s = *static_cast<script*>(context);
  s.stops.push_back(std::to_string(place.line) + ":" + std::to_string(place.column) + ":" +
                    std::string(place.token) + (place.can_undo ? "<" : "") +
                    (place.unsaved ? "*" : ""));
  s.windows.push_back(std::string(place.before) + "|" + std::string(place.word) + "|" +
                      std::string(place.after));
  // A script that runs out leaves the rest; a runaway loop ends.
  if (s.next >= s.steps.size() || s.stops.size() > 100) return {};
  return choice_of(s.steps[s.next++]);
}

void note(void* context, std::string_view text) {
  static_cast<script*>(context)->notes.emplace_back(text);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct pass_case {
  const char* name;
  std::string dictionary;
  std::string document;
  std::vector<std::string> steps;
  std::string expected;                     // the file after the pass, committed when it replaced
  std::vector<std::string> expected_stops;  // in order
  fix_end end = fix_end::done;
  std::vector<std::string> expected_notes = {};
  bool undoable = true;  // the decider may undo (the console); false: --apply's
};

void PrintTo(const pass_case& c, std::ostream* os) { *os << c.name; }

const pass_case kPassCases[] = {
    {"punctuation_and_case_kept", "in\nthe\noctober\napples\numbrella\n",
     "In Octobr, the APLES (umbrela).\n", {"=october", "=apples", "=umbrella"},
     "In October, the APPLES (umbrella).\n",
     {"1:4:Octobr,", "1:16:APLES<*", "1:22:(umbrela).<*"}},
    {"replacement_as_typed_on_lower_case", "cat\n", "teh cat\n", {"=The"}, "The cat\n",
     {"1:1:teh"}},
    {"inner_punctuation_is_part_of_the_word", "x\n", "\"dont't,\"\n", {"=don't"},
     "\"don't,\"\n", {"1:1:\"dont't,\""}},
    {"leave_then_replace", "x\n", "teh teh\n", {"leave", "=the"}, "teh the\n",
     {"1:1:teh", "1:5:teh<"}},
    {"ignore_all_leaves_every_occurrence", "cat\ndog\n", "teh cat Teh\ndog teh.\n", {"ignore"},
     "teh cat Teh\ndog teh.\n", {"1:1:teh"}},
    {"corrected_word_not_looked_at_again", "x\n", "teh x\nalot\n", {"=tehh", "=a lot"},
     "tehh x\na lot\n", {"1:1:teh", "2:1:alot<*"}},
    {"undo_goes_back_stop_by_stop", "x\n", "aa bb\ncc\n",
     {"=one", "undo", "leave", "=two", "undo", "undo", "=uno", "leave", "=three"},
     "uno bb\nthree\n",
     {"1:1:aa", "1:4:bb<*", "1:1:aa", "1:4:bb<", "2:1:cc<*", "1:4:bb<", "1:1:aa",
      "1:4:bb<*", "2:1:cc<*"}},
    {"undo_of_everything_writes_nothing", "x\n", "aa bb\n", {"=one", "undo", "leave", "leave"},
     "aa bb\n", {"1:1:aa", "1:4:bb<*", "1:1:aa", "1:4:bb<"}},
    {"undo_at_the_first_stop_asks_again", "x\n", "aa\n", {"undo", "=b"}, "b\n",
     {"1:1:aa", "1:1:aa"}},
    {"undo_takes_back_ignore_all", "x\n", "aa aa bb\n", {"ignore", "undo", "leave", "=b"},
     "aa b bb\n", {"1:1:aa", "1:7:bb<", "1:1:aa", "1:4:aa<", "1:7:bb<*"}},
    {"quit_keeps_what_was_done_and_the_rest", "x\n", "aa bb\ncc dd\n", {"=one", "quit"},
     "one bb\ncc dd\n", {"1:1:aa", "1:4:bb<*"}, fix_end::quit},
    {"abandon_writes_nothing", "x\n", "aa bb\n", {"=one", "abandon"}, "aa bb\n",
     {"1:1:aa", "1:4:bb<*"}, fix_end::abandoned},
    {"replacement_that_is_the_word_writes_nothing", "x\n", "Yy\n", {"=yy"}, "Yy\n",
     {"1:1:Yy"}},
    {"no_missing_word", "x\n", "x x\n\n", {}, "x x\n\n", {}},
    {"no_newline_at_the_end", "x\n", "x yy", {"=zz"}, "x zz", {"1:3:yy"}},
    {"whitespace_kept_byte_for_byte", "x\n", "\t x\r\n\vyy\f \r\n", {"=zz"},
     "\t x\r\n\vzz\f \r\n", {"2:2:yy"}},
    {"empty_replacement_refused", "x\n", "yy\n", {"=", "=z"}, "z\n", {"1:1:yy", "1:1:yy"},
     fix_end::done, {"a replacement is one line, not empty"}},
    {"add_without_a_personal_list", "x\n", "yy\n", {"add", "leave"}, "yy\n",
     {"1:1:yy", "1:1:yy"}, fix_end::done, {"no personal list is named"}},
    // A decider that never undoes is never offered it, and keeps being told
    // what would be lost.
    {"no_undo_without_an_undoing_decider", "x\n", "aa bb\ncc\n", {"=one", "undo", "=two", "leave"},
     "one two\ncc\n", {"1:1:aa", "1:4:bb*", "1:4:bb*", "2:1:cc*"}, fix_end::done, {}, false},
};

// Runs the case in `dir`, reading `read_size` bytes at a time; the file is
// committed when the pass replaced a word and did not abandon.
void run(const std::string& dir, const pass_case& c, std::size_t read_size, script& s,
         fix_outcome& outcome, const char* personal = nullptr) {
  const std::string path = dir + "/doc.txt";
  write_file(path, c.document);
  const word_list list = make_word_list(c.dictionary);
  fix_memory memory;
  memory.personal = personal;
  s.steps = c.steps;
  replaced_file file;
  ASSERT_EQ(file.open_original(path.c_str()), 0);
  outcome = fix_document(file, list, memory, {decide, note, &s, c.undoable}, read_size);
  if (outcome.replacements > 0 && (outcome.end == fix_end::done || outcome.end == fix_end::quit))
    ASSERT_EQ(file.commit(false), 0);
  else
    file.discard();
}

using fix_pass_test = in_temp_dir<pass_case>;

TEST_P(fix_pass_test, new_text_and_stops_whatever_the_reads) {
  const pass_case& c = GetParam();
  for (std::size_t read_size : {0, 1, 2, 3, 4, 5, 7, 13}) {
    SCOPED_TRACE("read size " + std::to_string(read_size));
    script s;
    fix_outcome outcome;
    run(dir_.path, c, read_size, s, outcome);
    EXPECT_EQ(read_file(dir_.path + "/doc.txt"), c.expected);
    EXPECT_EQ(s.stops, c.expected_stops);
    EXPECT_EQ(outcome.end, c.end);
    EXPECT_EQ(s.notes, c.expected_notes);
  }
}

INSTANTIATE_TEST_SUITE_P(cases, fix_pass_test, testing::ValuesIn(kPassCases),
                         [](const testing::TestParamInfo<pass_case>& info) {
                           return std::string(info.param.name);
                         });

struct shape_case {
  const char* word;
  const char* replacement;
  const char* shaped;
};

TEST(fix_shape, case_shape_of_the_word) {
  const shape_case cases[] = {
      {"Octobr", "october", "October"}, {"APLES", "apples", "APPLES"},
      {"aples", "Apples", "Apples"},    {"aples", "apples", "apples"},
      {"A", "an", "An"},                {"McDnld", "mcdonald", "Mcdonald"},
      {"AB-CD", "x-y", "X-Y"},          {"DON'T", "don't", "DON'T"},
      {"Xy", "élan", "élan"},           {"3D", "three", "three"},
  };
  for (const shape_case& c : cases)
    EXPECT_EQ(shaped_like(c.word, c.replacement), c.shaped) << c.word << " " << c.replacement;
}

TEST(fix_shape, word_without_the_dropped_ends) {
  EXPECT_EQ(word_of("(Octobr),"), "Octobr");
  EXPECT_EQ(word_of("don't."), "don't");
  EXPECT_EQ(word_of("a:b;"), "a:b;");
  EXPECT_EQ(word_of("--"), "");
}

// What a stop shows of its line: up to kFixContext bytes each side, the
// new text before it (a replacement made on the line included), cut at the
// line's ends.
using fix_pass_one = temp_dir_test;

TEST_F(fix_pass_one, before_and_after_bounded_by_the_line) {
  std::string run_of_words;
  for (int i = 0; i < 150; ++i) run_of_words += "x ";  // 300 bytes
  const pass_case c{"windows", "x\nfirst\n", "first yy " + run_of_words + "zz\nx\n", {"=Y"}, "", {}};
  for (std::size_t read_size : {0, 1, 7}) {
    SCOPED_TRACE("read size " + std::to_string(read_size));
    script s;
    fix_outcome outcome;
    run(dir_.path, c, read_size, s, outcome);
    ASSERT_EQ(s.windows.size(), 2u);
    if (read_size == 0) {
      EXPECT_EQ(s.windows[0], "first |yy| " + run_of_words.substr(0, kFixContext - 1));
    } else if (read_size == 1) {
      // Read a byte at a time, what follows is as far as was read: the
      // space that ended the word.
      EXPECT_EQ(s.windows[0], "first |yy| ");
    }
    const std::string line = "first Y " + run_of_words;
    EXPECT_EQ(s.windows[1], line.substr(line.size() - kFixContext) + "|zz|");
    EXPECT_EQ(read_file(dir_.path + "/doc.txt"), "first Y " + run_of_words + "zz\nx\n");
  }
}

// `a` appends the lookup form to the personal list (a newline first where
// the list lacks its last one) and leaves the word, and what it contains,
// for the rest of the run; `u` takes the line off the list again.
TEST_F(fix_pass_one, add_to_the_personal_list_and_take_it_back) {
  const std::string personal = dir_.path + "/mine.txt";
  write_file(personal, "zebra");
  const pass_case c{"add", "x\n", "Wrodd x wrodd rod\nyy\n", {"add", "undo", "add", "leave"},
                    "Wrodd x wrodd rod\nyy\n", {}};
  script s;
  fix_outcome outcome;
  run(dir_.path, c, 0, s, outcome, personal.c_str());
  // After the add, "wrodd" and "rod" (in "wrodd") are found in the run's list.
  EXPECT_EQ(s.stops, (std::vector<std::string>{"1:1:Wrodd", "2:1:yy<*", "1:1:Wrodd", "2:1:yy<*"}));
  EXPECT_EQ(read_file(personal), "zebra\nwrodd\n");

  // Abandoned, the file's additions are taken back.
  script again;
  const pass_case abandoned{"abandon", "x\n", "Wrodd yy\n", {"add", "abandon"}, "", {}};
  run(dir_.path, abandoned, 0, again, outcome, personal.c_str());
  EXPECT_EQ(outcome.end, fix_end::abandoned);
  EXPECT_EQ(read_file(personal), "zebra\nwrodd\n");

  // So too for a decider that cannot undo; what it added is still unsaved.
  script once;
  pass_case no_undo{"abandon", "x\n", "Wrodd yy\n", {"add", "abandon"}, "", {}};
  no_undo.undoable = false;
  run(dir_.path, no_undo, 0, once, outcome, personal.c_str());
  EXPECT_EQ(outcome.end, fix_end::abandoned);
  EXPECT_EQ(once.stops, (std::vector<std::string>{"1:1:Wrodd", "1:7:yy*"}));
  EXPECT_EQ(read_file(personal), "zebra\nwrodd\n");
}

// A token longer than kFixHeldToken that runs across reads can be left but
// not replaced; its bytes go through unchanged.
TEST_F(fix_pass_one, token_too_long_to_replace) {
  const std::string huge = "Q" + std::string(kFixHeldToken + 10, 'q');
  for (std::size_t read_size : {0, 1000}) {
    SCOPED_TRACE("read size " + std::to_string(read_size));
    const pass_case c{"huge", "x\n", "x " + huge + " yy\n", {"=z", "leave", "=w"}, "", {}};
    script s;
    fix_outcome outcome;
    run(dir_.path, c, read_size, s, outcome);
    EXPECT_EQ(read_file(dir_.path + "/doc.txt"), "x " + huge + " w\n");
    if (read_size == 0) {
      // Whole in one read, it is held where it lies and replaced.
      continue;
    }
    ASSERT_EQ(s.notes.size(), 1u);
    EXPECT_EQ(s.notes[0], "the word is too long to be replaced");
  }
}

}  // namespace
