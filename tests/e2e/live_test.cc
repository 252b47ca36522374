// spellcheck-list on input that is still being written: each read's words
// are checked as they arrive, and a line reaches a pipe or a terminal before
// the writer sends more; the same bytes in pieces of any size list the same.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/e2e/harness.h"
#include "tests/reference.h"
#include "tests/temp_dir.h"

namespace {

bool write_all(int fd, const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

// Bytes written into a pipe that its reader has not taken yet.
int unread_in_pipe(int fd) {
  int waiting = -1;
  return ioctl(fd, FIONREAD, &waiting) == 0 ? waiting : -1;
}

enum class input_from { pipe, fifo };

struct live_case {
  const char* name;
  input_from from;
  bool terminal_output;                // otherwise a pipe the test reads
  std::vector<std::string> arguments;  // "doc.fifo" names the FIFO
  // What the writer sends, a part at a time, and what must have shown
  // before the next part is sent (all of it so far, as the reader sees it).
  std::vector<std::pair<std::string, std::string>> parts;
  int status;
};

void PrintTo(const live_case& c, std::ostream* os) { *os << c.name; }

const live_case kLiveCases[] = {
    {"pipe_into_a_pipe", input_from::pipe, false, {"-n"},
     {{"wrold\n", "1:wrold\n"}, {"hello xyzzy\n", "1:wrold\n2:xyzzy\n"}}, 1},
    {"pipe_onto_a_terminal", input_from::pipe, true, {"-n"},
     {{"wrold\n", "1:wrold\r\n"}, {"hello xyzzy\n", "1:wrold\r\n2:xyzzy\r\n"}}, 1},
    {"fifo_into_a_pipe", input_from::fifo, false, {"doc.fifo"},
     {{"Helo, ", "Helo,\n"}, {"world zz ", "Helo,\nzz\n"}}, 1},
    // A word a write cuts in two is one word, listed once it ends.
    {"word_cut_by_a_write", input_from::pipe, false, {"-n"},
     {{"hello wro", ""}, {"ld hello zz\n", "1:wrold\n1:zz\n"}}, 1},
    {"count_at_the_end", input_from::pipe, false, {"-c"},
     {{"wrold\n", ""}, {"zz hello\n", ""}}, 1},
};

class live_test : public in_temp_dir<live_case> {};

TEST_P(live_test, each_line_before_the_next_part) {
  const live_case& c = GetParam();
  make_fixture(dir_.path, kDictionary);
  int input[2] = {-1, -1}, output[2] = {-1, -1}, error[2] = {-1, -1};
  if (c.from == input_from::pipe) {
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  } else {
    make_fixture(dir_.path, fifo("doc.fifo", ""));
  }
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(error, O_CLOEXEC), 0);
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  const int null_in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int in_fd = input[0] >= 0 ? input[0] : null_in;
  // On a terminal, standard output is that terminal, as the leader of its
  // session.
  child_process run(c.terminal_output
                        ? start_list_on_terminal(dir_.path, c.arguments, terminal,
                                                 {.in_fd = in_fd, .err_fd = error[1]})
                        : start_list_program(dir_.path, c.arguments, in_fd, output[1], error[1]));
  close(null_in);
  if (input[0] >= 0) close(input[0]);
  close(output[1]);
  close(error[1]);
  // The FIFO opens once the run opens it for reading.
  int writer = input[1];
  if (c.from == input_from::fifo) writer = open((dir_.path + "/doc.fifo").c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  const int shows_on = c.terminal_output ? terminal.master : output[0];

  std::string shown;
  for (std::size_t i = 0; i < c.parts.size(); ++i) {
    SCOPED_TRACE("part " + std::to_string(i + 1));
    ASSERT_TRUE(write_all(writer, c.parts[i].first));
    if (!c.parts[i].second.empty()) {
      EXPECT_TRUE(read_until(shows_on, shown, c.parts[i].second, 20))
          << "before the next part the output showed: " << shown;
    }
  }
  close(writer);
  ASSERT_TRUE(run.wait(20));
  std::string err;
  read_at_least(error[0], err, 1 << 16, 200);
  const std::string ending = c.arguments[0] == "-c" ? "2\n" : c.parts.back().second;
  read_until(shows_on, shown, ending, 5);
  close(output[0]);
  close(error[0]);

  ASSERT_TRUE(WIFEXITED(run.status())) << "ended by signal " << WTERMSIG(run.status());
  EXPECT_EQ(WEXITSTATUS(run.status()), c.status);
  EXPECT_EQ(shown, ending);
  EXPECT_EQ(err, "");
}

// Wine's pipes and FIFOs are not a Windows console's.
bool lists_natively() { return !list_program_path.empty() && !windows; }

INSTANTIATE_TEST_SUITE_P(cases, live_test,
                         testing::ValuesIn(cases_where(kLiveCases,
                                                       [](const live_case&) {
                                                         return lists_natively();
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(live_test);

// The same document through a pipe in pieces of one size at a time, each
// read by the run before the next is written (the pipe is empty again), so
// that every read holds one piece: the lines and the count are those of the
// document read whole.
class pieces_test : public in_temp_dir<only_where> {};

TEST_P(pieces_test, any_piece_size_lists_the_same) {
  make_fixture(dir_.path, kDictionary);
  std::string document = "Hello, wrold! (Helo...)\n\n  ice-cream ICE-CREAM zz\t\xC3\xA9t\xC3\xA9\r\n";
  document += std::string(70, 'q') + " hello " + std::string(200, ' ') + "World. xyzzy";
  std::string expected;
  for (const std::string& line : reference_missing(kDictionaryWords, document, 64))
    expected += line + "\n";
  for (std::size_t piece : {1, 2, 3, 5, 63, 64, 65, 4096}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    int input[2], output[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    child_process run(start_list_program(dir_.path, {"-n"}, input[0], output[1], null_fd));
    close(null_fd);
    close(input[0]);
    close(output[1]);
    for (std::size_t at = 0; at < document.size(); at += piece) {
      ASSERT_TRUE(write_all(input[1], document.substr(at, piece)));
      ASSERT_TRUE(wait_until([&] { return unread_in_pipe(input[1]) == 0; }, 20));
    }
    close(input[1]);
    std::string shown;
    ASSERT_TRUE(run.wait(20));
    read_at_least(output[0], shown, expected.size() + 1, 2000);
    close(output[0]);
    ASSERT_TRUE(WIFEXITED(run.status()));
    EXPECT_EQ(WEXITSTATUS(run.status()), 1);
    EXPECT_EQ(shown, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(, pieces_test, testing::ValuesIn(instance_where(lists_natively(), "native")),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(pieces_test);

}  // namespace
