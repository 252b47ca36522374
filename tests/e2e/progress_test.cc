// Progress on a terminal while a long check runs.
#include <fcntl.h>
#include <pty.h>
#include <utmp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/temp_dir.h"

namespace {

using namespace std::string_literals;

// ---------------------------------------------------------------------------
// Progress on a terminal. A check that takes several seconds (absent words,
// each a scan of a 24 MiB word list, spread over a document of several read
// blocks) shows a percentage below "Spell Checking..." and erases it before
// the next line; the screen that the bytes leave, replayed through a model of
// carriage return and line feed, holds exactly the usual transcript and
// prompt. A sanitized build scans some thirty times slower than a plain one,
// so the number of absent words is set from a short timed run first.

// The lines a terminal shows after `bytes`: a carriage return goes back to
// the line's first column, a line feed down to the next line, and any other
// byte overwrites the column it is at. Blanks at a line's end do not show.
std::vector<std::string> screen_of(const std::string& bytes) {
  std::vector<std::string> lines(1);
  std::size_t column = 0;
  for (char c : bytes) {
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      lines.emplace_back();
      column = 0;
    } else {
      std::string& line = lines.back();
      if (column >= line.size()) line.resize(column + 1, ' ');
      line[column++] = c;
    }
  }
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

class progress_on_terminal : public temp_dir_test {};

TEST_F(progress_on_terminal, shown_during_a_long_check_and_erased) {
  if (windows) GTEST_SKIP() << "a pseudo-terminal is not a Windows console";
  if (!emulator.empty()) GTEST_SKIP() << "under an emulator the long check takes minutes";
  make_fixture(dir_.path, repeated("Dictionary.txt", "xxxxxxx\n", 24 << 20, "hello\n"));
  // `absent` groups of found words ending in one absent word, in about
  // 1.5 MB: six read blocks, so that the figure is rewritten several times.
  auto group_of = [](int absent) {
    std::string g;
    for (int i = 0; i < std::max(1, (1500000 / absent - 3) / 6); ++i) g += "hello ";
    return g + "zq ";
  };
  const int trial_absent = 50;
  make_fixture(dir_.path, repeated("trial.txt", group_of(trial_absent),
                                  group_of(trial_absent).size() * trial_absent));
  const auto trial_started = std::chrono::steady_clock::now();
  int trial_status = 0;
  int null_fd = open("/dev/null", O_RDWR);
  ASSERT_TRUE(wait_for_exit(start_program(dir_.path, {"trial.txt"}, null_fd, null_fd, null_fd),
                            trial_status, 100));
  close(null_fd);
  const double per_word =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - trial_started).count() /
      trial_absent;
  // Four seconds by the trial's measure, which also counts start-up and
  // loading the list, so the real check is a little shorter.
  const int absent = std::clamp(static_cast<int>(4.0 / per_word), trial_absent, 20000);
  const std::string group = group_of(absent);
  make_fixture(dir_.path, repeated("long.txt", group, group.size() * absent));
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::vector<std::string> args = program_command({"long.txt"});
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    close(master);
    if (chdir(dir_.path.c_str()) != 0 || login_tty(slave) != 0) _exit(126);
    exec_command(args);
  }
  const std::string prompt = "Press any key to continue . . .";
  std::string shown;
  bool prompted = read_until(master, shown, prompt, 100);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(write(master, "x", 1), 1);
  read_until(master, shown, prompt + "\r\n", 20);
  int status = 0;
  bool ended = wait_for_exit(pid, status, 20);
  close(master);
  close(slave);

  ASSERT_TRUE(prompted) << "no prompt; the terminal showed: " << shown;
  ASSERT_TRUE(ended);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string checking = "Spell Checking...\r\n";
  const std::string erase = "\r     \r";
  const std::size_t from = shown.find(checking);
  const std::size_t to = shown.find(erase + "Spell Check Complete!");
  ASSERT_NE(from, std::string::npos) << shown;
  ASSERT_NE(to, std::string::npos) << "no erasure before the next line in " << seconds
                                   << " s; the terminal showed: " << shown;
  // Between the two: one or more figures, each a carriage return and a
  // percentage in five columns, rising.
  const std::string figures = shown.substr(from + checking.size(), to - from - checking.size());
  ASSERT_FALSE(figures.empty()) << "no progress in a check of " << seconds << " s";
  ASSERT_EQ(figures.size() % 6, 0u) << figures;
  int last = -1;
  for (std::size_t at = 0; at < figures.size(); at += 6) {
    const std::string figure = figures.substr(at, 6);
    ASSERT_EQ(figure[0], '\r');
    ASSERT_EQ(figure[5], '%');
    const int percent = std::stoi(figure.substr(1, 4));
    EXPECT_GT(percent, last) << figures;
    EXPECT_LE(percent, 100);
    last = percent;
  }
  std::string expected = render_expected(kStart + kChecking + report(std::to_string(absent)));
  std::vector<std::string> lines = screen_of(expected + prompt + "\n");
  EXPECT_EQ(screen_of(shown), lines);
}


}  // namespace
