/*
 * Runs the programs under test from end to end and checks what they print. A case travels through
 * check_case: fixtures are made in a scratch directory, run_program forks and execs the program
 * with its streams on files or pipes, and the captured bytes are compared with the rendered
 * transcript. Interactive tests instead start a child on a pseudo terminal, feed it, and follow
 * its state through /proc rather than by guessing at delays. The globals at the top are read
 * whenever a command is built, so they must be set before a start. A child that fails in its
 * checked setup exits with 126, and one whose exec fails with 127.
 */
#include "tests/e2e/harness.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/temp_dir.h"

std::string program_path;
std::string list_program_path;
std::string fix_program_path;
// Words put in front of the program on its command line; empty means that the program runs
// directly.
std::vector<std::string> emulator;
// Changes the expected output (line ends and pause prompt) and drops the cases marked native_only.
bool windows = false;
// Switches off the address space limit and drops the cases marked huge.
bool checked = false;
std::string pause_prompt = "Press any key to continue... ";
std::string test_program_path;
// The same kind of prefix for this test program when it is started as a helper. When set, it also
// marks the run as slow in applies().
std::vector<std::string> self_emulator;

// Turns a platform-neutral transcript into the bytes to expect. The kPause character is a marker
// and never reaches the output itself. With windows set, "a\n" followed by kPause gives "a\r\n"
// and then pause_prompt; otherwise it gives just "a\n".
std::string render_expected(const std::string& transcript) {
  std::string out;
  for (char c : transcript) {
    if (c == kPause[0])
      out += windows ? pause_prompt : "";
    else if (c == '\n' && windows)
      out += "\r\n";
    else
      out += c;
  }
  return out;
}

// The bytes as they look after a terminal has turned each newline into carriage return and
// newline. A "\r\n" already in the text therefore becomes "\r\r\n".
std::string on_terminal(const std::string& bytes) {
  std::string out;
  for (char c : bytes) out += c == '\n' ? "\r\n" : std::string(1, c);
  return out;
}

// Overlapping matches count, because the search resumes one byte after the last hit: "aa" occurs
// twice in "aaa". An empty part matches at each position, the end included, so "ab" gives 3.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// Works on a copy, so the caller's settings stay as they were. Without ICANON a read need not wait
// for a whole line; VMIN 1 with VTIME 0 makes it block until one byte is there, with no timer.
// ISIG is left alone, so keys such as Ctrl-C still send their signals if they did before.
termios key_mode_of(termios normal) {
  normal.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  normal.c_cc[VMIN] = 1;
  normal.c_cc[VTIME] = 0;
  return normal;
}

// A result of 0 means that nothing is waiting, while -1 means that the question itself failed.
int unread_input(int slave) {
  int waiting = -1;
  return ioctl(slave, FIONREAD, &waiting) == 0 ? waiting : -1;
}

// Takes the rchar counter, which covers bytes handed over by read calls from pipes and terminals
// too, not just from disk. A process that is gone gives 0, the same as one that has read nothing,
// so a caller cannot tell the two apart here.
std::uint64_t bytes_read(pid_t pid) {
  std::istringstream io(read_all("/proc/" + std::to_string(pid) + "/io"));
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

std::string report(const std::string& count) {
  return "Spell Check Complete!\n\n" + count + " Issues Found!\n\n" + kPause;
}
std::string transcript(const std::string& count) { return kStart + kChecking + report(count); }

// Undoes report(): takes the text between the start of the line and " Issues Found!", so
// "Complete!\n\n12 Issues Found!" gives "12". When no newline comes before it, rfind returns npos
// and adding 1 wraps to 0, the start of the text. An empty result means that there was no such
// line.
std::string count_in(const std::string& transcript) {
  const std::size_t end = transcript.find(" Issues Found!");
  if (end == std::string::npos) return "";
  const std::size_t start = transcript.rfind('\n', end) + 1;
  return transcript.substr(start, end - start);
}

fixture file(std::string name, std::string content) {
  return {fixture::file, std::move(name), std::move(content)};
}
fixture directory(std::string name) { return {fixture::directory, std::move(name), ""}; }
// The target is stored as given, so a relative one is resolved from the directory that holds the
// link.
fixture symlink_to(std::string name, std::string target) {
  return {fixture::symlink, std::move(name), std::move(target)};
}
// The size is the length of the whole file, with the start bytes counted in it, as make_fixture
// sets the length after writing them.
fixture sparse(std::string name, std::uint64_t size, std::string start) {
  return {fixture::sparse_file, std::move(name), std::move(start), size};
}
// The bytes are not written when the FIFO is made: run_program forks a writer for them once the
// program has been started.
fixture fifo(std::string name, std::string written) {
  return {fixture::fifo, std::move(name), std::move(written)};
}
// The size counts the repeated bytes alone; before and after come on top of it, as the disk space
// sum in check_case also assumes.
fixture repeated(std::string name, std::string piece, std::uint64_t size,
                 std::string before, std::string after) {
  return {fixture::repeated, std::move(name), std::move(piece), size, std::move(before),
          std::move(after)};
}
// The source path is used as it stands, not relative to the directory of the fixture.
fixture copy_of(std::string name, std::string source) {
  return {fixture::copy, std::move(name), std::move(source)};
}
// A file its reader may not read; a run as root is made as user nobody.
fixture unreadable(std::string name, std::string content) {
  return {fixture::unreadable, std::move(name), std::move(content)};
}


// Fixtures are made in the order of the case's list, so a directory must come before the files
// inside it. A failed ASSERT returns from this function, which is why it returns nothing; the
// std::filesystem calls throw instead.
void make_fixture(const std::string& dir, const fixture& f) {
  std::string path = dir + "/" + f.name;
  switch (f.what) {
    case fixture::file:
      write_file(path, f.content);
      break;
    case fixture::directory:
      std::filesystem::create_directory(path);
      break;
    case fixture::symlink:
      std::filesystem::create_symlink(f.content, path);
      break;
    case fixture::sparse_file: {
      int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(write(fd, f.content.data(), f.content.size()),
                static_cast<ssize_t>(f.content.size()));
      // Growing the file this way leaves a hole that reads as zeros, so a huge size takes hardly
      // any disk where the file system supports holes.
      ASSERT_EQ(ftruncate(fd, static_cast<off_t>(f.size)), 0);
      close(fd);
      break;
    }
    case fixture::fifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      break;
    case fixture::repeated: {
      std::ofstream out(path, std::ios::binary);
      out << f.before;
      // Pieces are gathered into a block of about 1 MiB, so that a file of gigabytes takes few
      // writes. The piece must hold at least one byte and at most 1 MiB.
      std::string block;
      while (block.size() < (1u << 20)) block += f.content;
      // Cuts the block to whole pieces, so that blocks written one after another join without a
      // break in the pattern. A piece of 3 bytes gives 1048576 / 3 * 3 = 1048575.
      block.resize((1u << 20) / f.content.size() * f.content.size());
      std::uint64_t left = f.size;
      while (left > 0) {
        // The last round may write part of a block and end in the middle of a piece, since the
        // size is met to the byte.
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
        out.write(block.data(), static_cast<std::streamsize>(n));
        left -= n;
      }
      out << f.after;
      ASSERT_TRUE(out.good());
      break;
    }
    case fixture::copy:
      std::filesystem::copy_file(f.content, path);
      break;
    case fixture::unreadable:
      write_file(path, f.content);
      // The mode is taken away after the content is written, as the file could not be opened for
      // writing afterwards by an ordinary user.
      std::filesystem::permissions(path, std::filesystem::perms::none);
      // A run as nobody must still reach its working directory.
      std::filesystem::permissions(dir, std::filesystem::perms::owner_all |
                                            std::filesystem::perms::group_read |
                                            std::filesystem::perms::group_exec |
                                            std::filesystem::perms::others_read |
                                            std::filesystem::perms::others_exec);
      break;
  }
}

// Reads to the end instead of asking for the size first, as files under /proc report a size of 0.
// A file that cannot be opened gives an empty string, which the /proc readers below take to mean
// that the process is gone.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}


namespace {

// The order is emulator, program, arguments, which lets an emulator take the program as its own
// first operand. With an empty emulator the program itself is the word that gets executed.
std::vector<std::string> command_of(const std::string& program,
                                    const std::vector<std::string>& arguments) {
  std::vector<std::string> args = emulator;
  args.push_back(program);
  args.insert(args.end(), arguments.begin(), arguments.end());
  return args;
}

}  // namespace

std::vector<std::string> program_command(const std::vector<std::string>& arguments) {
  return command_of(program_path, arguments);
}

std::vector<std::string> list_command(const std::vector<std::string>& arguments) {
  return command_of(list_program_path, arguments);
}

std::vector<std::string> fix_command(const std::vector<std::string>& arguments) {
  return command_of(fix_program_path, arguments);
}

// Uses self_emulator and not emulator, because this test program and the programs under test may
// need different ways of running.
std::vector<std::string> helper_command(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = self_emulator;
  args.push_back(test_program_path);
  args.insert(args.end(), arguments.begin(), arguments.end());
  return args;
}

// Takes the words by value because argv points into them, and they must stay in place until exec
// replaces the process. It returns to no one: if exec fails, _exit ends the forked copy without
// flushing stdio buffers or running exit handlers inherited from the test.
void exec_command(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Once the child is reaped, further calls return true at once and the status stays readable. After
// a timeout pid_ becomes -1, so that no later call signals or waits for a number that the kernel
// may have given to another process; such calls return false.
bool child_process::wait(int seconds) {
  if (reaped_) return true;
  if (pid_ <= 0) return false;
  reaped_ = wait_for_exit(pid_, status_, seconds);
  if (!reaped_) pid_ = -1;  // killed and reaped there
  return reaped_;
}

// The blocking waitpid after SIGKILL leaves no zombie behind. The child then counts as reaped, so
// a later wait() returns true although the child did not end by itself.
void child_process::kill_now() {
  if (pid_ <= 0 || reaped_) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, &status_, 0);
  reaped_ = true;
}

// Returns in the parent without waiting; the caller must reap the child, and gets -1 if fork
// failed.
pid_t start_command(const std::string& dir, const std::vector<std::string>& command, int in_fd,
                    int out_fd, int err_fd) {
  std::vector<pid_t> writers;
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    // The original descriptors stay open in the child beside these copies unless they are marked
    // close-on-exec. A caller that passes one end of a pipe must therefore mark the other end, or
    // the program would hold it too.
    dup2(in_fd, STDIN_FILENO);
    dup2(out_fd, STDOUT_FILENO);
    dup2(err_fd, STDERR_FILENO);
    exec_command(command);
  }
  return pid;
}

pid_t start_program(const std::string& dir, const std::vector<std::string>& arguments, int in_fd,
                    int out_fd, int err_fd) {
  return start_command(dir, program_command(arguments), in_fd, out_fd, err_fd);
}

pid_t start_list_program(const std::string& dir, const std::vector<std::string>& arguments,
                         int in_fd, int out_fd, int err_fd) {
  return start_command(dir, list_command(arguments), in_fd, out_fd, err_fd);
}

pseudo_terminal::pseudo_terminal() {
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) master = slave = -1;
  // No child but the one on the terminal may hold either end.
  if (master >= 0) fcntl(master, F_SETFD, FD_CLOEXEC);
  // The copies that dup2 makes on the three standard descriptors do not inherit this flag, so the
  // program on the terminal still gets its slave side.
  if (slave >= 0) fcntl(slave, F_SETFD, FD_CLOEXEC);
}

pseudo_terminal::~pseudo_terminal() {
  if (master >= 0) close(master);
  if (slave >= 0) close(slave);
}

// The structure starts zeroed, so a failed query gives all zeros and not leftover memory.
termios pseudo_terminal::settings() const {
  termios now{};
  tcgetattr(slave, &now);
  return now;
}

namespace {

// Everything a run on a terminal may be given besides its command line.
struct terminal_start {
  // A descriptor of 0 or more in here takes the place of the terminal on that stream; a negative
  // one leaves the terminal there.
  terminal_wiring wiring = {};
  std::string stdout_path = "";              // standard output into this file
  std::vector<std::string> environment = {};  // as start_command_on_terminal reads it
};

// Later steps override earlier ones: the terminal goes on all three streams, then the given
// descriptors replace it, then stdout_path replaces standard output. The directory is changed
// first, so a relative stdout_path lands in dir.
pid_t start_with_terminal(const std::string& dir, const std::vector<std::string>& command,
                          const pseudo_terminal& terminal, const terminal_start& how) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  close(terminal.master);
  if (chdir(dir.c_str()) != 0) _exit(126);
  if (how.wiring.controlling) {
    // login_tty starts a new session, makes the slave its controlling terminal and puts it on the
    // three standard descriptors.
    if (login_tty(terminal.slave) != 0) _exit(126);
  } else {
    // The terminal is only inherited on the three descriptors.
    if (setsid() < 0) _exit(126);
    // A session begun with setsid has no controlling terminal, so the program can read and write
    // here, but opening /dev/tty fails and keys on this terminal send it no signals.
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
      if (dup2(terminal.slave, fd) < 0) _exit(126);
  }
  // Indexed by descriptor number, which works because standard input, output and error are 0, 1
  // and 2.
  const int given[] = {how.wiring.in_fd, how.wiring.out_fd, how.wiring.err_fd};
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    if (given[fd] >= 0 && dup2(given[fd], fd) < 0) _exit(126);
  if (!how.stdout_path.empty()) {
    int out = open(how.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(126);
  }
  for (const std::string& change : how.environment) {
    // "A=b" sets a variable, "A=" sets it to the empty string and "A" removes it. The split is at
    // the first equals sign, so "A=b=c" sets A to "b=c". Changes are made in order, and the last
    // one for a name wins.
    const std::size_t equals = change.find('=');
    if (equals == std::string::npos)
      unsetenv(change.c_str());
    else
      setenv(change.substr(0, equals).c_str(), change.c_str() + equals + 1, 1);
  }
  exec_command(command);
}

}  // namespace

pid_t start_on_terminal(const std::string& dir, const std::vector<std::string>& arguments,
                        const pseudo_terminal& terminal, const std::string& stdout_path) {
  return start_with_terminal(dir, program_command(arguments), terminal,
                             {.stdout_path = stdout_path});
}

pid_t start_on_terminal(const std::string& dir, const std::vector<std::string>& arguments,
                        const pseudo_terminal& terminal, const terminal_wiring& wiring) {
  return start_with_terminal(dir, program_command(arguments), terminal, {.wiring = wiring});
}

pid_t start_list_on_terminal(const std::string& dir, const std::vector<std::string>& arguments,
                             const pseudo_terminal& terminal, const terminal_wiring& wiring) {
  return start_with_terminal(dir, list_command(arguments), terminal, {.wiring = wiring});
}

pid_t start_command_on_terminal(const std::string& dir, const std::vector<std::string>& command,
                                const pseudo_terminal& terminal,
                                const std::vector<std::string>& environment) {
  return start_with_terminal(dir, command, terminal, {.environment = environment});
}

// The body runs in a forked copy, so what it changes in memory is not seen by the test; it has to
// report through a descriptor, a file or its exit status. The _exit keeps the copy from going on
// with the rest of the test.
pid_t start_helper(const std::function<void()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  return pid;
}

namespace {

// A pipe may take just part of the bytes, so each round goes on from where the last one stopped.
// An error, an interrupted call included, ends it with false; a size of 0 is a success without any
// call.
bool write_all(int fd, const char* bytes, std::size_t size) {
  for (std::size_t at = 0; at < size;) {
    ssize_t n = write(fd, bytes + at, size - at);
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// The child blocks in open until someone reads the FIFO, writes the first part, and then waits for
// a byte on the release pipe before it writes the rest. The caller owns both the process and the
// returned descriptor. Closing that descriptor without writing to it makes the child exit with 1
// and leave the rest unwritten.
fifo_writer start_fifo_writer(const std::string& path, const std::string& first,
                              const std::string& rest) {
  int release[2];
  // No run started later may hold the writing end: the writer would never
  // see it close.
  if (pipe2(release, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    // The child must drop its own copy of the writing end, or its read would never report that the
    // caller has closed the pipe.
    close(release[1]);
    int fd = open(path.c_str(), O_WRONLY);
    if (fd < 0 || !write_all(fd, first.data(), first.size())) _exit(1);
    char go;
    if (read(release[0], &go, 1) != 1) _exit(1);
    _exit(write_all(fd, rest.data(), rest.size()) ? 0 : 1);
  }
  close(release[0]);
  return {pid, release[1]};
}

pid_t start_job_member(const std::string& dir, const std::vector<std::string>& command,
                       const job_member& how) {
  pid_t pid = fork();
  if (pid == 0) {
    // Group 0 makes the child the leader of a new group named after its own pid; another number
    // joins that group.
    setpgid(0, how.group);
    // Setting the foreground group from a background group raises SIGTTOU, whose default action is
    // to stop the caller. So this comes before the loop that restores that default.
    if (how.foreground) tcsetpgrp(how.terminal, how.group == 0 ? getpid() : how.group);
    for (int s : {SIGTTOU, SIGTTIN, SIGTSTP}) signal(s, SIG_DFL);
    // An ignored signal stays ignored across exec. These come after the defaults, so a signal
    // named in both ends up ignored.
    for (int s : how.ignored) signal(s, SIG_IGN);
    if (how.on_terminal)
      for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(how.terminal, fd);
    // Given descriptors come after the terminal, so they replace it on their stream.
    if (how.in_fd >= 0) dup2(how.in_fd, STDIN_FILENO);
    if (how.out_fd >= 0) dup2(how.out_fd, STDOUT_FILENO);
    if (chdir(dir.c_str()) != 0) _exit(126);
    exec_command(command);
  }
  // Set on both sides, so that neither the shell nor the job acts on a
  // group that is not there yet.
  setpgid(pid, how.group == 0 ? pid : how.group);
  return pid;
}

// Either way the child has been reaped on return, so its pid must not be waited for or signalled
// again. False means that the time ran out and the child was killed here.
bool wait_for_exit(pid_t pid, int& status, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The search covers all of shown, so text left by an earlier call counts, and a match split
// between two reads is still found. Bytes that arrive after the wanted text stay in shown for the
// next call.
bool read_until(int fd, std::string& shown, const std::string& wanted, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (shown.find(wanted) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    struct pollfd p = {fd, POLLIN, 0};
    // The short poll brings the loop back to the deadline check even if nothing arrives.
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[256];
    ssize_t got = read(fd, buffer, sizeof buffer);
    // Reading a terminal's master fails once the other side has been closed, so an error is taken
    // as the end, like a read of 0 bytes.
    if (got <= 0) return false;
    shown.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// The size is the total length of shown, not the number of new bytes. The caller has to check the
// length afterwards, as running out of time and reaching the end look alike.
void read_at_least(int fd, std::string& shown, std::size_t size, int milliseconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (shown.size() < size && std::chrono::steady_clock::now() < deadline) {
    struct pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char buffer[4096];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return;
    shown.append(buffer, static_cast<std::size_t>(got));
  }
}

namespace {

// The one-letter state in /proc/PID/stat (R, S, D, T, Z...), or 0 when the
// process is gone.
char state_of(pid_t pid) {
  const std::string stat = read_all("/proc/" + std::to_string(pid) + "/stat");
  // The program name stands in parentheses and may itself hold spaces or ')', so the last ')'
  // marks its end. In "12 (a) b) S 1" the state is two characters after it.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return 0;
  return stat[close + 2];
}

// A signal mask from /proc/PID/status ("SigPnd:\t0000000000000000").
std::uint64_t status_mask(const std::string& status, const std::string& key) {
  // The leading newline ties the key to the start of a line. Skipping the key plus 2 passes that
  // newline and the colon, and strtoull skips the tab before the hexadecimal digits.
  const std::size_t at = status.find("\n" + key + ":");
  if (at == std::string::npos) return 0;
  return std::strtoull(status.c_str() + at + key.size() + 2, nullptr, 16);
}

}  // namespace

// A zombie counts as ended although nobody has reaped it, so this can be asked without using up
// the exit status.
bool has_ended(pid_t pid) {
  const char state = state_of(pid);
  return state == 0 || state == 'Z' || state == 'X';
}

bool is_stopped(pid_t pid) { return state_of(pid) == 'T'; }

// Tells whether the process has settled: it is stopped, or asleep with no signal left that it
// would still have to act on.
bool at_rest(pid_t pid) {
  // A stopped process takes no signal but SIGKILL and SIGCONT, which wake
  // it at once: whatever else is on its way waits for it to be continued.
  const char state = state_of(pid);
  if (state == 'T') return true;
  if (state != 'S') return false;
  const std::string status = read_all("/proc/" + std::to_string(pid) + "/status");
  // SigPnd holds signals for the thread and ShdPnd those for the whole process; either could wake
  // it.
  const std::uint64_t pending = status_mask(status, "SigPnd") | status_mask(status, "ShdPnd");
  // A blocked signal cannot wake the process: pending 0x4 with blocked 0x4 leaves 0. The state is
  // read again because the process may have woken between the two reads of /proc.
  return (pending & ~status_mask(status, "SigBlk")) == 0 && state_of(pid) == 'S';
}

namespace {

// A call that a thread of this process makes on a pipe of its own and that
// waits there, and how the test knows it in /proc/.../syscall: the argument
// that holds (the descriptor, the count of descriptors) and its value.
struct waiting_call {
  std::function<void(int read_end, int write_end)> make;  // in the thread
  int argument;                                             // 0 or 1
  // Worked out when the pipe exists, as its descriptor numbers are not known before.
  std::function<long(int read_end, int write_end)> value;
  bool to_write = false;  // waits for room on a full pipe, not for input
};

// The number that the kernel shows for `call` as this test program's C
// library makes it: a thread makes it, and its /proc entry is read while it
// waits. That is the number a program of the same build shows for it,
// natively or under the same emulator (under qemu-user the host's, which
// no header of the target names); its arguments tell the call from anything
// else the thread may wait in on its way.
long number_of(const waiting_call& call) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  if (call.to_write) {
    // Non-blocking while filling, so that the loop ends when the pipe is full; blocking again
    // afterwards, so that the thread's call really waits.
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    static const char filler[4096] = {};
    while (write(ends[1], filler, sizeof filler) > 0) {
    }
    fcntl(ends[1], F_SETFL, 0);
  }
  // Written by the thread and polled from here, hence atomic; 0 means that the thread has not got
  // that far.
  std::atomic<pid_t> thread_id{0};
  std::thread waiter([&] {
    thread_id = static_cast<pid_t>(syscall(SYS_gettid));
    call.make(ends[0], ends[1]);
  });
  long number = -1;
  wait_until(
      [&] {
        if (thread_id == 0) return false;
        const std::string task =
            "/proc/" + std::to_string(getpid()) + "/task/" + std::to_string(thread_id);
        // The line reads "running" while the thread is not blocked, and then the number fails to
        // parse. Otherwise the call number comes first, followed by its arguments in hexadecimal:
        // with descriptor 5, "0x5" parses to 5 and is compared with what value() returns.
        std::istringstream line(read_all(task + "/syscall"));
        long n = -1;
        std::string arguments[2];
        if (!(line >> n >> arguments[0] >> arguments[1])) return false;
        if (std::strtol(arguments[call.argument].c_str(), nullptr, 16) !=
            call.value(ends[0], ends[1]))
          return false;
        number = n;
        return true;
      },
      20);
  // Room for the writer, or input for the reader.
  static char drained[1 << 16];
  // The thread has to be let go whether or not its number was found, or the join below would wait
  // forever.
  if (call.to_write) {
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    while (read(ends[0], drained, sizeof drained) > 0) {
    }
  } else if (write(ends[1], "x", 1) != 1)
    number = -1;
  // Joined before the ends are closed, since the thread uses them and refers to local variables of
  // this function.
  waiter.join();
  close(ends[0]);
  close(ends[1]);
  return number;
}

long descriptor(int read_end, int) { return read_end; }
long one(int, int) { return 1; }
// The first argument of select is the highest descriptor plus one, so a pipe read at 5 shows 6.
long past_the_reader(int read_end, int) { return read_end + 1; }

void read_one(int read_end, int) {
  char byte;
  if (read(read_end, &byte, 1) < 0) return;
}
void poll_one(int read_end, int) {
  pollfd p = {read_end, POLLIN, 0};
  poll(&p, 1, -1);
}
void ppoll_one(int read_end, int) {
  pollfd p = {read_end, POLLIN, 0};
  ppoll(&p, 1, nullptr, nullptr);
}
void select_one(int read_end, int) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(read_end, &set);
  select(read_end + 1, &set, nullptr, nullptr, nullptr);
}
void pselect_one(int read_end, int) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(read_end, &set);
  pselect(read_end + 1, &set, nullptr, nullptr, nullptr, nullptr);
}
void write_one(int, int write_end) {
  if (write(write_end, "x", 1) < 0) return;
}
void writev_one(int, int write_end) {
  char byte = 'x';
  iovec piece = {&byte, 1};
  if (writev(write_end, &piece, 1) < 0) return;
}
void poll_for_room(int, int write_end) {
  pollfd p = {write_end, POLLOUT, 0};
  poll(&p, 1, -1);
}

// The numbers of the calls a run waits in, learned once.
const std::vector<long>& numbers_of(const std::vector<waiting_call>& calls,
                                    std::vector<long>& learned) {
  // The list is filled on the first call and reused; learning starts a thread and a pipe for each
  // entry, so the first question costs more than later ones.
  if (learned.empty())
    for (const waiting_call& call : calls) learned.push_back(number_of(call));
  return learned;
}

const std::vector<long>& input_waits() {
  static std::vector<long> learned;
  // The read call must stay first, as read_call_number takes element 0.
  return numbers_of({{read_one, 0, descriptor},
                     {poll_one, 1, one},
                     {ppoll_one, 1, one},
                     {select_one, 0, past_the_reader},
                     {pselect_one, 0, past_the_reader}},
                    learned);
}

const std::vector<long>& output_waits() {
  static std::vector<long> learned;
  const auto writer = [](int, int write_end) -> long { return write_end; };
  // The final true asks number_of for a full pipe, without which these calls would return at once
  // instead of waiting.
  return numbers_of({{write_one, 0, writer, true},
                     {writev_one, 0, writer, true},
                     {poll_for_room, 1, one, true}},
                    learned);
}

// Whether the process is asleep in one of `calls`.
bool asleep_in(pid_t pid, const std::vector<long>& calls) {
  // Compares the call number alone and not its arguments, so waiting in read on any descriptor
  // counts as waiting for input.
  if (state_of(pid) != 'S') return false;
  std::istringstream call(read_all("/proc/" + std::to_string(pid) + "/syscall"));
  long number = -1;
  if (!(call >> number)) return false;  // "running"
  return std::find(calls.begin(), calls.end(), number) != calls.end();
}

}  // namespace

bool waiting_for_input(pid_t pid) { return asleep_in(pid, input_waits()); }

bool waiting_to_write(pid_t pid) { return asleep_in(pid, output_waits()); }

long read_call_number() { return input_waits()[0]; }

// True when the process leads its session (session id equal to its pid) and the controlling
// terminal of that session is the device behind terminal_fd.
bool leads_session_of(pid_t pid, int terminal_fd) {
  const std::string fields = read_all("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = fields.rfind(')');
  if (close == std::string::npos) return false;
  // After the name: state, parent, group, session, controlling terminal.
  char state = 0;
  long parent = 0, group = 0, session = 0;
  unsigned long terminal = 0;
  if (std::sscanf(fields.c_str() + close + 1, " %c %ld %ld %ld %lu", &state, &parent, &group,
                  &session, &terminal) != 5)
    return false;
  struct stat device {};
  if (fstat(terminal_fd, &device) != 0) return false;
  // The kernel's encoding of a device number there: minor's low byte, the
  // major, then the rest of the minor.
  const unsigned long major_part = (terminal >> 8) & 0xfff;
  // Terminal 300 under major 136 is stored as 0x10882c: the low byte gives 0x2c and the shifted
  // part 0x100, together 300, while bits 8 to 19 give 136.
  const unsigned long minor_part = (terminal & 0xff) | ((terminal >> 12) & 0xfff00);
  return session == pid && major_part == major(device.st_rdev) &&
         minor_part == minor(device.st_rdev);
}

// Looks at direct children alone. Between fork and exec a child still shows its parent's program,
// so it is not found yet and the caller may have to ask again.
pid_t child_running(pid_t parent, const std::string& path) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = read_all(entry.path().string() + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) != 2 || ppid != parent)
      continue;
    std::error_code not_same;
    // Compares the files themselves and not their names, so another path to the same program also
    // matches. The error code overload matters because a process may vanish during the scan.
    if (std::filesystem::equivalent(entry.path() / "exe", path, not_same))
      return static_cast<pid_t>(std::stoi(name));
  }
  return -1;
}

release_fifo::release_fifo(std::string path) : path_(std::move(path)) {
  mkfifo(path_.c_str(), 0600);
}

release_fifo::~release_fifo() {
  if (fd_ >= 0) close(fd_);
}

// Opening a FIFO for both reading and writing does not wait for a partner on Linux, so this
// returns at once even if nobody reads yet. Repeated calls keep the first descriptor.
bool release_fifo::open() {
  if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  return fd_ >= 0;
}

// One call lets one single-byte read go on. The descriptor stays open until the destructor, which
// keeps a byte that has not been read yet from being lost with the last close.
bool release_fifo::release() { return open() && write(fd_, "x", 1) == 1; }

bool same_settings(const termios& a, const termios& b) {
  return settings_difference(a, b).empty();
}

// An empty result means equal, which same_settings relies on.
std::string settings_difference(const termios& expected, const termios& actual) {
  std::ostringstream out;
  // Flags are shown in octal: clearing ICANON and ECHO in 0105073 gives "c_lflag 0105073 became
  // 0105061; ". The stream is set back to decimal for the control characters that follow.
  auto field = [&](const char* name, unsigned long e, unsigned long a) {
    if (e != a) out << name << " 0" << std::oct << e << " became 0" << a << std::dec << "; ";
  };
  field("c_iflag", expected.c_iflag, actual.c_iflag);
  field("c_oflag", expected.c_oflag, actual.c_oflag);
  field("c_cflag", expected.c_cflag, actual.c_cflag);
  field("c_lflag", expected.c_lflag, actual.c_lflag);
  field("c_line", expected.c_line, actual.c_line);
  field("ispeed", cfgetispeed(&expected), cfgetispeed(&actual));
  field("ospeed", cfgetospeed(&expected), cfgetospeed(&actual));
  for (std::size_t i = 0; i < NCCS; ++i)
    if (expected.c_cc[i] != actual.c_cc[i])
      out << "c_cc[" << i << "] " << int{expected.c_cc[i]} << " became " << int{actual.c_cc[i]}
          << "; ";
  return out.str();
}

// GoogleTest finds this by its name and uses it to print a case; otherwise it would dump the bytes
// of the structure.
void PrintTo(const e2e_case& c, std::ostream* os) { *os << c.name; }

// False just when an emulator is set for the programs but none for this test program.
bool runs_as_native() { return emulator.empty() || !self_emulator.empty(); }

// An address space limit covers the whole process, so under an emulator it would count the
// emulator's own mappings too.
bool limits_apply() { return emulator.empty() && !checked; }

bool applies(const e2e_case& c) {
  // A cross build's programs run under qemu-user, a gigabyte in a minute or more.
  const bool slow = checked || !self_emulator.empty();
  return !(windows && c.native_only != nullptr) && !(slow && c.huge);
}

std::vector<only_where> instance_where(bool holds, const char* name) {
  if (!holds) return {};
  return {only_where{name}};
}

// Standard input is a real file, so that its offset can tell how much was taken, and output goes
// to files, so that no full pipe can stall the run. If a pipe cannot be made, the result is
// returned with its initial values.
run_result run_program(const std::string& dir, const e2e_case& c, const std::string& program_to_run,
                       const std::string& standard_input) {
  run_result result;
  std::string in_path = dir + "/.stdin", out_path = dir + "/.stdout", err_path = dir + "/.stderr";
  write_file(in_path, standard_input);
  int in_fd = open(in_path.c_str(), O_RDONLY);
  int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int pipe_fds[2] = {-1, -1};
  if (c.stdout_kind == output::closed_pipe) {
    if (pipe(pipe_fds) != 0) return result;
  }
  // The writer of a piped file copies it and ends; the run holds only the
  // reading end, so that it sees the end of the input once the copy is done.
  int piped[2] = {-1, -1};
  pid_t piped_writer = -1;
  if (c.stdin_kind == input::piped_file) {
    if (pipe(piped) != 0) return result;
    piped_writer = fork();
    if (piped_writer == 0) {
      // Without its own copy of the reading end, the writer is ended by SIGPIPE when the run stops
      // reading early, and does not block on a full pipe.
      close(piped[0]);
      const int from = open((dir + "/" + c.piped_from).c_str(), O_RDONLY);
      if (from < 0) _exit(1);
      static char block[1 << 16];
      for (ssize_t n; (n = read(from, block, sizeof block)) > 0;)
        for (ssize_t at = 0; at < n;) {
          const ssize_t written = write(piped[1], block + at, static_cast<std::size_t>(n - at));
          if (written < 0) _exit(1);
          at += written;
        }
      _exit(0);
    }
  }

  bool run_as_nobody = false;
  // Root may read a file whatever its mode, so an unreadable fixture has an effect only when the
  // run gives up root.
  for (const fixture& f : c.files) run_as_nobody |= f.what == fixture::unreadable && geteuid() == 0;
  // The build tree may lie where nobody cannot reach (under /root, say): a
  // run as nobody uses a copy of the program in its own working directory.
  std::string program = program_to_run;
  if (run_as_nobody) {
    program = dir + "/.program";
    std::filesystem::copy_file(program_to_run, program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all |
                                              std::filesystem::perms::group_exec |
                                              std::filesystem::perms::others_exec |
                                              std::filesystem::perms::group_read |
                                              std::filesystem::perms::others_read);
  }

  std::vector<std::string> args = emulator;
  args.push_back(program);
  args.insert(args.end(), c.arguments.begin(), c.arguments.end());
  // Built before fork; the pointers refer into args, which must not change from here on.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<pid_t> writers;
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    switch (c.stdin_kind) {
      case input::file: dup2(in_fd, STDIN_FILENO); break;
      case input::dev_null: {
        int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, STDIN_FILENO);
        break;
      }
      case input::closed: close(STDIN_FILENO); break;
      case input::closed_pipe: {
        int fds[2];
        if (pipe(fds) != 0) _exit(126);
        // With the sole writing end closed, the program's first read reports the end of the input.
        close(fds[1]);
        dup2(fds[0], STDIN_FILENO);
        break;
      }
      case input::piped_file:
        dup2(piped[0], STDIN_FILENO);
        close(piped[0]);
        close(piped[1]);
        break;
    }
    if (c.stdout_kind == output::closed_pipe) {
      dup2(pipe_fds[1], STDOUT_FILENO);
      close(pipe_fds[0]);
    } else {
      dup2(out_fd, STDOUT_FILENO);
    }
    dup2(err_fd, STDERR_FILENO);
    if (run_as_nobody) {
      // The order matters: groups first, then the group id, then the user id, because after setuid
      // the process may no longer change the other two.
      if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
    }
    if (c.address_space_limit != 0 && limits_apply()) {
      struct rlimit limit = {c.address_space_limit, c.address_space_limit};
      setrlimit(RLIMIT_AS, &limit);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (c.stdout_kind == output::closed_pipe) {
    // The reading end must be closed here too: as long as a reader is open, writes to the pipe
    // succeed.
    close(pipe_fds[0]);
    close(pipe_fds[1]);
  }
  if (piped_writer > 0) writers.push_back(piped_writer);
  if (c.stdin_kind == input::piped_file) {
    close(piped[0]);
    close(piped[1]);
  }

  // Each FIFO gets a writer that waits for the program to open it.
  for (const fixture& f : c.files) {
    if (f.what != fixture::fifo) continue;
    // The writer blocks in open until the program opens the FIFO. If that never happens, the kill
    // after the run ends it.
    pid_t writer = fork();
    if (writer == 0) {
      int fd = open((dir + "/" + f.name).c_str(), O_WRONLY);
      if (fd >= 0 && write(fd, f.content.data(), f.content.size()) < 0) _exit(1);
      _exit(0);
    }
    writers.push_back(writer);
  }

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
  for (;;) {
    struct rusage usage {};
    pid_t done = wait4(pid, &result.wait_status, WNOHANG, &usage);
    if (done == pid) {
      // Linux gives ru_maxrss in KiB, so 2048 becomes 2097152 bytes.
      result.peak_rss = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &result.wait_status, 0);
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (pid_t writer : writers) {
    // Killed before being waited for, as a writer may still be blocked on a FIFO or pipe. One that
    // has already ended is merely reaped.
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
  }
  // The child's standard input shares its file offset with in_fd, so the position here is what the
  // run consumed: if it read one byte of the file, this is 1.
  result.stdin_taken = lseek(in_fd, 0, SEEK_CUR);
  close(in_fd);
  close(out_fd);
  close(err_fd);
  result.out = read_all(out_path);
  result.err = read_all(err_path);
  return result;
}

run_result run_tool(const std::string& dir, const e2e_case& c, const std::string& tool,
                    const std::string& standard_input) {
  const std::vector<std::string> emulated = emulator;
  // Clears the global for the length of the run, because a tool such as the shell is native and
  // must not go through the emulator. Commands that need the emulator have to be built before this
  // call.
  emulator.clear();
  run_result r = run_program(dir, c, tool, standard_input);
  emulator = emulated;
  return r;
}

run_result run_in_shell(const std::string& dir, const char* name, const std::string& script,
                        const std::string& standard_input) {
  // After -c and the script, "sh" becomes $0 and the words of the list command become $1 onwards,
  // so the script can run that command as "$@". The emulator's words are already among them, since
  // list_command is called before run_tool clears the global.
  std::vector<std::string> arguments = {"-c", script, "sh"};
  const std::vector<std::string> list = list_command({});
  arguments.insert(arguments.end(), list.begin(), list.end());
  return run_tool(dir, {.name = name, .arguments = arguments}, "/bin/sh", standard_input);
}

fed_run list_fed_in_pieces(const std::string& dir, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& pieces) {
  fed_run r;
  const std::string out_path = dir + "/.out", err_path = dir + "/.err";
  const int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int input[2];
  if (pipe(input) != 0) return r;
  // The run must not hold the writing end, or it would never see the end.
  fcntl(input[1], F_SETFD, FD_CLOEXEC);
  child_process run(start_list_program(dir, arguments, input[0], out_fd, err_fd));
  close(input[0]);
  close(out_fd);
  close(err_fd);
  r.fed = true;
  for (const std::string& piece : pieces) {
    // Each piece has to be drained from the pipe before the next is written, so two pieces are
    // never joined in one read. A run that has ended also stops the waiting, as it would never
    // drain the pipe.
    r.fed = write_all(input[1], piece.data(), piece.size()) &&
            wait_until(
                [&] {
                  int unread = -1;
                  return (ioctl(input[1], FIONREAD, &unread) == 0 && unread == 0) ||
                         has_ended(run.pid());
                },
                60);
    if (!r.fed) break;
  }
  // Closing the writing end is what gives the run the end of its input, so it has to come before
  // the wait.
  close(input[1]);
  r.ended = run.wait(100);
  r.status = run.status();
  r.out = read_all(out_path);
  r.err = read_all(err_path);
  return r;
}

void check_case(const std::string& dir, const e2e_case& c) {
  std::uintmax_t needed = 0;
  for (const fixture& f : c.files)
    if (f.what == fixture::repeated) needed += f.size + f.before.size() + f.after.size();
  // Keeps 256 MiB spare beyond the repeated files, and skips the case rather than filling the
  // disk. The skip returns from this function before anything is created.
  if (needed > 0 && std::filesystem::space(dir).available < needed + (std::uintmax_t{256} << 20))
    GTEST_SKIP() << "needs " << (needed >> 20) << " MiB free in " << dir;
  for (const fixture& f : c.files) make_fixture(dir, f);
  run_result r = run_program(dir, c);
  ASSERT_FALSE(r.timed_out) << "the run did not end";
  ASSERT_TRUE(WIFEXITED(r.wait_status)) << "ended by signal " << WTERMSIG(r.wait_status);
  EXPECT_EQ(WEXITSTATUS(r.wait_status), 0);
  // An empty windows_stdout means that the output does not differ there apart from what
  // render_expected changes.
  const std::string& expected =
      windows && !c.windows_stdout.empty() ? c.windows_stdout : c.expected_stdout;
  EXPECT_EQ(r.out, render_expected(expected));
  EXPECT_EQ(r.err, "");
  if (c.stdin_kind == input::file) {
    // Each pause may take exactly one byte, so a case with one pause must leave the offset at 1;
    // more would mean that the program read ahead. The offset means something just when standard
    // input is the file.
    EXPECT_EQ(r.stdin_taken, c.pauses) << "bytes of standard input taken by the pauses";
  }
  // Under an emulator the peak would include the emulator's own memory, so it is not compared.
  if (c.peak_rss_limit != 0 && emulator.empty()) {
    EXPECT_LE(r.peak_rss, c.peak_rss_limit) << "peak resident memory, bytes";
  }
}
