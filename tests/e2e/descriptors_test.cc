// Descriptors as a parent may hand them over: an output whose write is
// interrupted, an input left non-blocking. Each run is watched by what the
// kernel says of it (asleep in a write, waiting for input), never by the
// clock, and checked by its exact output, standard error and status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/list_cases.h"
#include "tests/temp_dir.h"

namespace {

// Everything `fd` gives until its far end closes (or 20 seconds pass).
std::string read_to_end(int fd) {
  std::string shown;
  read_at_least(fd, shown, std::string::npos, 20000);
  return shown;
}

int open_file(const std::string& path, int flags) {
  return open(path.c_str(), flags | O_CLOEXEC, 0644);
}

// ---------------------------------------------------------------------------
// A write interrupted by a stop and a continue. The program installs no
// handler while it writes, but a socket with a send timeout makes a blocked
// write fail with EINTR when the writer is stopped and continued, and a
// writer that took that for an error lost its output (spellcheck its first
// line, spellcheck-list the run: "write error: Interrupted system call").
// The socket is full before the run starts, so that its first write blocks.

struct interrupted_case {
  const char* name;
  bool count_program;  // spellcheck rather than spellcheck-list
  int status;
};

void PrintTo(const interrupted_case& c, std::ostream* os) { *os << c.name; }

const interrupted_case kInterruptedCases[] = {
    {"count_writes_every_line", true, 0},
    {"list_writes_every_line", false, 1},
};

class interrupted_write : public in_temp_dir<interrupted_case> {};

TEST_P(interrupted_write, is_written_again) {
  const interrupted_case& c = GetParam();
  make_fixture(dir_.path, kDictionary);
  make_fixture(dir_.path, kLetter);
  std::string missing;
  while (missing.size() < (1u << 20)) missing += "wrold\n";
  make_fixture(dir_.path, file("doc.txt", missing));
  make_fixture(dir_.path, file("answers.txt", kAnswers));

  int channel[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel), 0);
  const struct timeval an_hour = {3600, 0};
  ASSERT_EQ(setsockopt(channel[1], SOL_SOCKET, SO_SNDTIMEO, &an_hour, sizeof an_hour), 0);
  std::string filler;
  const std::string piece(4096, 'x');
  for (;;) {
    const ssize_t sent = send(channel[1], piece.data(), piece.size(), MSG_DONTWAIT);
    if (sent <= 0) break;
    filler.append(piece, 0, static_cast<std::size_t>(sent));
  }
  ASSERT_FALSE(filler.empty());
  const int in_fd = open_file(dir_.path + "/answers.txt", O_RDONLY);
  const int err_fd = open_file(dir_.path + "/err.txt", O_WRONLY | O_CREAT | O_TRUNC);
  ASSERT_GE(in_fd, 0);
  ASSERT_GE(err_fd, 0);
  child_process run(c.count_program
                        ? start_program(dir_.path, {"letter.txt"}, in_fd, channel[1], err_fd)
                        : start_list_program(dir_.path, {"doc.txt"}, in_fd, channel[1], err_fd));
  close(in_fd);
  close(err_fd);
  close(channel[1]);

  ASSERT_TRUE(wait_until([&] { return waiting_to_write(run.pid()); }, 20))
      << "the run never blocked in a write";
  ASSERT_EQ(kill(run.pid(), SIGSTOP), 0);
  ASSERT_TRUE(wait_until([&] { return is_stopped(run.pid()); }, 20));
  ASSERT_EQ(kill(run.pid(), SIGCONT), 0);
  const std::string shown = read_to_end(channel[0]);
  close(channel[0]);
  ASSERT_TRUE(run.wait(20)) << "the run did not end";

  const std::string expected =
      filler + (c.count_program ? render_expected(transcript("3")) : missing);
  std::size_t same = 0;
  while (same < shown.size() && same < expected.size() && shown[same] == expected[same]) ++same;
  EXPECT_EQ(shown.size(), expected.size());
  EXPECT_EQ(same, expected.size()) << "the output differs from byte " << same << " on";
  EXPECT_EQ(read_all(dir_.path + "/err.txt"), "");
  ASSERT_TRUE(WIFEXITED(run.status())) << "ended by signal " << WTERMSIG(run.status());
  EXPECT_EQ(WEXITSTATUS(run.status()), c.status);
}

// Signals, sockets and /proc: a native POSIX run only.
bool native_posix() { return !windows && emulator.empty(); }

INSTANTIATE_TEST_SUITE_P(cases, interrupted_write,
                         testing::ValuesIn(cases_where(kInterruptedCases,
                                                       [](const interrupted_case& c) {
                                                         return native_posix() &&
                                                                (c.count_program ||
                                                                 !list_program_path.empty());
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(interrupted_write);

// ---------------------------------------------------------------------------
// A standard input that a parent left non-blocking (O_NONBLOCK belongs to the
// open file, shared with whoever handed it over): its reads fail with EAGAIN
// until input comes. Every reader of it waits for its input as for a
// blocking one: spellcheck-list's document and word list, spellcheck's
// pause. `early` is in the pipe before the run starts, `late` comes once the
// run waits for it.

struct non_blocking_case {
  const char* name;
  bool count_program;
  std::vector<std::string> arguments;
  std::string early;
  std::string late;
  std::string expected_stdout;  // for spellcheck, an expected transcript
  int status;
};

void PrintTo(const non_blocking_case& c, std::ostream* os) { *os << c.name; }

const non_blocking_case kNonBlockingCases[] = {
    {"list_document_waited_for", false, {}, "", "wrold\n", "wrold\n", 1},
    {"list_document_waited_for_after_a_part", false, {"-n"}, "hello wr", "old\nhelo\n",
     "1:wrold\n2:helo\n", 1},
    {"list_word_list_waited_for", false, {"-d", "-", "doc.txt"}, "hello\n", "world\n",
     "wrold\n", 1},
    // The pause without a terminal takes one byte: it waits for it.
    {"count_pause_waits_for_its_byte", true, {"letter.txt"}, "", "x", transcript("3"), 0},
};

class non_blocking_input : public in_temp_dir<non_blocking_case> {};

TEST_P(non_blocking_input, is_waited_for) {
  const non_blocking_case& c = GetParam();
  make_fixture(dir_.path, kDictionary);
  make_fixture(dir_.path, kLetter);
  make_fixture(dir_.path, file("doc.txt", "hello wrold world\n"));
  int feed[2];
  ASSERT_EQ(pipe2(feed, O_CLOEXEC), 0);
  ASSERT_EQ(fcntl(feed[0], F_SETFL, fcntl(feed[0], F_GETFL) | O_NONBLOCK), 0);
  ASSERT_EQ(write(feed[1], c.early.data(), c.early.size()), static_cast<ssize_t>(c.early.size()));
  const int out_fd = open_file(dir_.path + "/out.txt", O_WRONLY | O_CREAT | O_TRUNC);
  const int err_fd = open_file(dir_.path + "/err.txt", O_WRONLY | O_CREAT | O_TRUNC);
  ASSERT_GE(out_fd, 0);
  ASSERT_GE(err_fd, 0);
  child_process run(c.count_program
                        ? start_program(dir_.path, c.arguments, feed[0], out_fd, err_fd)
                        : start_list_program(dir_.path, c.arguments, feed[0], out_fd, err_fd));
  close(feed[0]);
  close(out_fd);
  close(err_fd);

  ASSERT_TRUE(wait_until(
      [&] { return has_ended(run.pid()) || waiting_for_input(run.pid()); }, 20));
  const bool waited = !has_ended(run.pid());
  ASSERT_EQ(write(feed[1], c.late.data(), c.late.size()), static_cast<ssize_t>(c.late.size()));
  close(feed[1]);
  ASSERT_TRUE(run.wait(20)) << "the run did not end";

  EXPECT_TRUE(waited) << "the run ended before its input came";
  EXPECT_EQ(read_all(dir_.path + "/out.txt"),
            c.count_program ? render_expected(c.expected_stdout) : c.expected_stdout);
  EXPECT_EQ(read_all(dir_.path + "/err.txt"), "");
  ASSERT_TRUE(WIFEXITED(run.status())) << "ended by signal " << WTERMSIG(run.status());
  EXPECT_EQ(WEXITSTATUS(run.status()), c.status);
}

INSTANTIATE_TEST_SUITE_P(cases, non_blocking_input,
                         testing::ValuesIn(cases_where(kNonBlockingCases,
                                                       [](const non_blocking_case& c) {
                                                         return native_posix() &&
                                                                (c.count_program ||
                                                                 !list_program_path.empty());
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(non_blocking_input);

}  // namespace
