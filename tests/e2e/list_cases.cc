/*
 * Runs one spellcheck-list case end to end: makes its files, feeds its standard input, then
 * compares exit status, both output streams and how much input was taken.
 */
#include "tests/e2e/list_cases.h"

#include <sys/wait.h>

void PrintTo(const shell_case& c, std::ostream* os) { *os << c.name; }

void PrintTo(const list_case& c, std::ostream* os) { *os << c.name; }

bool list_case_applies(const list_case& c) {
  return !list_program_path.empty() && !(windows && c.native_only != nullptr);
}

namespace {

void check_input_read(const run_result& r, const list_case& c) {
  const off_t size = static_cast<off_t>(c.standard_input.size());
  switch (c.input_read) {
    case reads::all: EXPECT_EQ(r.stdin_taken, size) << "bytes of standard input read"; break;
    // Reading nothing passes too: of 10 bytes, 0 to 9 taken pass and 10 fails, while an empty
    // input can never pass.
    case reads::part: EXPECT_LT(r.stdin_taken, size) << "bytes of standard input read"; break;
    case reads::none: EXPECT_EQ(r.stdin_taken, 0) << "bytes of standard input read"; break;
  }
}

}  // namespace

void check_list_case(const std::string& dir, const list_case& c) {
  const e2e_case run{.name = c.name, .files = c.files, .arguments = c.arguments};
  for (const fixture& f : c.files) make_fixture(dir, f);
  run_result r = run_program(dir, run, list_program_path, c.standard_input);
  ASSERT_FALSE(r.timed_out) << "the run did not end";
  // WEXITSTATUS means something only after a normal exit, so a death by signal ends the check
  // here.
  ASSERT_TRUE(WIFEXITED(r.wait_status)) << "ended by signal " << WTERMSIG(r.wait_status);
  EXPECT_EQ(WEXITSTATUS(r.wait_status), c.status);
  // An empty windows_stdout means that Windows is held to expected_stdout as well.
  const std::string expected =
      render_expected(windows && !c.windows_stdout.empty() ? c.windows_stdout : c.expected_stdout);
  // substr stops at the end of the output, so a run that wrote less than the expected start still
  // fails.
  if (c.stdout_is_a_start)
    EXPECT_EQ(r.out.substr(0, expected.size()), expected);
  else
    EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, render_expected(c.expected_stderr));
  check_input_read(r, c);
}
