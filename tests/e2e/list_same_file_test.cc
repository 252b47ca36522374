// spellcheck-list refuses to read the file it writes into, as a user's shell
// sets it up with its redirections, and goes on with the other files: exact
// standard error, the exit status and what the file holds afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/list_cases.h"
#include "tests/temp_dir.h"

namespace {

// The refusal of an input file that is the output, through the shell's
// redirections: the file is left as it was (or as `>` left it) and the run
// goes on with the other files. A count or a name, written once after the
// file's last read, may go into it.
struct same_file_case {
  const char* name;
  std::vector<fixture> files;
  std::string script;
  std::string expected_stderr;
  int status;
  std::string output_file;       // the file that standard output went into
  std::string before;            // its bytes before the run
  std::string written;           // and what the run added
};

void PrintTo(const same_file_case& c, std::ostream* os) { *os << c.name; }

const same_file_case kSameFileCases[] = {
    {"appended", {kDictionary, kDoc}, "exec \"$@\" doc.txt >> doc.txt",
     kError + "doc.txt: input file is also the output\n", 2, "doc.txt", kDocText, ""},
    {"truncated", {kDictionary, kDoc}, "exec \"$@\" doc.txt > doc.txt",
     kError + "doc.txt: input file is also the output\n", 2, "doc.txt", "", ""},
    {"numbered_with_columns", {kDictionary, kDoc}, "exec \"$@\" -n --column doc.txt >> doc.txt",
     kError + "doc.txt: input file is also the output\n", 2, "doc.txt", kDocText, ""},
    {"other_files_go_on", {kDictionary, kDoc, kOther},
     "exec \"$@\" doc.txt other.txt >> doc.txt",
     kError + "doc.txt: input file is also the output\n", 2, "doc.txt", kDocText,
     "other.txt:yy\n"},
    {"standard_input", {kDictionary, kDoc}, "exec \"$@\" < doc.txt >> doc.txt",
     kError + "(standard input): input file is also the output\n", 2, "doc.txt", kDocText, ""},
    {"through_a_hard_link", {kDictionary, kDoc},
     "ln doc.txt hard.txt && exec \"$@\" hard.txt >> doc.txt",
     kError + "hard.txt: input file is also the output\n", 2, "doc.txt", kDocText, ""},
    {"said_nothing_of_with_no_messages", {kDictionary, kDoc}, "exec \"$@\" -s doc.txt >> doc.txt",
     "", 2, "doc.txt", kDocText, ""},
    {"walked_into", {kDictionary, directory("tree"), file("tree/a.txt", "zz\n"),
                     file("tree/out.txt", "hello\n")},
     "cd tree && exec \"$@\" -d ../Dictionary.txt -r > out.txt",
     kError + "out.txt: input file is also the output\n", 2, "tree/out.txt", "", "a.txt:zz\n"},
    {"a_copy_is_another_file", {kDictionary, kDoc, file("copy.txt", kDocText)},
     "exec \"$@\" doc.txt >> copy.txt", "", 1, "copy.txt", kDocText, "Helo\nwrold\nzz\n"},
    {"counted", {kDictionary, kDoc}, "exec \"$@\" -c doc.txt >> doc.txt", "", 1, "doc.txt",
     kDocText, "3\n"},
    {"named_with_missing", {kDictionary, kDoc}, "exec \"$@\" -l doc.txt >> doc.txt", "", 1,
     "doc.txt", kDocText, "doc.txt\n"},
    {"named_without_missing", {kDictionary, kClean}, "exec \"$@\" -L clean.txt >> clean.txt", "",
     0, "clean.txt", "Hello, world!\n", "clean.txt\n"},
    {"quiet", {kDictionary, kDoc}, "exec \"$@\" -q doc.txt >> doc.txt", "", 1, "doc.txt", kDocText,
     ""},
};

class list_same_file : public in_temp_dir<same_file_case> {};

TEST_P(list_same_file, refused_and_the_run_goes_on) {
  const same_file_case& c = GetParam();
  for (const fixture& f : c.files) make_fixture(dir_.path, f);
  // No file may grow past 1 MiB, so that a run reading its own output ends
  // at once (by SIGXFSZ) rather than fill the disk until the deadline.
  run_result r = run_in_shell(dir_.path, c.name, "ulimit -f 2048 && " + c.script);
  ASSERT_FALSE(r.timed_out) << "the run did not end";
  ASSERT_TRUE(WIFEXITED(r.wait_status)) << "ended by signal " << WTERMSIG(r.wait_status);
  EXPECT_EQ(WEXITSTATUS(r.wait_status), c.status);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, render_expected(c.expected_stderr));
  EXPECT_EQ(read_all(dir_.path + "/" + c.output_file), c.before + render_expected(c.written));
}

INSTANTIATE_TEST_SUITE_P(cases, list_same_file,
                         testing::ValuesIn(cases_where(kSameFileCases,
                                                       [](const same_file_case&) {
                                                         return !list_program_path.empty();
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_same_file);

}  // namespace
