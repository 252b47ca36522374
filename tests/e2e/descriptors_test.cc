// Descriptors as a parent may hand them over: an output whose write is
// interrupted, an input left non-blocking. Each run is watched by what the
// kernel says of it (asleep in a write, waiting for input), never by the
// clock, and checked by its exact output, standard error and status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

// Signals, sockets and /proc: a POSIX run as it runs natively (under
// qemu-user too, not under valgrind).
bool posix_run() { return !windows && runs_as_native(); }

// A case of either program, run so: spellcheck's, or spellcheck-list's
// where it was built.
bool native_case_applies(bool count_program) {
  return posix_run() && (count_program || !list_program_path.empty());
}

INSTANTIATE_TEST_SUITE_P(cases, interrupted_write,
                         testing::ValuesIn(cases_where(kInterruptedCases,
                                                       [](const interrupted_case& c) {
                                                         return native_case_applies(c.count_program);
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
                                                         return native_case_applies(c.count_program);
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(non_blocking_input);

// ---------------------------------------------------------------------------
// Standard input as both the word list and a document, by what it is rather
// than by the name "-": /dev/stdin of a pipe is the pipe. The list would
// take all of it and leave the document empty ("nothing missing"), so the
// run is refused before anything is read. With -r and no operand the
// document is the working directory, and a file operand is a document of
// its own; a regular file reopened by a name is read on its own from its
// start, so it is both as well as any file can be.

struct input_twice_case {
  const char* name;
  const char* script;  // in the directory "docs", holding doc.txt and words.txt
  std::string expected_stdout;
  bool refused;  // the refusal on standard error, status 2
  int status;    // otherwise the status, with standard error empty
};

void PrintTo(const input_twice_case& c, std::ostream* os) { *os << c.name; }

const input_twice_case kInputTwiceCases[] = {
    {"dev_stdin_of_a_pipe_as_list_and_document", "printf 'wrold\\n' | \"$@\" -d /dev/stdin", "",
     true, 2},
    {"dev_fd_0_of_a_pipe_as_list_and_document", "printf 'wrold\\n' | \"$@\" -d /dev/fd/0", "",
     true, 2},
    {"dev_stdin_as_document_of_a_list_from_input",
     "printf 'hello\\n' | \"$@\" -d - doc.txt /dev/stdin", "", true, 2},
    {"input_as_document_of_a_list_from_dev_stdin",
     "printf 'hello\\n' | \"$@\" -d /dev/stdin doc.txt -", "", true, 2},
    {"dev_stdin_as_list_of_a_file", "printf 'hello\\n' | \"$@\" -d /dev/stdin doc.txt",
     "wrold\n", false, 1},
    {"list_from_input_of_a_tree", "printf 'hello\\n' | \"$@\" -r -d -",
     "doc.txt:wrold\nwords.txt:world\n", false, 1},
    {"dev_stdin_as_list_of_a_tree", "printf 'hello\\n' | \"$@\" -d /dev/stdin -r",
     "doc.txt:wrold\nwords.txt:world\n", false, 1},
    {"dev_stdin_of_a_regular_file", "\"$@\" -d /dev/stdin < words.txt", "", false, 0},
};

class input_twice : public in_temp_dir<input_twice_case> {};

TEST_P(input_twice, is_refused_by_what_it_is) {
  const input_twice_case& c = GetParam();
  make_fixture(dir_.path, directory("docs"));
  make_fixture(dir_.path, file("docs/doc.txt", "hello wrold\n"));
  make_fixture(dir_.path, file("docs/words.txt", "hello\nworld\n"));
  const run_result r = run_in_shell(dir_.path, c.name, std::string("cd docs && ") + c.script);
  ASSERT_FALSE(r.timed_out) << "the run did not end";
  EXPECT_EQ(r.out, c.expected_stdout);
  EXPECT_EQ(r.err, c.refused ? kError + "standard input cannot be both the word list and a "
                                        "document\n"
                             : "");
  ASSERT_TRUE(WIFEXITED(r.wait_status)) << "ended by signal " << WTERMSIG(r.wait_status);
  EXPECT_EQ(WEXITSTATUS(r.wait_status), c.status);
}

INSTANTIATE_TEST_SUITE_P(cases, input_twice,
                         testing::ValuesIn(cases_where(kInputTwiceCases,
                                                       [](const input_twice_case&) {
                                                         return posix_run() &&
                                                                !list_program_path.empty();
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(input_twice);

// ---------------------------------------------------------------------------
// Where spellcheck-list's writes end. Standard output is a sequenced-packet
// socket, which keeps each write a record of its own, so that the test sees
// every write's bounds. Each ends at a line's end, so that runs appending to
// one file never cut into each other's lines, except inside a line longer
// than the output's buffer (64 KiB), which goes out as it comes.

constexpr std::size_t kOutputBuffer = 1 << 16;

// Makes `levels` directories named `level` one in another below `top`
// (each made from the one it is in: their whole path is too long for
// mkdir()), and the file `name` holding `content` in the deepest.
void make_deep_file(const std::string& top, int levels, const std::string& level,
                    const std::string& name, const std::string& content) {
  ASSERT_EQ(mkdir(top.c_str(), 0755), 0);
  int at = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int k = 0; k < levels && at >= 0; ++k) {
    ASSERT_EQ(mkdirat(at, level.c_str(), 0755), 0);
    const int below = openat(at, level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(at);
    at = below;
  }
  ASSERT_GE(at, 0);
  const int fd = openat(at, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  close(at);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  close(fd);
}

struct write_bounds_case {
  const char* name;
  std::vector<std::string> arguments;
  int deep_levels;  // 0: no deep tree
};

void PrintTo(const write_bounds_case& c, std::ostream* os) { *os << c.name; }

const std::string kDeepLevel(250, 'd');

const write_bounds_case kWriteBoundsCases[] = {
    // Lines of 8 to 13 bytes: no multiple of them fills the buffer.
    {"many_lines", {"-n", "doc.txt"}, 0},
    // A name of 75,000 bytes between short lines.
    {"line_longer_than_the_buffer", {"-r", "doc.txt", "tree", "z.txt"}, 300},
};

class write_bounds : public in_temp_dir<write_bounds_case> {};

TEST_P(write_bounds, every_write_ends_a_line) {
  const write_bounds_case& c = GetParam();
  make_fixture(dir_.path, kDictionary);
  std::string document;
  for (int k = 0; k < 30000; ++k) document += "hello wrold\n";
  make_fixture(dir_.path, file("doc.txt", document));
  make_fixture(dir_.path, file("z.txt", "zz\n"));
  std::string expected;
  if (c.deep_levels == 0) {
    for (int k = 1; k <= 30000; ++k) expected += std::to_string(k) + ":wrold\n";
  } else {
    ASSERT_NO_FATAL_FAILURE(
        make_deep_file(dir_.path + "/tree", c.deep_levels, kDeepLevel, "end.txt", "zz\n"));
    for (int k = 0; k < 30000; ++k) expected += "doc.txt:wrold\n";
    expected += "tree/";
    for (int k = 0; k < c.deep_levels; ++k) expected += kDeepLevel + "/";
    expected += "end.txt:zz\nz.txt:zz\n";
  }

  int channel[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, channel), 0);
  // Room for the longest write, as a record is sent whole or not at all.
  const int room = 1 << 20;
  ASSERT_EQ(setsockopt(channel[1], SOL_SOCKET, SO_SNDBUF, &room, sizeof room), 0);
  const int in_fd = open_file("/dev/null", O_RDONLY);
  const int err_fd = open_file(dir_.path + "/err.txt", O_WRONLY | O_CREAT | O_TRUNC);
  ASSERT_GE(in_fd, 0);
  ASSERT_GE(err_fd, 0);
  child_process run(start_list_program(dir_.path, c.arguments, in_fd, channel[1], err_fd));
  close(in_fd);
  close(err_fd);
  close(channel[1]);
  std::string shown;
  std::vector<std::size_t> ends;  // where each write ended in `shown`
  std::vector<char> record(4 << 20);
  for (;;) {
    const ssize_t got = recv(channel[0], record.data(), record.size(), 0);
    if (got <= 0) break;
    shown.append(record.data(), static_cast<std::size_t>(got));
    ends.push_back(shown.size());
  }
  close(channel[0]);
  ASSERT_TRUE(run.wait(20)) << "the run did not end";

  EXPECT_TRUE(shown == expected) << shown.size() << " bytes shown of " << expected.size();
  EXPECT_EQ(read_all(dir_.path + "/err.txt"), "");
  ASSERT_TRUE(WIFEXITED(run.status())) << "ended by signal " << WTERMSIG(run.status());
  EXPECT_EQ(WEXITSTATUS(run.status()), 1);
  // A write may end inside a line only when that line is longer than the
  // buffer.
  std::size_t cut_lines = 0;
  for (std::size_t end : ends) {
    if (shown[end - 1] == '\n') continue;
    const std::size_t start = shown.rfind('\n', end - 1);
    const std::size_t stop = shown.find('\n', end);
    const std::size_t length = stop - (start == std::string::npos ? 0 : start + 1);
    EXPECT_GT(length, kOutputBuffer) << "a write ended inside a line of " << length
                                     << " bytes, at byte " << end;
    ++cut_lines;
  }
  EXPECT_EQ(cut_lines != 0, c.deep_levels != 0) << "only the long line is cut";
}

INSTANTIATE_TEST_SUITE_P(cases, write_bounds,
                         testing::ValuesIn(cases_where(kWriteBoundsCases,
                                                       [](const write_bounds_case&) {
                                                         return posix_run() &&
                                                                !list_program_path.empty();
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(write_bounds);

}  // namespace
