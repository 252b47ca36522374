// Progress on a terminal while a long check runs.
#include <fcntl.h>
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

class progress_on_terminal : public temp_dir_test {
 protected:
  // Makes Dictionary.txt and long.txt, a document of about
  // `document_bytes` whose check takes about four seconds here; returns its
  // count.
  int make_long_check(int document_bytes = 1500000);
};

int progress_on_terminal::make_long_check(int document_bytes) {
  make_fixture(dir_.path, repeated("Dictionary.txt", "xxxxxxx\n", 24 << 20, "hello\n"));
  // `absent` groups of found words ending in one absent word, in about
  // `document_bytes`.
  auto group_of = [document_bytes](int absent) {
    std::string g;
    for (int i = 0; i < std::max(1, (document_bytes / absent - 3) / 6); ++i) g += "hello ";
    return g + "zq ";
  };
  // The cost of one absent word, from two short runs that differ only in
  // their absent words: start-up and loading the list, which dominate a
  // short run, cancel out.
  const int trial_absent = 400;  // enough to take a measurable part of a second
  make_fixture(dir_.path, repeated("trial.txt", group_of(trial_absent),
                                  group_of(trial_absent).size() * trial_absent));
  make_fixture(dir_.path, file("base.txt", "hello\n"));
  auto seconds_of = [this](const char* document) {
    const auto started = std::chrono::steady_clock::now();
    int status = 0;
    int null_fd = open("/dev/null", O_RDWR);
    EXPECT_TRUE(wait_for_exit(start_program(dir_.path, {document}, null_fd, null_fd, null_fd),
                              status, 100));
    close(null_fd);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  // The faster of two runs each: a run slowed by other work on the machine
  // would make the long check shorter than meant once that work stops.
  const double base = std::min(seconds_of("base.txt"), seconds_of("base.txt"));
  const double trial = std::min(seconds_of("trial.txt"), seconds_of("trial.txt"));
  const double per_word = std::max(1e-4, (trial - base) / trial_absent);
  // Four seconds of absent words on an idle machine; more on a busy one.
  const int absent = std::clamp(static_cast<int>(4.0 / per_word), trial_absent, 20000);
  const std::string group = group_of(absent);
  make_fixture(dir_.path, repeated("long.txt", group, group.size() * absent));
  return absent;
}

// 1.5 MB is six read blocks; 150 kB is less than one, and its figure must
// move all the same.
class progress_sizes : public progress_on_terminal, public testing::WithParamInterface<int> {};

TEST_P(progress_sizes, shown_during_a_long_check_and_erased) {
  if (windows) GTEST_SKIP() << "a pseudo-terminal is not a Windows console";
  if (!emulator.empty()) GTEST_SKIP() << "under an emulator the long check takes minutes";
  const int absent = make_long_check(GetParam());
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  const int master = terminal.master;
  const auto started = std::chrono::steady_clock::now();
  child_process run(start_on_terminal(dir_.path, {"long.txt"}, terminal));
  const std::string& prompt = kPrompt;
  std::string shown;
  // Once the first figure shows, the run is stopped where it is and the
  // terminal given all it was sent: a figure held back until the end would
  // come with the next line, so that line must not be there yet. The run
  // then goes on.
  bool looked = false, figure_while_checking = false;
  const auto deadline = started + std::chrono::seconds(100);
  while (shown.find(prompt) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    read_at_least(master, shown, shown.size() + 1, 20);
    const std::size_t checking_at = shown.find("Spell Checking...\r\n");
    if (looked || checking_at == std::string::npos ||
        shown.find('%', checking_at) == std::string::npos)
      continue;
    looked = true;
    kill(run.pid(), SIGSTOP);
    siginfo_t state{};
    waitid(P_PID, static_cast<id_t>(run.pid()), &state, WSTOPPED | WEXITED | WNOWAIT);
    read_at_least(master, shown, shown.size() + 4096, 200);
    figure_while_checking = shown.find("Spell Check Complete!") == std::string::npos;
    kill(run.pid(), SIGCONT);
  }
  const bool prompted = shown.find(prompt) != std::string::npos;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(write(master, "x", 1), 1);
  read_until(master, shown, prompt + "\r\n", 20);
  const bool ended = run.wait(20);

  ASSERT_TRUE(prompted) << "no prompt; the terminal showed: " << shown;
  ASSERT_TRUE(ended);
  ASSERT_TRUE(WIFEXITED(run.status()));
  EXPECT_EQ(WEXITSTATUS(run.status()), 0);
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
  // The figures go out as they are made, not with the line that follows.
  EXPECT_TRUE(figure_while_checking) << "the first figure came with the end of the check, in "
                                     << seconds << " s: " << shown;
  EXPECT_GE(figures.size() / 6, 3u) << "the figure hardly moved: " << figures;
}

INSTANTIATE_TEST_SUITE_P(documents, progress_sizes, testing::Values(1500000, 150000),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param > 1000000 ? std::string("several_read_blocks")
                                                       : std::string("under_one_read_block");
                         });

// The way a user keeps a report: `spellcheck big.txt > report.txt` at a
// terminal. Standard output is a file, so no figure is written into it, and
// the terminal shows only the pause.
TEST_F(progress_on_terminal, not_written_into_a_file) {
  if (windows) GTEST_SKIP() << "a pseudo-terminal is not a Windows console";
  if (!emulator.empty()) GTEST_SKIP() << "under an emulator the long check takes minutes";
  const int absent = make_long_check();
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  const std::string report_path = dir_.path + "/report.txt";
  child_process run(start_on_terminal(dir_.path, {"long.txt"}, terminal, report_path));
  std::string shown;
  const bool prompted = read_until(terminal.master, shown, kPrompt, 100);
  EXPECT_EQ(write(terminal.master, "x", 1), 1);
  ASSERT_TRUE(run.wait(20));
  ASSERT_TRUE(prompted) << "no prompt; the terminal showed: " << shown;
  ASSERT_TRUE(WIFEXITED(run.status()));
  EXPECT_EQ(WEXITSTATUS(run.status()), 0);
  EXPECT_EQ(read_all(report_path), render_expected(transcript(std::to_string(absent))));
  EXPECT_EQ(shown, kPrompt);
}


}  // namespace
