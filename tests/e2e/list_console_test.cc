// spellcheck-list's file names on a Windows console, which Wine shows on a
// terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/e2e/harness.h"
#include "tests/temp_dir.h"

namespace {

// On a Windows console, file names are written as the console shows text,
// whatever its code page: Wine gives a program a console on a terminal and
// shows what is written to it in the terminal's UTF-8, so a name written as
// its UTF-8 bytes would show through the console's code page (437 here),
// garbled. Into a file or a pipe the bytes are the name's WTF-8, unchanged
// (names_test.cc).
class list_console_names : public in_temp_dir<only_where> {};

TEST_P(list_console_names, shown_as_written) {
  make_fixture(dir_.path, kDictionary);
  const std::string cafe = "caf\xC3\xA9.txt", japanese = "\xE6\x97\xA5\xE6\x9C\xAC.txt";
  make_fixture(dir_.path, file(cafe, "zz\n"));
  make_fixture(dir_.path, file(japanese, "hello\n"));
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  child_process run(
      start_list_on_terminal(dir_.path, {"-L", cafe, japanese, "absent-" + cafe}, terminal));
  close(terminal.slave);
  terminal.slave = -1;
  // Everything the terminal shows until the run closes it.
  std::string shown;
  read_at_least(terminal.master, shown, std::string::npos, 60000);
  ASSERT_TRUE(run.wait(20));
  ASSERT_TRUE(WIFEXITED(run.status()));
  EXPECT_EQ(WEXITSTATUS(run.status()), 2);
  EXPECT_NE(shown.find(japanese), std::string::npos) << "the terminal showed: " << shown;
  EXPECT_NE(shown.find("absent-" + cafe), std::string::npos) << "the terminal showed: " << shown;
  EXPECT_EQ(shown.find(cafe + "\r"), std::string::npos) << "listed a file with a missing word";
}

// Only Wine's console is a Windows console.
INSTANTIATE_TEST_SUITE_P(, list_console_names,
                         testing::ValuesIn(instance_where(!list_program_path.empty() && windows &&
                                                              !emulator.empty(),
                                                          "wine")),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_console_names);

}  // namespace
