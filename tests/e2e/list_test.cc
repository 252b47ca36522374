// spellcheck-list as a user runs it: options, files and standard input,
// what it writes to standard output and standard error, and its exit
// status, each case stated exactly.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/list_cases.h"
#include "tests/temp_dir.h"

namespace {

using namespace std::string_literals;

// Missing: "Helo" (line 1), "wrold" (2), "zz" (4, without a final newline).
const fixture kNotes = file("notes.txt", "Helo world\nhello wrold\n\nzz");
const fixture kOtherList = file("other.txt", "helo\nzz\n");
const std::string kBlockOfSpaces = std::string((1 << 18) - 3, ' ');

const list_case kListCases[] = {
    // What is listed.
    {"missing_tokens_as_they_stand", {kDictionary, kLetter}, {"letter.txt"},
     "Ice-cream,\nwrold?\nHelo...\n", "", 1},
    {"no_final_newline", {kDictionary, kNotes}, {"notes.txt"}, "Helo\nwrold\nzz\n", "", 1},
    {"nothing_missing", {kDictionary, file("doc.txt", "Hello, world!\n")}, {"doc.txt"}, "", "", 0},
    {"empty_document", {kDictionary, file("doc.txt", "")}, {"doc.txt"}, "", "", 0},
    {"crlf_lines", {kDictionary, file("doc.txt", "hello\r\nzz\r\n\r\nWorld, yy\r\n")},
     {"-n", "doc.txt"}, "2:zz\n4:yy\n", "", 1},
    {"token_across_read_blocks", {kDictionary, file("doc.txt", kBlockOfSpaces + "wrold hello\nzz")},
     {"-n", "doc.txt"}, "1:wrold\n2:zz\n", "", 1},
    {"token_longer_than_the_list",
     {kDictionary, file("doc.txt", "hello " + std::string(100, 'q') + " zz")}, {"doc.txt"},
     std::string(64, 'q') + "...\nzz\n", "", 1},
    // Options, alone and together, before and after the files.
    {"line_number", {kDictionary, kNotes}, {"-n", "notes.txt"}, "1:Helo\n2:wrold\n4:zz\n", "", 1},
    {"line_number_long", {kDictionary, kNotes}, {"--line-number", "notes.txt"},
     "1:Helo\n2:wrold\n4:zz\n", "", 1},
    {"long_option_shortened", {kDictionary, kNotes}, {"--line", "notes.txt"},
     "1:Helo\n2:wrold\n4:zz\n", "", 1},
    {"option_after_the_file", {kDictionary, kNotes}, {"notes.txt", "-n"},
     "1:Helo\n2:wrold\n4:zz\n", "", 1},
    {"count", {kDictionary, kNotes}, {"-c", "notes.txt"}, "3\n", "", 1},
    {"count_long", {kDictionary, kNotes}, {"--count", "notes.txt"}, "3\n", "", 1},
    {"count_of_nothing", {kDictionary, file("doc.txt", "hello")}, {"-c", "doc.txt"}, "0\n", "", 0},
    {"count_wins_over_line_number", {kDictionary, kNotes}, {"-nc", "notes.txt"}, "3\n", "", 1},
    {"two_files_named", {kDictionary, kNotes, kLetter}, {"notes.txt", "letter.txt"},
     "notes.txt:Helo\nnotes.txt:wrold\nnotes.txt:zz\n"
     "letter.txt:Ice-cream,\nletter.txt:wrold?\nletter.txt:Helo...\n",
     "", 1},
    {"two_files_numbered", {kDictionary, kNotes, kLetter}, {"-n", "notes.txt", "letter.txt"},
     "notes.txt:1:Helo\nnotes.txt:2:wrold\nnotes.txt:4:zz\n"
     "letter.txt:2:Ice-cream,\nletter.txt:2:wrold?\nletter.txt:2:Helo...\n",
     "", 1},
    {"two_files_counted", {kDictionary, kNotes, kLetter}, {"-c", "notes.txt", "letter.txt"},
     "notes.txt:3\nletter.txt:3\n", "", 1},
    {"dictionary_option", {kDictionary, kNotes, kOtherList}, {"-d", "other.txt", "notes.txt"},
     "world\nhello\nwrold\n", "", 1},
    {"dictionary_joined", {kDictionary, kNotes, kOtherList}, {"-dother.txt", "notes.txt"},
     "world\nhello\nwrold\n", "", 1},
    {"dictionary_grouped", {kDictionary, kNotes, kOtherList}, {"-nd", "other.txt", "notes.txt"},
     "1:world\n2:hello\n2:wrold\n", "", 1},
    {"dictionary_long", {kNotes, kOtherList}, {"--dictionary=other.txt", "notes.txt"},
     "world\nhello\nwrold\n", "", 1},
    {"dictionary_long_next_word", {kNotes, kOtherList}, {"--dictionary", "other.txt", "notes.txt"},
     "world\nhello\nwrold\n", "", 1},
    // Standard input.
    {"standard_input_by_default", {kDictionary}, {}, "zz\n", "", 1, "zz hello\n"},
    {"standard_input_as_dash", {kDictionary}, {"-n", "-"}, "2:zz\n", "", 1, "hello\nzz\n"},
    {"standard_input_named", {kDictionary, kNotes}, {"-c", "-", "notes.txt"},
     "(standard input):1\nnotes.txt:3\n", "", 1, "zz\n"},
    {"double_dash_ends_options", {kDictionary, file("-n", "zz")}, {"--", "-n"}, "zz\n", "", 1},
    // Help and version go to standard output and need no word list.
    {"help", {}, {"--help"}, "Usage: spellcheck-list [OPTION]... [FILE]...\n", "", 0, "",
     nullptr, true},
    {"version", {}, {"--version"}, "spellcheck-list (spellcheck) ", "", 0, "", nullptr, true},
    {"help_after_files", {}, {"notes.txt", "--he"}, "Usage: ", "", 0, "", nullptr, true},
    // Bad options: a line on standard error and GNU's second one, nothing done.
    {"unknown_short_option", {kDictionary, kNotes}, {"-x", "notes.txt"}, "",
     kError + "invalid option -- 'x'\n" + kTryHelp, 2},
    {"unknown_in_a_group", {kDictionary, kNotes}, {"-nz", "notes.txt"}, "",
     kError + "invalid option -- 'z'\n" + kTryHelp, 2},
    {"unknown_long_option", {kDictionary, kNotes}, {"--lines", "notes.txt"}, "",
     kError + "unrecognized option '--lines'\n" + kTryHelp, 2},
    {"long_option_without_a_name", {kDictionary, kNotes}, {"--=notes.txt"}, "",
     kError + "unrecognized option '--=notes.txt'\n" + kTryHelp, 2},
    {"missing_argument", {kDictionary}, {"-d"}, "",
     kError + "option requires an argument -- 'd'\n" + kTryHelp, 2},
    {"missing_long_argument", {kDictionary}, {"--dictionary"}, "",
     kError + "option '--dictionary' requires an argument\n" + kTryHelp, 2},
    {"argument_not_allowed", {kDictionary, kNotes}, {"--count=2", "notes.txt"}, "",
     kError + "option '--count' doesn't allow an argument\n" + kTryHelp, 2},
    // Files that cannot be read.
    {"no_dictionary", {kNotes}, {"notes.txt"}, "",
     kError + "Dictionary.txt: No such file or directory\n", 2},
    {"dictionary_option_missing", {kDictionary, kNotes}, {"-d", "absent.txt", "notes.txt"}, "",
     kError + "absent.txt: No such file or directory\n", 2},
    {"dictionary_is_a_directory", {directory("Dictionary.txt"), kNotes}, {"notes.txt"}, "",
     kError + "Dictionary.txt: Is a directory\n", 2},
    {"document_missing", {kDictionary}, {"absent.txt"}, "",
     kError + "absent.txt: No such file or directory\n", 2},
    {"document_is_a_directory", {kDictionary, directory("folder")}, {"folder"}, "",
     kError + "folder: Is a directory\n", 2},
    {"missing_file_in_the_middle", {kDictionary, kNotes, kLetter},
     {"-c", "notes.txt", "absent.txt", "letter.txt"}, "notes.txt:3\nletter.txt:3\n",
     kError + "absent.txt: No such file or directory\n", 2},
    {"unreadable_file_in_the_middle",
     {kDictionary, kNotes, unreadable("secret.txt", "zz"), kLetter},
     {"-n", "notes.txt", "secret.txt", "letter.txt"},
     "notes.txt:1:Helo\nnotes.txt:2:wrold\nnotes.txt:4:zz\n"
     "letter.txt:2:Ice-cream,\nletter.txt:2:wrold?\nletter.txt:2:Helo...\n",
     kError + "secret.txt: Permission denied\n", 2, "", "Wine runs only as the owner of its prefix"},
    {"read_error", {kDictionary, kNotes}, {"-c", "notes.txt", "/proc/self/mem"},
     "notes.txt:3\n/proc/self/mem:0\n", kError + "/proc/self/mem: Input/output error\n", 2, "",
     "Windows has no /proc/self/mem"},
    {"dictionary_read_error", {symlink_to("Dictionary.txt", "/proc/self/mem"), kNotes},
     {"notes.txt"}, "", kError + "Dictionary.txt: Input/output error\n", 2, "",
     "Windows has no /proc/self/mem"},
};

class list_test : public in_temp_dir<list_case> {};

TEST_P(list_test, output_and_status) { check_list_case(dir_.path, GetParam()); }

INSTANTIATE_TEST_SUITE_P(cases, list_test,
                         testing::ValuesIn(cases_where(kListCases, list_case_applies)),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_test);

// A failed write ends the run at once with status 2 and says why: a full
// disk, and a reader that went away where the caller ignores SIGPIPE (by
// default SIGPIPE ends the run: list_closed_pipe_test.cc). Standard input holds
// far more than one read block of missing words, so that reading on after
// the failure shows.
struct write_failure_case {
  const char* name;
  output stdout_kind;
  const char* device;  // standard output opened on this device instead
  std::string expected_stderr;
};

void PrintTo(const write_failure_case& c, std::ostream* os) { *os << c.name; }

const write_failure_case kWriteFailures[] = {
    {"closed_pipe", output::closed_pipe, nullptr, kError + "write error: Broken pipe\n"},
    {"full_disk", output::file, "/dev/full", kError + "write error: No space left on device\n"},
};

class list_write_failure : public in_temp_dir<write_failure_case> {};

TEST_P(list_write_failure, ends_the_run) {
  const write_failure_case& c = GetParam();
  make_fixture(dir_.path, kDictionary);
  std::string missing;
  while (missing.size() < (8u << 20)) missing += "zz\n";
  // A device as standard output is handed over by a shell, which then
  // becomes the program; SIGPIPE is ignored by env(1), which does the same.
  std::vector<std::string> arguments = {"--ignore-signal=PIPE"};
  if (c.device != nullptr) arguments = {"-c", "exec \"$@\" - >"s + c.device, "sh"};
  const std::vector<std::string> list = list_command({});
  arguments.insert(arguments.end(), list.begin(), list.end());
  if (c.device == nullptr) arguments.push_back("-");
  run_result r = run_tool(dir_.path,
                          {.name = c.name, .arguments = arguments, .stdout_kind = c.stdout_kind},
                          c.device == nullptr ? "env" : "/bin/sh", missing);
  ASSERT_FALSE(r.timed_out);
  ASSERT_TRUE(WIFEXITED(r.wait_status)) << "ended by signal " << WTERMSIG(r.wait_status);
  EXPECT_EQ(WEXITSTATUS(r.wait_status), 2);
  EXPECT_EQ(r.err, c.expected_stderr);
  EXPECT_LE(r.stdin_taken, off_t{1} << 18) << "standard input read after the failed write";
}

// Wine's pipes and devices are not a Windows console's.
INSTANTIATE_TEST_SUITE_P(cases, list_write_failure,
                         testing::ValuesIn(cases_where(kWriteFailures,
                                                       [](const write_failure_case&) {
                                                         return !list_program_path.empty() &&
                                                                !windows;
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_write_failure);

// On a terminal a person sees each line as soon as its word is checked, not
// when the input ends: the document is a FIFO whose writer holds it open
// after a first part (a read block of it, at least) and closes it only once
// the first line has shown.
class list_on_terminal : public in_temp_dir<only_where> {};

TEST_P(list_on_terminal, each_line_shows_before_the_input_ends) {
  make_fixture(dir_.path, kDictionary);
  make_fixture(dir_.path, fifo("doc.fifo", ""));
  std::string first = "wrold";
  while (first.size() < (1u << 18) + 1) first += " hello";
  const std::string rest = "\nzz\n";

  // The writer: the first part, then the rest once released.
  const fifo_writer started = start_fifo_writer(dir_.path + "/doc.fifo", first, rest);
  child_process writer(started.pid);
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  child_process run(start_list_on_terminal(dir_.path, {"-n", "doc.fifo"}, terminal));

  std::string shown;
  const bool first_line_shown = read_until(terminal.master, shown, "1:wrold\r\n", 20);
  siginfo_t writer_state{};
  const bool still_writing =
      waitid(P_PID, static_cast<id_t>(writer.pid()), &writer_state, WEXITED | WNOHANG | WNOWAIT) ==
          0 &&
      writer_state.si_pid == 0;
  if (still_writing) {
    EXPECT_EQ(write(started.release_fd, "x", 1), 1);
  }
  close(started.release_fd);
  const bool ended = run.wait(20);
  read_until(terminal.master, shown, "2:zz\r\n", 5);

  ASSERT_TRUE(first_line_shown) << "the terminal showed: " << shown;
  EXPECT_TRUE(still_writing) << "the input had ended before the line showed";
  ASSERT_TRUE(ended) << "the run did not end; the terminal showed: " << shown;
  ASSERT_TRUE(WIFEXITED(run.status()));
  EXPECT_EQ(WEXITSTATUS(run.status()), 1);
  EXPECT_EQ(shown, "1:wrold\r\n2:zz\r\n");
}

// The help ends by saying where the rest is: the manual page, or on
// Windows the README beside the program.
class list_help_test : public temp_dir_test {};

TEST_F(list_help_test, ends_with_the_manual_page) {
  if (list_program_path.empty()) GTEST_SKIP() << "no spellcheck-list";
  const e2e_case run{.name = "help", .arguments = {"--help"}};
  run_result r = run_program(dir_.path, run, list_program_path, "");
  ASSERT_FALSE(r.timed_out);
  ASSERT_TRUE(WIFEXITED(r.wait_status));
  EXPECT_EQ(WEXITSTATUS(r.wait_status), 0);
  const std::string last = render_expected(
      "With -q, a missing word gives 1 even after an error.\n"
      "\n"
      "See spellcheck-list(1) for the whole story (man spellcheck-list; on Windows,\n"
      "README.txt beside the program).\n");
  ASSERT_GE(r.out.size(), last.size());
  EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last);
  EXPECT_EQ(r.err, "");
}

// A pseudo-terminal is not a Windows console.
INSTANTIATE_TEST_SUITE_P(, list_on_terminal,
                         testing::ValuesIn(instance_where(!list_program_path.empty() && !windows,
                                                          "native")),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_on_terminal);

}  // namespace
