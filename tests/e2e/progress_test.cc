// Progress on a terminal while a long check runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/case_name.h"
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

class long_check_test : public temp_dir_test {
 protected:
  // Makes Dictionary.txt and long.txt, a document of about
  // `document_bytes` whose check takes about four seconds here; returns its
  // count.
  int make_long_check(int document_bytes = 1500000);
};

int long_check_test::make_long_check(int document_bytes) {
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
class progress_sizes : public long_check_test, public testing::WithParamInterface<int> {};

TEST_P(progress_sizes, shown_during_a_long_check_and_erased) {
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

// A pseudo-terminal is not a Windows console, and under an emulator the long
// check takes minutes.
bool on_a_native_terminal() { return !windows && emulator.empty(); }

INSTANTIATE_TEST_SUITE_P(documents, progress_sizes,
                         testing::ValuesIn(on_a_native_terminal() ? std::vector<int>{1500000, 150000}
                                                                  : std::vector<int>{}),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param > 1000000 ? std::string("several_read_blocks")
                                                       : std::string("under_one_read_block");
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(progress_sizes);

// The way a user keeps a report: `spellcheck big.txt > report.txt` at a
// terminal. Standard output is a file, so no figure is written into it, and
// the terminal shows only the pause.
class progress_on_terminal : public long_check_test,
                             public testing::WithParamInterface<only_where> {};

TEST_P(progress_on_terminal, not_written_into_a_file) {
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

INSTANTIATE_TEST_SUITE_P(, progress_on_terminal,
                         testing::ValuesIn(instance_where(on_a_native_terminal(), "native")),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(progress_on_terminal);

// A job stopped with Ctrl-Z's signal and continued in the background (`kill
// -TSTP`, then `kill -CONT`, or `bg`): the cursor now stands on the shell's
// line, and the run writes no figure there and erases nothing there. Its
// report lines still come, as any background job's output does; its pause
// waits for the foreground. A small shell of the test's own leads the
// terminal's session and moves the terminal between itself and the job.
class progress_in_background : public long_check_test,
                               public testing::WithParamInterface<only_where> {};

TEST_P(progress_in_background, nothing_written_on_the_shells_line) {
  const int absent = make_long_check();
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  int commands[2], events[2];
  ASSERT_EQ(pipe2(commands, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(events, O_CLOEXEC), 0);
  const std::vector<std::string> args = program_command({"long.txt"});
  const std::string dir = dir_.path;
  // The shell: c continues the job where it is, f gives it the terminal and
  // continues it; it reports each stop (s + signal) and the end (x +
  // status).
  child_process shell(start_helper([&] {
    if (setsid() < 0 || ioctl(terminal.slave, TIOCSCTTY, 0) != 0) _exit(126);
    signal(SIGTTOU, SIG_IGN);
    const pid_t job =
        start_job_member(dir, args, {.terminal = terminal.slave, .on_terminal = true});
    tcsetpgrp(terminal.slave, job);
    for (;;) {
      int status = 0;
      if (waitpid(job, &status, WUNTRACED) != job) _exit(1);
      if (WIFSTOPPED(status)) {
        tcsetpgrp(terminal.slave, getpgrp());  // back at the shell's prompt
        const char event[2] = {'s', static_cast<char>(WSTOPSIG(status))};
        if (write(events[1], event, 2) != 2) _exit(1);
        char command;
        if (read(commands[0], &command, 1) != 1) _exit(1);
        if (command == 'f') tcsetpgrp(terminal.slave, job);
        kill(-job, SIGCONT);
        continue;
      }
      const char event[2] = {'x', static_cast<char>(WIFEXITED(status) ? WEXITSTATUS(status) : -1)};
      _exit(write(events[1], event, 2) == 2 ? 0 : 1);
    }
  }));
  close(commands[0]);
  close(events[1]);
  auto next_event = [&](char (&event)[2]) {
    struct pollfd p = {events[0], POLLIN, 0};
    return poll(&p, 1, 100000) > 0 && read(events[0], event, 2) == 2;
  };
  const pid_t job = [&] {
    pid_t found = -1;
    wait_until([&] { return (found = tcgetpgrp(terminal.master)) != shell.pid() && found > 0; },
               20);
    return found;
  }();

  std::string shown;
  ASSERT_TRUE(wait_until([&] {
    read_at_least(terminal.master, shown, shown.size() + 1, 20);
    const std::size_t checking_at = shown.find("Spell Checking...\r\n");
    return checking_at != std::string::npos && shown.find('%', checking_at) != std::string::npos;
  }, 100)) << "no figure; the terminal showed: " << shown;
  kill(-job, SIGTSTP);
  char event[2];
  ASSERT_TRUE(next_event(event)) << "the job did not stop";
  ASSERT_EQ(event[0], 's');
  EXPECT_EQ(event[1], SIGTSTP);
  // Stopped: all it wrote is on the terminal. What follows it is written in
  // the background.
  read_at_least(terminal.master, shown, shown.size() + 4096, 200);
  ASSERT_EQ(shown.find("Spell Check Complete!"), std::string::npos)
      << "the check ended before the job could be stopped";
  const std::size_t mark = shown.size();
  ASSERT_EQ(write(commands[1], "c", 1), 1);
  // The pause, in the background, stops the job until it has the terminal.
  ASSERT_TRUE(next_event(event)) << "the job did not stop at its pause; it showed: " << shown;
  ASSERT_EQ(event[0], 's');
  EXPECT_EQ(event[1], SIGTTIN);
  read_at_least(terminal.master, shown, shown.size() + 4096, 200);
  const std::string in_background = shown.substr(mark);
  ASSERT_EQ(write(commands[1], "f", 1), 1);
  EXPECT_TRUE(read_until(terminal.master, shown, kPrompt, 20)) << shown;
  ASSERT_EQ(write(terminal.master, "x", 1), 1);
  ASSERT_TRUE(next_event(event)) << "the job did not end";
  EXPECT_EQ(event[0], 'x');
  EXPECT_EQ(event[1], 0);
  EXPECT_TRUE(shell.wait(20));

  EXPECT_EQ(in_background, on_terminal(render_expected(report(std::to_string(absent)))))
      << "written in the background after the stop";
}

INSTANTIATE_TEST_SUITE_P(, progress_in_background,
                         testing::ValuesIn(instance_where(on_a_native_terminal(), "native")),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(progress_in_background);

// A run that is not its group's leader: `sh -c 'spellcheck long.txt; true'`
// forks it into the shell's group, which holds the terminal's foreground.
// The foreground is its group's, so the figures show as for a run that leads
// its group.
class progress_in_a_group : public long_check_test,
                            public testing::WithParamInterface<only_where> {};

TEST_P(progress_in_a_group, shown_when_the_group_has_the_foreground) {
  make_long_check();
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  std::vector<std::string> command = {"/bin/sh", "-c", "\"$@\" long.txt; true", "sh"};
  for (const std::string& word : program_command({})) command.push_back(word);
  child_process shell(start_command_on_terminal(dir_.path, command, terminal));
  std::string shown;
  const bool prompted = read_until(terminal.master, shown, kPrompt, 100);
  EXPECT_EQ(write(terminal.master, "x", 1), 1);
  read_until(terminal.master, shown, kPrompt + "\r\n", 20);
  ASSERT_TRUE(shell.wait(20));
  ASSERT_TRUE(prompted) << "no prompt; the terminal showed: " << shown;
  ASSERT_TRUE(WIFEXITED(shell.status()));
  EXPECT_EQ(WEXITSTATUS(shell.status()), 0);
  const std::string checking = "Spell Checking...\r\n";
  const std::size_t from = shown.find(checking);
  ASSERT_NE(from, std::string::npos) << shown;
  const std::size_t to = shown.find("\r     \rSpell Check Complete!", from);
  ASSERT_NE(to, std::string::npos) << "no figure erased; the terminal showed: " << shown;
  EXPECT_NE(shown.substr(from, to - from).find('%'), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(, progress_in_a_group,
                         testing::ValuesIn(instance_where(on_a_native_terminal(), "native")),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(progress_in_a_group);

}  // namespace
