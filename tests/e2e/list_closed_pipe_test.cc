// The end of a run whose reader goes away: by SIGPIPE, or with the failed
// write reported where SIGPIPE is ignored and on Windows; spellcheck itself
// goes on. Exact standard error and the exit status or the signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/list_cases.h"
#include "tests/temp_dir.h"

namespace {

// A reader that goes away. By default SIGPIPE ends the run, as it ends grep,
// so that `set -o pipefail` tells it from an error; where the caller ignores
// SIGPIPE the failed write is reported. spellcheck goes on regardless, with
// its status 0. Standard input holds far more than one read block of
// missing words, so that reading on after the failure shows.
struct closed_pipe_case {
  const char* name;
  const char* signal_action;  // for env(1), or nullptr to run the program directly
  bool count_program;         // spellcheck rather than spellcheck-list
  int signal;                 // the signal that ends the run, or 0
  int status;                 // otherwise its exit status
  std::string expected_stderr;
  const char* native_only = nullptr;
  const char* windows_only = nullptr;
};

void PrintTo(const closed_pipe_case& c, std::ostream* os) { *os << c.name; }

const closed_pipe_case kClosedPipeCases[] = {
    {"list_ended_by_sigpipe", "--default-signal=PIPE", false, SIGPIPE, 0, "",
     "Windows has no SIGPIPE"},
    {"list_with_sigpipe_ignored", "--ignore-signal=PIPE", false, 0, 2,
     kError + "write error: Broken pipe\n", "Windows has no SIGPIPE"},
    {"count_goes_on_by_default", "--default-signal=PIPE", true, 0, 0, "",
     "Windows has no SIGPIPE"},
    // The C run-time says EINVAL of a closed pipe; it is still a closed pipe.
    {"list_on_windows", nullptr, false, 0, 2, kError + "write error: Broken pipe\n", nullptr,
     "a POSIX build is ended by SIGPIPE"},
};

class list_closed_pipe : public in_temp_dir<closed_pipe_case> {};

TEST_P(list_closed_pipe, ends_as_the_signal_says) {
  const closed_pipe_case& c = GetParam();
  make_fixture(dir_.path, kDictionary);
  std::string missing;
  while (missing.size() < (8u << 20)) missing += "zz\n";
  make_fixture(dir_.path, file("doc.txt", missing));
  const std::string& program = c.count_program ? program_path : list_program_path;
  const std::vector<std::string> document = {c.count_program ? "doc.txt" : "-"};
  run_result r;
  if (c.signal_action == nullptr) {
    r = run_program(dir_.path,
                    {.name = c.name, .arguments = document, .stdout_kind = output::closed_pipe},
                    program, missing);
  } else {
    // env(1) sets the signal and becomes the program, through the emulator.
    std::vector<std::string> arguments = {c.signal_action};
    const std::vector<std::string> run =
        c.count_program ? program_command(document) : list_command(document);
    arguments.insert(arguments.end(), run.begin(), run.end());
    r = run_tool(dir_.path,
                 {.name = c.name, .arguments = arguments, .stdout_kind = output::closed_pipe},
                 "env", missing);
  }
  ASSERT_FALSE(r.timed_out) << "the run did not end";
  if (c.signal != 0) {
    ASSERT_TRUE(WIFSIGNALED(r.wait_status)) << "exited with status " << WEXITSTATUS(r.wait_status);
    EXPECT_EQ(WTERMSIG(r.wait_status), c.signal);
  } else {
    ASSERT_TRUE(WIFEXITED(r.wait_status)) << "ended by signal " << WTERMSIG(r.wait_status);
    EXPECT_EQ(WEXITSTATUS(r.wait_status), c.status);
  }
  EXPECT_EQ(r.err, render_expected(c.expected_stderr));
  if (!c.count_program) {
    EXPECT_LE(r.stdin_taken, off_t{1} << 18) << "standard input read after the failed write";
  }
}

INSTANTIATE_TEST_SUITE_P(cases, list_closed_pipe,
                         testing::ValuesIn(cases_where(kClosedPipeCases,
                                                       [](const closed_pipe_case& c) {
                                                         return !list_program_path.empty() &&
                                                                (windows ? c.native_only == nullptr
                                                                         : c.windows_only ==
                                                                               nullptr);
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_closed_pipe);

}  // namespace
