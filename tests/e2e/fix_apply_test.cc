// spellcheck-fix without a terminal: --apply from spellcheck-list's own
// lines, lines that no longer match, the write-back's promises (nothing
// written where nothing changed, permission bits, a link written through,
// -b, hard links refused), its messages and statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/fix_letter.h"
#include "tests/e2e/harness.h"
#include "tests/reference.h"
#include "tests/temp_dir.h"

namespace {

// The example's word list and letter, as example/ has them.
const std::string kExampleWords =
    "a\nam\nand\nare\nbooks\nbrother\nchildren\ndear\ngive\nhalf\nhave\nhim\nhis\nhope\n";

// Aliases for the shared example. kLetter holds three misspellings, kWords becomes Dictionary.txt,
// and kCorrected is what the letter must read, byte for byte, once all three are replaced.
const std::string& kLetter = kFixLetter;
const std::string& kCorrected = kFixCorrected;
const std::string& kWords = kFixWords;

// What the program writes, as the platform's text mode writes it.
std::string written(const std::string& text) { return windows ? on_terminal(text) : text; }

// Runs spellcheck-fix in `dir`, so the relative names in its arguments and in FIXES are looked up
// there. `standard_input` matters to the --apply=- runs, which read their corrections from it.
run_result run_fix(const std::string& dir, const std::vector<std::string>& arguments,
                   const std::string& standard_input = "") {
  return run_program(dir, {.name = "fix", .arguments = arguments}, fix_program_path,
                     standard_input);
}

run_result run_list(const std::string& dir, const std::vector<std::string>& arguments) {
  return run_program(dir, {.name = "list", .arguments = arguments}, list_program_path);
}

// Folds both ways a run can end into one number, so that a single EXPECT_EQ covers them. A normal
// exit gives its own status, at most 255. Any other end gives 1000 or more, which can match no
// expected status: a run killed by signal 9 with no core dump has wait status 9 and gives 1009.
int exit_status(const run_result& r) {
  return WIFEXITED(r.wait_status) ? WEXITSTATUS(r.wait_status) : 1000 + r.wait_status;
}

// What tells a file left alone from one written again with the same bytes. A replacement renamed
// into place has another inode, a write in place moves the modification time, and a change of
// permissions shows in the mode.
struct file_state {
  ino_t inode = 0;
  struct timespec modified {};
  mode_t mode = 0;
};
// Uses lstat, not stat, so a symbolic link is described itself and not the file it points to.
file_state state_of(const std::string& path) {
  struct stat status {};
  lstat(path.c_str(), &status);
  return {status.st_ino, status.st_mtim, status.st_mode};
}
// Nanoseconds are compared too, as a rewrite within the same second would otherwise look like no
// write at all.
bool same_state(const file_state& a, const file_state& b) {
  return a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
         a.modified.tv_nsec == b.modified.tv_nsec && a.mode == b.mode;
}

// The names in `dir`, other than the harness's own files (.stdin...).
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != ".stdin" && name != ".stdout" && name != ".stderr") names.push_back(name);
  }
  // Directory iteration has no defined order, so the names are sorted before tests compare them
  // with a literal list. Callers must give their expected names in the same byte order, capitals
  // first, as in Dictionary.txt, fixes, letter.txt.
  std::sort(names.begin(), names.end());
  return names;
}

// Gives every test a fresh directory with the word list and the misspelt letter. A test then puts
// its corrections into "fixes", by list_fixes or by hand, or feeds them to standard input. The
// parameterized fixtures below derive from this one and so start from the same two files.
class fix_apply : public temp_dir_test {
 protected:
  void SetUp() override {
    // Both programs are needed, since list_fixes runs spellcheck-list to make the corrections.
    // GTEST_SKIP returns from SetUp here, before the directory is set up, and googletest then
    // leaves the test body out.
    if (fix_program_path.empty() || list_program_path.empty())
      GTEST_SKIP() << "no spellcheck-fix under test";
    temp_dir_test::SetUp();
    write_file(dir_.path + "/Dictionary.txt", kWords);
    write_file(dir_.path + "/letter.txt", kLetter);
  }
  std::string path(const std::string& name) const { return dir_.path + "/" + name; }
  // spellcheck-list --column -H -S1's lines for `file`, into "fixes".
  void list_fixes(const std::string& file) {
    // Each line comes out as FILE:LINE:COLUMN:word: suggestion, the form that --apply reads. -H
    // puts the file's name in front though only one file is listed, and -S1 keeps one suggestion
    // to a line. Status 1 is the expected one, as the listing has found missing words.
    const run_result listed = run_list(dir_.path, {"--column", "-H", "-S1", file});
    ASSERT_EQ(exit_status(listed), 1) << listed.err;
    write_file(path("fixes"), listed.out);
  }
};

// The issue's own case: spellcheck-list's lines, applied, give October,
// apples and umbrella, and every other byte as it was.
TEST_F(fix_apply, from_spellcheck_lists_own_lines) {
  list_fixes("letter.txt");
  EXPECT_EQ(read_all(path("fixes")), written("letter.txt:3:24:Octobr,: october\n"
                                             "letter.txt:3:41:aples: apples\n"
                                             "letter.txt:4:27:umbrela.: umbrella\n"));
  const run_result r = run_fix(dir_.path, {"--apply=fixes"});
  EXPECT_EQ(exit_status(r), 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_all(path("letter.txt")), kCorrected);
  // The exact list of names shows that no temporary file stays behind and that without -b no
  // backup is made.
  EXPECT_EQ(names_in(dir_.path),
            (std::vector<std::string>{"Dictionary.txt", "fixes", "letter.txt"}));
  // And then nothing is missing.
  EXPECT_EQ(exit_status(run_list(dir_.path, {"letter.txt"})), 0);
}

TEST_F(fix_apply, from_standard_input_edited) {
  // Only two of the three misspellings are given, so Octobr must stay as it is. The replacements
  // are not the listing's suggestions: pears is another word altogether, and Brolly keeps its own
  // capital although it replaces a word in lower case.
  const run_result r =
      run_fix(dir_.path, {"--apply=-"},
              "letter.txt:3:41:aples: pears\nletter.txt:4:27:umbrela.: Brolly\n");
  EXPECT_EQ(exit_status(r), 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_all(path("letter.txt")),
            "Dear Margaret,\n\nI hope to visit you in Octobr, when the pears are ready.\n"
            "Tell him I still have his Brolly.\n");
}

// A line whose word no longer stands at its place leaves the whole file as
// it was, named with the first line that does not match; the other files
// are done.
TEST_F(fix_apply, stale_lines_refused) {
  list_fixes("letter.txt");
  write_file(path("other.txt"), "aples\n");
  // The second space after "Octobr," moves aples from column 41 to 42. The correction at 3:24
  // still matches, yet it must not be applied either, because a file is corrected whole or not at
  // all.
  const std::string edited = "Dear Margaret,\n\nI hope to visit you in Octobr,  when the aples "
                             "are ready.\nTell him I still have his umbrela.\n";
  write_file(path("letter.txt"), edited);
  // other.txt comes after the refused file in the list, so its correction shows that the run goes
  // on past a refusal. The status is still 1.
  write_file(path("fixes"), read_all(path("fixes")) + "other.txt:1:1:aples: apples\n");
  const file_state before = state_of(path("letter.txt"));
  const run_result r = run_fix(dir_.path, {"--apply=fixes"});
  EXPECT_EQ(exit_status(r), 1);
  EXPECT_EQ(r.err, written("spellcheck-fix: letter.txt: no longer holds aples at 3:41; left "
                           "as it is\n"));
  EXPECT_EQ(read_all(path("letter.txt")), edited);
  EXPECT_TRUE(same_state(before, state_of(path("letter.txt"))));
  EXPECT_EQ(read_all(path("other.txt")), "apples\n");
}

// One set of corrections that the letter does not bear out, with the whole message expected for
// it. Each message names the first line that fails.
struct stale_case {
  const char* name;
  std::string fixes;
  std::string message;
};
void PrintTo(const stale_case& c, std::ostream* os) { *os << c.name; }

// Four ways for a line not to match: a different word at the place, a place inside a word (column
// 25 is the c of Octobr), a word that stands there but is not missing from the word list, and a
// line number beyond the letter's four lines. In the last case the first correction is good, and
// it is withheld along with the bad one.
const stale_case kStaleCases[] = {
    {"another_word_there", "letter.txt:3:24:Octobre,: october\n",
     "spellcheck-fix: letter.txt: no longer holds Octobre, at 3:24; left as it is\n"},
    {"not_where_a_word_starts", "letter.txt:3:25:ctobr,: october\n",
     "spellcheck-fix: letter.txt: no longer holds ctobr, at 3:25; left as it is\n"},
    {"a_word_the_list_holds", "letter.txt:3:3:hope: hop\n",
     "spellcheck-fix: letter.txt: no longer holds hope at 3:3; left as it is\n"},
    {"past_the_end", "letter.txt:3:41:aples: apples\nletter.txt:9:1:x: y\n",
     "spellcheck-fix: letter.txt: no longer holds x at 9:1; left as it is\n"},
};

class fix_stale : public fix_apply, public testing::WithParamInterface<stale_case> {};

TEST_P(fix_stale, file_left_as_it_was) {
  const stale_case& c = GetParam();
  write_file(path("fixes"), c.fixes);
  // Taken before the run and compared after it, since equal text alone would not show whether the
  // file had been written again with the same bytes.
  const file_state before = state_of(path("letter.txt"));
  const run_result r = run_fix(dir_.path, {"--apply=fixes"});
  EXPECT_EQ(exit_status(r), 1);
  EXPECT_EQ(r.err, written(c.message));
  EXPECT_EQ(read_all(path("letter.txt")), kLetter);
  EXPECT_TRUE(same_state(before, state_of(path("letter.txt"))));
  EXPECT_EQ(names_in(dir_.path),
            (std::vector<std::string>{"Dictionary.txt", "fixes", "letter.txt"}));
}

// The generator names each test after its case instead of its index, as in
// cases/fix_stale.file_left_as_it_was/past_the_end. Googletest takes only letters, digits and
// underscores here, and no name twice, so a new case's name must keep to that.
INSTANTIATE_TEST_SUITE_P(cases, fix_stale, testing::ValuesIn(kStaleCases),
                         [](const testing::TestParamInfo<stale_case>& info) {
                           return std::string(info.param.name);
                         });

// Nothing changed, nothing written: the same inode and the same time.
TEST_F(fix_apply, untouched_file_keeps_its_inode_and_time) {
  // A replacement equal to the word, an empty replacement and an empty FIXES. Each is a success
  // with nothing to do: the empty replacement leaves the word in place and does not delete it.
  for (const char* fixes : {"letter.txt:3:41:aples: aples\n", "letter.txt:3:41:aples: \n", ""}) {
    SCOPED_TRACE(fixes);
    write_file(path("fixes"), fixes);
    const file_state before = state_of(path("letter.txt"));
    const run_result r = run_fix(dir_.path, {"--apply=fixes"});
    EXPECT_EQ(exit_status(r), 0) << r.err;
    EXPECT_TRUE(same_state(before, state_of(path("letter.txt"))));
    EXPECT_EQ(read_all(path("letter.txt")), kLetter);
  }
}

TEST_F(fix_apply, backup_keeps_the_original) {
  list_fixes("letter.txt");
  // A backup is already there, so the test also shows that -b replaces an older one with the text
  // as it was before this run.
  write_file(path("letter.txt.bak"), "an older backup\n");
  const run_result r = run_fix(dir_.path, {"-b", "--apply=fixes"});
  EXPECT_EQ(exit_status(r), 0) << r.err;
  EXPECT_EQ(read_all(path("letter.txt")), kCorrected);
  EXPECT_EQ(read_all(path("letter.txt.bak")), kLetter);
}

TEST_F(fix_apply, permission_bits_kept) {
  if (windows) GTEST_SKIP() << "POSIX permission bits";
  list_fixes("letter.txt");
  // 0640 is neither the 0644 that a new file commonly gets nor the 0600 of a typical temporary
  // file, so bits that were not carried over would show.
  chmod(path("letter.txt").c_str(), 0640);
  const run_result r = run_fix(dir_.path, {"--apply=fixes"});
  EXPECT_EQ(exit_status(r), 0) << r.err;
  EXPECT_EQ(read_all(path("letter.txt")), kCorrected);
  // The mask drops the file-type bits of st_mode and keeps the permissions with the set-user-ID,
  // set-group-ID and sticky bits.
  EXPECT_EQ(state_of(path("letter.txt")).mode & 07777, 0640u);
}

// A symbolic link stays a link; its target gets the new text.
TEST_F(fix_apply, symbolic_link_written_through) {
  if (windows) GTEST_SKIP() << "POSIX symbolic links";
  std::filesystem::create_directory(path("sub"));
  std::filesystem::rename(path("letter.txt"), path("sub/real.txt"));
  // A relative target is resolved from the directory that holds the link, so "sub/real.txt" leads
  // to the moved letter. The listing and the corrections go on naming letter.txt, the link.
  std::filesystem::create_symlink("sub/real.txt", path("letter.txt"));
  list_fixes("letter.txt");
  const run_result r = run_fix(dir_.path, {"--apply=fixes"});
  EXPECT_EQ(exit_status(r), 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_symlink(path("letter.txt")));
  EXPECT_EQ(read_all(path("sub/real.txt")), kCorrected);
  // Looks beside the target, where a file left over from the write-back would lie if it was made
  // next to the real file.
  EXPECT_EQ(names_in(path("sub")), (std::vector<std::string>{"real.txt"}));
}

// A file with a second name is refused: a rename would part the names.
TEST_F(fix_apply, hard_links_refused) {
  if (windows) GTEST_SKIP() << "POSIX hard links";
  list_fixes("letter.txt");
  // The second name is made after the listing, so the corrections themselves match the letter, and
  // the link count is the only ground for the refusal.
  ASSERT_EQ(link(path("letter.txt").c_str(), path("second.txt").c_str()), 0);
  const file_state before = state_of(path("letter.txt"));
  const run_result r = run_fix(dir_.path, {"--apply=fixes"});
  EXPECT_EQ(exit_status(r), 1);
  EXPECT_EQ(r.err, "spellcheck-fix: letter.txt: has more than one hard link; left as it is "
                   "(see spellcheck-fix(1))\n");
  EXPECT_EQ(read_all(path("letter.txt")), kLetter);
  EXPECT_TRUE(same_state(before, state_of(path("letter.txt"))));
}

// One command line that must leave the letter alone, with its exact standard error.
// `standard_input` holds the corrections for the cases that use --apply=-, and is empty for the
// others.
struct usage_case {
  const char* name;
  std::vector<std::string> arguments;
  std::string standard_input;
  int status;
  std::string err;
};
void PrintTo(const usage_case& c, std::ostream* os) { *os << c.name; }

// Status 2 is for a run that cannot proceed as asked, and 1 for a single file that could not be
// corrected, as in missing_file. In apply_with_a_file no file named "fixes" exists, so the
// expected message also shows that the arguments are judged before FIXES is opened. In
// not_a_correction the first line is good, but the bad one follows it directly, so the letter is
// not written.
const usage_case kUsageCases[] = {
    {"no_terminal_no_apply", {"letter.txt"}, "", 2,
     "spellcheck-fix: standard input and output are not a terminal; nothing was changed "
     "(--apply=FIXES applies a list of corrections)\n"},
    {"no_file", {}, "", 2,
     "spellcheck-fix: no FILE to correct\nTry 'spellcheck-fix --help' for more information.\n"},
    {"bad_option", {"-z", "letter.txt"}, "", 2,
     "spellcheck-fix: invalid option -- 'z'\nTry 'spellcheck-fix --help' for more "
     "information.\n"},
    {"bad_long_option", {"--applied=x"}, "", 2,
     "spellcheck-fix: unrecognized option '--applied'\nTry 'spellcheck-fix --help' for more "
     "information.\n"},
    {"apply_with_a_file", {"--apply=fixes", "letter.txt"}, "", 2,
     "spellcheck-fix: --apply takes its files from FIXES: no FILE with it\nTry "
     "'spellcheck-fix --help' for more information.\n"},
    {"not_a_correction", {"--apply=-"}, "letter.txt:3:41:aples: apples\nletter.txt aples\n", 2,
     "spellcheck-fix: (standard input):2: not a correction (FILE:LINE:COLUMN:word: "
     "replacement)\n"},
    {"no_word_list", {"-d", "nowhere.txt", "--apply=-"}, "letter.txt:3:41:aples: apples\n", 2,
     "spellcheck-fix: nowhere.txt: No such file or directory\n"},
    {"missing_file", {"--apply=-"}, "nowhere.txt:1:1:aples: apples\n", 1,
     "spellcheck-fix: nowhere.txt: No such file or directory\n"},
};

class fix_usage : public fix_apply, public testing::WithParamInterface<usage_case> {};

TEST_P(fix_usage, says_why_and_touches_nothing) {
  const usage_case& c = GetParam();
  const file_state before = state_of(path("letter.txt"));
  const run_result r = run_fix(dir_.path, c.arguments, c.standard_input);
  EXPECT_EQ(exit_status(r), c.status);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, written(c.err));
  EXPECT_TRUE(same_state(before, state_of(path("letter.txt"))));
  EXPECT_EQ(read_all(path("letter.txt")), kLetter);
}

INSTANTIATE_TEST_SUITE_P(cases, fix_usage, testing::ValuesIn(kUsageCases),
                         [](const testing::TestParamInfo<usage_case>& info) {
                           return std::string(info.param.name);
                         });

// FIXES keeps each FILE's lines together and by line and column, as
// spellcheck-list writes them; a named FIXES that does not is refused
// before any file is touched, whichever line breaks the order.
struct order_case {
  // `fixes` is the whole content of the named FIXES file, and `err` the message with the number of
  // the line that breaks the order.
  const char* name;
  std::string fixes;
  std::string err;
};
void PrintTo(const order_case& c, std::ostream* os) { *os << c.name; }

// In three cases a file's own lines are in order and the break comes only later: other.txt in
// column_out_of_order, and the letter in file_split and bad_line_last. A program that corrected
// files while still reading would have changed them by then. line_too_long has the right form and
// a word that matches; its replacement of 70,000 bytes is what gets it refused.
const order_case kOrderCases[] = {
    {"column_out_of_order",
     "other.txt:1:1:aples: apples\nletter.txt:3:41:aples: apples\nletter.txt:3:24:Octobr,: "
     "october\n",
     "spellcheck-fix: fixes:3: before the line above it (each FILE's lines go by line and "
     "column)\n"},
    {"line_out_of_order",
     "letter.txt:4:27:umbrela.: umbrella\nletter.txt:3:41:aples: apples\n",
     "spellcheck-fix: fixes:2: before the line above it (each FILE's lines go by line and "
     "column)\n"},
    {"file_split",
     "letter.txt:3:24:Octobr,: october\nother.txt:1:1:aples: apples\n"
     "letter.txt:4:27:umbrela.: umbrella\n",
     "spellcheck-fix: fixes:3: letter.txt again after another FILE (each FILE's lines go "
     "together)\n"},
    {"bad_line_last",
     "letter.txt:3:24:Octobr,: october\nother.txt:1:1:aples: apples\nother.txt aples\n",
     "spellcheck-fix: fixes:3: not a correction (FILE:LINE:COLUMN:word: replacement)\n"},
    {"line_too_long", "letter.txt:3:24:Octobr,: " + std::string(70000, 'o') + "\n",
     "spellcheck-fix: fixes:1: not a correction (FILE:LINE:COLUMN:word: replacement)\n"},
};

class fix_order : public fix_apply, public testing::WithParamInterface<order_case> {};

TEST_P(fix_order, refused_before_any_file_is_touched) {
  const order_case& c = GetParam();
  write_file(path("other.txt"), "aples\n");
  write_file(path("fixes"), c.fixes);
  // Both files are recorded, as the corrections for either may come before the faulty line.
  const file_state letter = state_of(path("letter.txt"));
  const file_state other = state_of(path("other.txt"));
  const run_result r = run_fix(dir_.path, {"--apply=fixes"});
  EXPECT_EQ(exit_status(r), 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, written(c.err));
  EXPECT_EQ(read_all(path("letter.txt")), kLetter);
  EXPECT_EQ(read_all(path("other.txt")), "aples\n");
  EXPECT_TRUE(same_state(letter, state_of(path("letter.txt"))));
  EXPECT_TRUE(same_state(other, state_of(path("other.txt"))));
}

INSTANTIATE_TEST_SUITE_P(cases, fix_order, testing::ValuesIn(kOrderCases),
                         [](const testing::TestParamInfo<order_case>& info) {
                           return std::string(info.param.name);
                         });

// Standard input is read once, as the files go: the files whose lines came
// before the line that breaks off are done, the one whose lines it follows
// is left as it was, and none after it is reached.
TEST_F(fix_apply, standard_input_checked_as_it_goes) {
  write_file(path("first.txt"), "aples\n");
  write_file(path("other.txt"), "aples\n");
  const run_result r = run_fix(dir_.path, {"--apply=-"},
                               "first.txt:1:1:aples: apples\n"
                               "letter.txt:3:24:Octobr,: october\nletter.txt:3:41:aples: apples\n"
                               "other.txt:1:1:aples: apples\nletter.txt:4:27:umbrela.: umbrella\n");
  EXPECT_EQ(exit_status(r), 2);
  EXPECT_EQ(r.err, written("spellcheck-fix: (standard input):5: letter.txt again after another "
                           "FILE (each FILE's lines go together)\n"));
  EXPECT_EQ(read_all(path("first.txt")), "apples\n");
  EXPECT_EQ(read_all(path("letter.txt")),
            "Dear Margaret,\n\nI hope to visit you in October, when the apples are ready.\n"
            "Tell him I still have his umbrela.\n");
  EXPECT_EQ(read_all(path("other.txt")), "aples\n");
  // This run builds on what the first one left: other.txt still holds aples, and the letter still
  // has umbrela at 4:27. The letter's first line ends other.txt's group, which is corrected. Then
  // 4:1 comes after 4:27, so the letter is left as it was.
  const run_result bad = run_fix(dir_.path, {"--apply=-"},
                                 "other.txt:1:1:aples: apples\nletter.txt:4:27:umbrela.: "
                                 "umbrella\nletter.txt:4:1:Tell: tell\n");
  EXPECT_EQ(exit_status(bad), 2);
  EXPECT_EQ(bad.err, written("spellcheck-fix: (standard input):3: before the line above it "
                             "(each FILE's lines go by line and column)\n"));
  EXPECT_EQ(read_all(path("other.txt")), "apples\n");
  EXPECT_EQ(read_all(path("letter.txt")),
            "Dear Margaret,\n\nI hope to visit you in October, when the apples are ready.\n"
            "Tell him I still have his umbrela.\n");
}

// Two million corrections of a document of two million misspellings, under
// an address-space limit that FIXES (73 MB) or a record per stop could not
// fit in: the lines are read as the pass reaches them, and no stop is kept.
TEST_F(fix_apply, two_million_lines_in_64_mib) {
  if (windows || checked)
    GTEST_SKIP() << "native, unchecked runs only (an address-space limit, 85 MB of files)";
  constexpr std::uint64_t kLines = 2000000;
  {
    // The inner block closes both streams at its end. Without that, the last lines could still sit
    // in their buffers when the sizes are read and the program starts.
    std::ofstream document(path("document.txt"), std::ios::binary);
    std::ofstream fixes(path("fixes"), std::ios::binary);
    std::string block, lines;
    for (std::uint64_t n = 1; n <= kLines; ++n) {
      block += "aples\n";
      lines += "document.txt:" + std::to_string(n) + ":1:aples: apples\n";
      // Text is gathered for 10,000 lines at a time, which spares a stream write for each line
      // while the strings stay below 400 kB. The second condition writes out the remainder if
      // kLines is ever not a multiple of 10,000.
      if (n % 10000 == 0 || n == kLines) {
        document << block;
        fixes << lines;
        block.clear();
        lines.clear();
      }
    }
  }
  write_file(path("Dictionary.txt"), "apples\n");
  // Guards what the test rests on: FIXES must be larger than the limit, or a program that held it
  // all in memory might pass. The lines are 31 to 37 bytes long and come to 72,888,896 bytes,
  // against a limit of 67,108,864.
  ASSERT_GT(std::filesystem::file_size(path("fixes")), std::uintmax_t{64} << 20);
  const run_result r = run_program(
      dir_.path,
      {.name = "two_million", .arguments = {"--apply=fixes"}, .address_space_limit = rlim_t{64} << 20},
      fix_program_path);
  EXPECT_EQ(exit_status(r), 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::ifstream result(path("document.txt"), std::ios::binary);
  std::string line;
  std::uint64_t corrected = 0;
  while (std::getline(result, line)) corrected += line == "apples" ? 1 : 0;
  EXPECT_EQ(corrected, kLines);
  // Each corrected line is "apples" and a newline, 7 bytes, so the file must be 14,000,000 bytes
  // long. The count above shows that every word was replaced, and the size that nothing else was
  // added.
  EXPECT_EQ(std::filesystem::file_size(path("document.txt")), kLines * 7);
}

TEST_F(fix_apply, help_and_version) {
  const run_result help = run_fix(dir_.path, {"--help"});
  EXPECT_EQ(exit_status(help), 0);
  // Compares the first line only, its newline included, so the option descriptions can change
  // freely. With no newline at all, npos + 1 wraps to 0 and the comparison is made with an empty
  // string, which fails.
  EXPECT_EQ(help.out.substr(0, help.out.find('\n') + 1),
            written("Usage: spellcheck-fix [OPTION]... FILE...\n"));
  // "--vers" also checks that a long option may be shortened to an unambiguous beginning.
  const run_result version = run_fix(dir_.path, {"--vers"});
  EXPECT_EQ(exit_status(version), 0);
  // The 29 characters end just after the first digit of the version, so later digits are not
  // pinned down.
  EXPECT_EQ(version.out.substr(0, 29), "spellcheck-fix (spellcheck) 1");
}

// A long document of varied words (capitals, punctuation, UTF-8, long
// words shortened by the listing, words across the program's read blocks),
// every listed word given one replacement by a script: each word part
// replaced, shaped as its word, and every other byte as it was.
TEST_F(fix_apply, every_line_of_a_long_listing) {
  const std::string words[] = {"hello", "World,", "wrold", "(Zz)", "\xC3\xA9t\xC3\xA9", "WRLD.",
                               "x:y", "--", "Helo...", std::string(70, 'k'), "q"};
  const std::string spaces[] = {" ", "  ", "\t", "\n", "\r\n", "\n\n", "\v", "\f"};
  // The seed is fixed and the generator's sequence is laid down by the C++ standard, so every run
  // builds the same document. Taking the remainder keeps it so, whereas the standard distributions
  // may differ between libraries.
  std::mt19937 random(31);
  std::string document;
  while (document.size() < (1u << 18) + 30000) {
    document += words[random() % std::size(words)];
    document += spaces[random() % std::size(spaces)];
  }
  const std::string dictionary = "hello\nworld\nq\n";
  write_file(path("Dictionary.txt"), dictionary);
  write_file(path("doc.txt"), document);
  list_fixes("doc.txt");
  // The script: every replacement becomes "fix".
  std::string fixes;
  const std::string listed = read_all(path("fixes"));
  for (std::size_t at = 0; at < listed.size();) {
    std::size_t end = listed.find('\n', at);
    std::string line = listed.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Cuts at the last ": " because the word can hold a colon of its own: in a line for x:y the
    // first colons belong to the place and the word. Everything up to and including that separator
    // is kept, and only the suggestion becomes "fix".
    fixes += line.substr(0, line.rfind(": ") + 2) + "fix\n";
    at = end + 1;
  }
  write_file(path("fixes"), fixes);
  std::string expected;
  std::size_t copied = 0;
  // Works out the expected document independently of both programs, from the reference tokens.
  // `copied` is the offset up to which the document has been taken over. Each missing word adds
  // the untouched bytes before its word part and then the replacement.
  for (const reference_token& token : reference_tokens(document)) {
    if (reference_contains(dictionary, reference_normalise(token.bytes))) continue;
    // The token's bytes are a view into `document`, so the difference of the pointers is the
    // token's offset. The document must not change while the tokens are in use.
    const std::size_t offset = static_cast<std::size_t>(token.bytes.data() - document.data());
    std::size_t first = 0, last = token.bytes.size();
    const std::string dropped = "()/\"'!@#$%^&*-+=,.?`~[]{}";
    while (first < last && dropped.find(token.bytes[first]) != std::string::npos) ++first;
    while (last > first && dropped.find(token.bytes[last - 1]) != std::string::npos) --last;
    const std::string word(token.bytes.substr(first, last - first));
    // WRLD is the only word part in `words` written all in capitals, so comparing with it is
    // enough to choose "FIX". Zz and Helo only begin with a capital and give "Fix".
    const bool capitals = word.size() >= 2 && word == "WRLD";
    const std::string shaped = capitals ? "FIX" : word[0] >= 'A' && word[0] <= 'Z' ? "Fix" : "fix";
    expected += document.substr(copied, offset + first - copied) + shaped;
    // Stops at the end of the word part, not of the token, so trailing punctuation is copied with
    // the next gap. For "(Zz)" at offset 10, `first` is 1 and `last` is 3: the bytes up to 11
    // bring the opening bracket, "Fix" follows, and copying resumes at 13 with the closing one.
    copied = offset + last;
  }
  expected += document.substr(copied);
  const run_result r = run_fix(dir_.path, {"--apply=fixes"});
  EXPECT_EQ(exit_status(r), 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Compared inside EXPECT_TRUE so that a failure does not print two documents of some 290 kB
  // each.
  EXPECT_TRUE(read_all(path("doc.txt")) == expected);
}

}  // namespace
