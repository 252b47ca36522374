// What every end-to-end test needs: the program under test and how to run
// it, the files of its working directory, the transcripts it writes, and ways
// to start it (with given descriptors, on a pseudo-terminal, as a job of a
// test's own shell) and watch it with a deadline, killing it on every way out
// of a test. Every process a test starts is started here.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// How the program is run; set once from the command line.
extern std::string program_path;
extern std::string list_program_path;  // spellcheck-list, built beside it
extern std::string fix_program_path;   // spellcheck-fix, likewise
extern std::vector<std::string> emulator;  // the command that runs the program, e.g. wine
extern bool windows;
extern bool checked;  // under valgrind or a sanitizer: no address-space limits, no huge files
extern std::string pause_prompt;  // the Windows interpreter's prompt
extern std::string test_program_path;  // this test program, for the helpers it can act as
// The command that runs this test program itself, where it runs under one (a
// cross build's qemu-user, which runs a host program that the test starts
// natively but cannot start a target one without binfmt_misc).
extern std::vector<std::string> self_emulator;

// Helpers the test program can act as, in a process of their own. The pager
// takes the terminal once `release_path`, a FIFO, gives it a byte.
[[noreturn]] void act_as_pager(const std::string& release_path);
// The command line that starts this test program as a helper.
std::vector<std::string> helper_command(const std::vector<std::string>& arguments);

// The prompt of the program's own pause on a terminal.
inline const std::string kPrompt = "Press any key to continue . . .";

// Where a pause happens in an expected transcript. The POSIX pause writes
// nothing to standard output; the Windows interpreter writes its prompt.
inline const std::string kPause = "\x01";

// An expected transcript as the program under test writes it.
std::string render_expected(const std::string& transcript);

// The same bytes as a terminal shows them: every newline as CR LF.
std::string on_terminal(const std::string& bytes);

// How many times `part` stands in `text`, overlapping ones counted.
std::size_t occurrences(const std::string& text, const std::string& part);

// The settings of a terminal taken for one key at a time: `normal` without
// lines and echo, a read ending at the first byte.
termios key_mode_of(termios normal);

// Bytes typed at the terminal (its slave side) that no one has read yet, or -1.
int unread_input(int slave);

// The bytes the process has read so far, from anything.
std::uint64_t bytes_read(pid_t pid);

inline const std::string kStart = "File Loaded!\nLoading Dictionary...\n";
inline const std::string kChecking = "Dictionary Loaded!\nSpell Checking...\n";
inline const std::string kDictionaryError = "ERROR: Dictionary could not be loaded!\n\n" + kPause;
inline const std::string kOpenError = "ERROR: Unable to open file!\n\n" + kPause;
inline const std::string kReadError = "ERROR: Unable to read file!\n\n" + kPause;
inline const std::string kNoFile = "ERROR: No file!\n\n" + kPause;
std::string report(const std::string& count);
std::string transcript(const std::string& count);
// The count that an expected transcript reports, or "" when it has none.
std::string count_in(const std::string& transcript);

// What the working directory holds before the run.
struct fixture {
  enum kind { file, directory, symlink, sparse_file, fifo, repeated, copy, unreadable };
  kind what;
  std::string name;
  std::string content;      // file bytes, a symlink's target, what is written to a
                            // FIFO, the piece a repeated file repeats, a copied file's path,
                            // the bytes a sparse file starts with
  std::uint64_t size = 0;   // sparse_file: the file's length; repeated: the repeated part's
  std::string before = "";  // repeated: bytes ahead of the repeated part
  std::string after = "";   // repeated: bytes after it
};

fixture file(std::string name, std::string content);
fixture directory(std::string name);
fixture symlink_to(std::string name, std::string target);
fixture sparse(std::string name, std::uint64_t size, std::string start = "");
fixture fifo(std::string name, std::string written);
fixture repeated(std::string name, std::string piece, std::uint64_t size,
                 std::string before = "", std::string after = "");
fixture copy_of(std::string name, std::string source);
// A file its reader may not read; a run as root is made as user nobody.
fixture unreadable(std::string name, std::string content);

// Makes `f` in `dir`; a FIFO gets no writer here.
void make_fixture(const std::string& dir, const fixture& f);

inline const std::string kDictionaryWords = "hello\nworld\nice cream\n";
inline const fixture kDictionary = file("Dictionary.txt", kDictionaryWords);
inline const fixture kLetter =
    file("letter.txt", "Hello, world!\nIce-cream, wrold? Helo... (world)\n");

std::string read_all(const std::string& path);

// The program's command line, through the emulator if there is one.
std::vector<std::string> program_command(const std::vector<std::string>& arguments);
// spellcheck-list's command line, the same way.
std::vector<std::string> list_command(const std::vector<std::string>& arguments);
// spellcheck-fix's command line, the same way.
std::vector<std::string> fix_command(const std::vector<std::string>& arguments);

[[noreturn]] void exec_command(std::vector<std::string> args);

// A child process that is killed and reaped when the test is done with it,
// however the test ends.
class child_process {
 public:
  child_process() = default;
  explicit child_process(pid_t pid) : pid_(pid) {}
  child_process(const child_process&) = delete;
  child_process& operator=(const child_process&) = delete;
  ~child_process() { kill_now(); }

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }
  // Waits up to `seconds` for the process to end; kills it if it does not.
  bool wait(int seconds);
  // The status wait() saw.
  int status() const { return status_; }
  void kill_now();

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool reaped_ = false;
};

// Starts the program in `dir` with the given descriptors as its standard
// input, output and error.
pid_t start_program(const std::string& dir, const std::vector<std::string>& arguments, int in_fd,
                    int out_fd, int err_fd);
// The same for spellcheck-list.
pid_t start_list_program(const std::string& dir, const std::vector<std::string>& arguments,
                         int in_fd, int out_fd, int err_fd);

// A pseudo-terminal; both ends are closed with it.
struct pseudo_terminal {
  int master = -1;
  int slave = -1;
  pseudo_terminal();
  ~pseudo_terminal();
  pseudo_terminal(const pseudo_terminal&) = delete;
  pseudo_terminal& operator=(const pseudo_terminal&) = delete;
  bool ok() const { return master >= 0 && slave >= 0; }
  termios settings() const;
};

// Starts the program in `dir` as the leader of a new session whose
// controlling terminal is `terminal`, on all three descriptors, or with
// standard output into the file at `stdout_path` when one is given.
pid_t start_on_terminal(const std::string& dir, const std::vector<std::string>& arguments,
                        const pseudo_terminal& terminal, const std::string& stdout_path = "");

// How a run holds a pseudo-terminal: as its controlling terminal, leading a
// new session, or in a session of its own without one, the terminal only on
// its descriptors; any of the three may be given elsewhere.
struct terminal_wiring {
  bool controlling = true;
  int in_fd = -1;   // standard input in place of the terminal; -1: the terminal
  int out_fd = -1;  // standard output likewise
  int err_fd = -1;  // standard error likewise
};

// Starts the program in `dir` on `terminal` as `wiring` says.
pid_t start_on_terminal(const std::string& dir, const std::vector<std::string>& arguments,
                        const pseudo_terminal& terminal, const terminal_wiring& wiring);
// Starts spellcheck-list in `dir` on `terminal` as `wiring` says (by
// default as its session's leader on all three descriptors).
pid_t start_list_on_terminal(const std::string& dir, const std::vector<std::string>& arguments,
                             const pseudo_terminal& terminal, const terminal_wiring& wiring = {});
// Starts `command` as it stands (a shell, a tool: never through the
// emulator) in `dir` as the leader of a new session on `terminal`, on all
// three descriptors, its environment changed by `environment`: "NAME=VALUE"
// sets a variable, a lone "NAME" unsets it.
pid_t start_command_on_terminal(const std::string& dir, const std::vector<std::string>& command,
                                const pseudo_terminal& terminal,
                                const std::vector<std::string>& environment = {});

// Starts `command` as it stands in `dir` with the given descriptors as its
// standard input, output and error.
pid_t start_command(const std::string& dir, const std::vector<std::string>& command, int in_fd,
                    int out_fd, int err_fd);

// Starts a process of the test's own that runs `body` (a small shell, say)
// and ends with status 0 once it returns; it never returns into the test.
pid_t start_helper(const std::function<void()>& body);

// A process that writes into a FIFO, and the end of a pipe that lets it go on.
struct fifo_writer {
  pid_t pid = -1;
  int release_fd = -1;  // the caller's to write a byte into, and to close
};
// Starts a process that opens the FIFO at `path` for writing, writes
// `first`, and once a byte comes on release_fd writes `rest` and ends; it
// ends with status 1 when a write fails or release_fd closes first.
fifo_writer start_fifo_writer(const std::string& path, const std::string& first,
                              const std::string& rest);

// How a process of a job starts from a shell of the test's own, one that
// ignores SIGTTOU so that it can hand its terminal over.
struct job_member {
  int terminal = STDIN_FILENO;  // the shell's terminal
  pid_t group = 0;              // the job's process group; 0: a new one that this process leads
  bool foreground = true;       // the job takes the terminal's foreground before it runs
  bool on_terminal = false;     // the terminal on all three descriptors, not the shell's own
  int in_fd = -1;               // standard input in place of those; -1: left as they are
  int out_fd = -1;              // standard output likewise
  std::vector<int> ignored = {};  // signals the process starts with ignored
};
// Starts `command` as it stands in `dir` as a process of a job of the
// calling shell, in its group on both sides of the fork, with the
// job-control signals at their defaults and the rest as `how` says.
pid_t start_job_member(const std::string& dir, const std::vector<std::string>& command,
                       const job_member& how);

// Waits up to `seconds` for the process to end; kills it if it does not.
bool wait_for_exit(pid_t pid, int& status, int seconds);

// Reads what `fd` shows until `wanted` appears or `seconds` pass.
bool read_until(int fd, std::string& shown, const std::string& wanted, int seconds);

// Reads from `fd` until `shown` holds at least `size` bytes, the far end
// closes, or `milliseconds` pass.
void read_at_least(int fd, std::string& shown, std::size_t size, int milliseconds);

template <typename Condition>
bool wait_until(Condition condition, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// What the kernel says of a process, for tests that wait on another
// process's state rather than on the clock. A process that is gone, or has
// ended and not been reaped, has ended; one stopped by a signal is stopped.
bool has_ended(pid_t pid);
bool is_stopped(pid_t pid);
// Stopped, or asleep with no signal on its way in: whatever was sent to it
// before has been taken (or waits for it to be continued), and it waits for
// something new to happen.
bool at_rest(pid_t pid);
// Asleep in a call that waits for input (read, poll, select and their kin).
bool waiting_for_input(pid_t pid);
// Asleep in a write, or in a poll that waits to write.
bool waiting_to_write(pid_t pid);
// Both know the calls by the numbers that this test program's own calls
// show, learned once: they hold for the program under test, which is of the
// same build and runs the same way (under qemu-user both are host processes
// making the host's calls), and for the host's programs (a shell) only where
// this test program is one of them.
// The number /proc/PID/syscall shows for the program's read().
long read_call_number();
// Whether the process leads the session whose controlling terminal is the
// one open on `terminal_fd`, as /proc says (an emulator may not pass
// TIOCGSID on: qemu-user 7.2 does not).
bool leads_session_of(pid_t pid, int terminal_fd);
// The child of `parent` that runs the file at `path`, or -1.
pid_t child_running(pid_t parent, const std::string& path);

// A FIFO that a helper blocks on until the test releases it with a byte.
// The test holds it open for reading and writing, so that neither end's
// opening waits, and a byte written before the helper reads is kept for it.
class release_fifo {
 public:
  explicit release_fifo(std::string path);  // makes the FIFO; open() then holds it
  ~release_fifo();
  release_fifo(const release_fifo&) = delete;
  release_fifo& operator=(const release_fifo&) = delete;
  bool open();
  bool release();  // one byte: lets one blocked reader of one byte go on
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

// Every field of two terminal settings, speeds included.
bool same_settings(const termios& a, const termios& b);
// The fields that differ, for a failure message.
std::string settings_difference(const termios& expected, const termios& actual);

// A run whose standard input is a file of answers and whose output goes to
// files, so that its exact bytes and the answers its pauses took are known.
// (piped_file: the case's file `piped_from`, through a pipe that a writer
// fills and then closes, as `cat FILE |` gives it.)
enum class input { file, dev_null, closed, closed_pipe, piped_file };
enum class output { file, closed_pipe };

// A case gives the five fields every case has in order, or names each field
// it gives when it needs more: {.name = "x", ..., .pauses = 1, .huge = true}.
// Every field has a default, so a named case gives only what it needs.
struct e2e_case {
  const char* name = "";
  std::vector<fixture> files = {};
  std::vector<std::string> arguments = {};  // after the program's name
  std::string expected_stdout = "";
  int pauses = 0;                      // bytes of standard input the run takes
  input stdin_kind = input::file;
  output stdout_kind = output::file;
  rlim_t address_space_limit = 0;      // RLIMIT_AS for the run; 0 leaves it alone
  const char* native_only = nullptr;   // why the case cannot run on a Windows build
  std::string windows_stdout = "";     // where Windows text mode gives another transcript
  bool huge = false;                   // a gigabyte or more: too slow under valgrind or qemu
  std::uint64_t peak_rss_limit = 0;    // bytes the run may hold at its peak; 0: not measured
  std::string piped_from = "";         // input::piped_file: the file, in the case's directory
};

// Whether the case can run against the program under test: not a native-only
// case on a Windows build, nor a huge one under valgrind, a sanitizer or a
// cross build's qemu-user.
bool applies(const e2e_case& c);

// Whether the program runs as it runs natively, signals, stops and
// descriptors included: with no emulator, or under a cross build's qemu-user,
// which hands each signal to its guest; not under valgrind, which takes the
// stop signals and those of a fault for itself.
bool runs_as_native();

// Whether a run's address-space limit is set: not under an emulator, which
// reserves address space for itself (qemu-user does not even pass RLIMIT_AS
// on, and its guest's limit is none), nor under a sanitizer.
bool limits_apply();

// The cases of a table that can run against the program under test. Tables
// are instantiated through this, after the command line is read, so that a
// case that can never run here is not listed at all.
template <typename Case, std::size_t n, typename Condition>
std::vector<Case> cases_where(const Case (&cases)[n], Condition condition) {
  std::vector<Case> kept;
  for (const Case& c : cases)
    if (condition(c)) kept.push_back(c);
  return kept;
}
template <std::size_t n>
std::vector<e2e_case> applicable(const e2e_case (&cases)[n]) {
  return cases_where(cases, [](const e2e_case& c) { return applies(c); });
}

// A test that applies only to some programs under test (a POSIX build, a run
// without an emulator, one with spellcheck-list) is parameterised over this:
// one instance, named `name`, where `holds`; none elsewhere.
struct only_where {
  const char* name;
};
std::vector<only_where> instance_where(bool holds, const char* name);
inline void PrintTo(const only_where& w, std::ostream* os) { *os << w.name; }

// Test names say which case failed; the bytes of a case are no help there.
void PrintTo(const e2e_case& c, std::ostream* os);

// The standard input every run gets: more bytes than any run has pauses.
inline const std::string kAnswers = "abcdefgh";


struct run_result {
  int wait_status = 0;
  std::uint64_t peak_rss = 0;  // bytes
  bool timed_out = false;
  std::string out;
  std::string err;
  off_t stdin_taken = 0;
};

// Runs `program` (spellcheck by default) as the case says, with
// `standard_input` in the file on its standard input.
run_result run_program(const std::string& dir, const e2e_case& c,
                       const std::string& program = program_path,
                       const std::string& standard_input = kAnswers);

// Runs `tool`, a program of the host (env, /bin/sh), as the case says, never
// through the emulator: where the case's arguments start the program under
// test, list_command() and program_command() give them with the emulator.
run_result run_tool(const std::string& dir, const e2e_case& c, const std::string& tool,
                    const std::string& standard_input = kAnswers);

// Runs `script` in `dir` through /bin/sh, which redirects and changes
// directory as a user's shell does: the script's "$@" is spellcheck-list
// (through the emulator, if any), its standard input `standard_input`.
run_result run_in_shell(const std::string& dir, const char* name, const std::string& script,
                        const std::string& standard_input = "");

// A run of spellcheck-list on input fed through a pipe.
struct fed_run {
  bool fed = false;    // every piece was written and taken
  bool ended = false;  // the run ended in time
  int status = 0;
  std::string out, err;
};

// Runs spellcheck-list in `dir`, its standard input a pipe into which
// `pieces` are written one at a time, each taken by the reader before the
// next is written (so that each is one read of its own), and which is then
// closed.
fed_run list_fed_in_pieces(const std::string& dir, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& pieces);

// Makes the case's files in `dir`, runs it, and checks what the user sees:
// exact standard output, empty standard error, exit status 0, and the bytes
// of standard input the pauses took.
void check_case(const std::string& dir, const e2e_case& c);

// The case of that name in `cases`; aborts when there is none.
template <std::size_t n>
const e2e_case& case_named(const e2e_case (&cases)[n], const std::string& name) {
  for (const e2e_case& c : cases)
    if (name == c.name) return c;
  std::abort();
}
