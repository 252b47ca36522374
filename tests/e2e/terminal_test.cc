// The pause on a terminal, and under job control.
//
// Three tables of cases, all ending with every field of the terminal's
// settings compared with what they must be:
//  - the program alone on a pseudo-terminal, as the leader of its session;
//  - the program as a job of a small shell of the test's own, which leads
//    the terminal's session and keeps the terminal as an interactive shell
//    does: a line editor's mode while it waits for a command, its normal mode
//    while a command runs, its own settings put back when a job stops or is
//    killed (like bash), or no settings of its own at all (like dash);
//  - the same paths typed into a real `bash -i` and `dash -i`.
//
// None of them waits on the clock: each step waits, with a generous
// deadline, for the event it needs (a prompt shown, the terminal's
// foreground group or mode changed, a process stopped, at rest or gone), and
// helpers that must not go on too early block on a FIFO the test releases.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/temp_dir.h"
#include "tests/case_name.h"

namespace {

using namespace std::string_literals;

const std::string kLinePrompt = "Press Enter to continue . . .";

// Reads what `fd` shows into `shown` until `part` has appeared `times`
// times or 20 s pass; returns how many times it has.
std::size_t read_until_shown(int fd, std::string& shown, const std::string& part,
                             std::size_t times) {
  wait_until([&] {
    read_at_least(fd, shown, shown.size() + 1, 20);
    return occurrences(shown, part) >= times;
  }, 20);
  return occurrences(shown, part);
}

// ---------------------------------------------------------------------------
// The program alone on a pseudo-terminal whose far end the test keeps open.

enum class answer { key, ctrl_c, signal, hang_up };

struct terminal_case {
  const char* name;
  answer how;
  int signal_number;  // the signal that ends the run (and that answer::signal
                      // sends from outside); 0: it exits with status 0
};

void PrintTo(const terminal_case& c, std::ostream* os) { *os << c.name; }

const terminal_case kTerminalCases[] = {
    {"one_key_ends_pause", answer::key, 0},
    {"ctrl_c_ends_run", answer::ctrl_c, SIGINT},
    // Every signal that a handler can catch and whose default ends the run.
    {"sigterm_ends_run", answer::signal, SIGTERM},
    {"sighup_ends_run", answer::signal, SIGHUP},
    {"sigquit_ends_run", answer::signal, SIGQUIT},
    {"sigint_ends_run", answer::signal, SIGINT},
    {"sigalrm_ends_run", answer::signal, SIGALRM},
    {"sigusr1_ends_run", answer::signal, SIGUSR1},
    {"sigusr2_ends_run", answer::signal, SIGUSR2},
    {"sigprof_ends_run", answer::signal, SIGPROF},
    {"sigvtalrm_ends_run", answer::signal, SIGVTALRM},
    {"sigxcpu_ends_run", answer::signal, SIGXCPU},
    {"sigxfsz_ends_run", answer::signal, SIGXFSZ},
    {"sigsys_ends_run", answer::signal, SIGSYS},
    {"sigtrap_ends_run", answer::signal, SIGTRAP},
    {"sigabrt_ends_run", answer::signal, SIGABRT},
    {"sigbus_ends_run", answer::signal, SIGBUS},
    {"sigsegv_ends_run", answer::signal, SIGSEGV},
    {"sigfpe_ends_run", answer::signal, SIGFPE},
    {"sigill_ends_run", answer::signal, SIGILL},
#ifdef SIGPWR
    {"sigpwr_ends_run", answer::signal, SIGPWR},
#endif
#ifdef SIGSTKFLT
    {"sigstkflt_ends_run", answer::signal, SIGSTKFLT},
#endif
    // The far end closed: the kernel hangs the terminal up and sends SIGHUP.
    {"terminal_closed_ends_run", answer::hang_up, SIGHUP},
};

class terminal_test : public in_temp_dir<terminal_case> {};

TEST_P(terminal_test, pause_restores_terminal) {
  const terminal_case& c = GetParam();
  make_fixture(dir_.path, kDictionary);
  make_fixture(dir_.path, kLetter);
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  const termios before = terminal.settings();
  child_process run(start_on_terminal(dir_.path, {"letter.txt"}, terminal));

  std::string shown;
  bool prompted = read_until(terminal.master, shown, kPrompt, 20);
  const termios during = terminal.settings();
  switch (c.how) {
    case answer::key: EXPECT_EQ(write(terminal.master, "x", 1), 1); break;
    case answer::ctrl_c: EXPECT_EQ(write(terminal.master, "\x03", 1), 1); break;
    case answer::signal: kill(run.pid(), c.signal_number); break;
    case answer::hang_up: break;
  }
  if (c.how == answer::key) read_until(terminal.master, shown, kPrompt + "\r\n", 20);
  termios after{};
  if (c.how == answer::hang_up) {
    // The settings cannot be read from a hung-up terminal: a second opening
    // of the same terminal keeps them readable. Closing the far end then
    // hangs up the terminal's session.
    int keep = open(ttyname(terminal.slave), O_RDWR | O_NOCTTY);
    ASSERT_GE(keep, 0);
    close(terminal.slave);
    terminal.slave = keep;
    close(terminal.master);
    terminal.master = -1;
  }
  ASSERT_TRUE(run.wait(20)) << "the pause did not end; the terminal showed: " << shown;
  if (c.how != answer::hang_up) after = terminal.settings();

  ASSERT_TRUE(prompted) << "no prompt; the terminal showed: " << shown;
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "the key is read raw and unechoed";
  if (c.how != answer::hang_up) {
    EXPECT_EQ(settings_difference(before, after), "") << "the terminal's settings changed";
  }
  if (c.signal_number == 0) {
    EXPECT_EQ(shown, on_terminal(render_expected(transcript("3"))) + kPrompt + "\r\n");
    ASSERT_TRUE(WIFEXITED(run.status()));
    EXPECT_EQ(WEXITSTATUS(run.status()), 0);
  } else {
    ASSERT_TRUE(WIFSIGNALED(run.status())) << "exit status " << WEXITSTATUS(run.status());
    EXPECT_EQ(WTERMSIG(run.status()), c.signal_number);
  }
}

// The Windows pause is the interpreter's, not ours.
bool posix_pause() { return !windows; }

// The signals a faulting instruction or a bad system call raises. Under
// valgrind they are its own: sent from outside they do not reach the program
// as they would (it never ends, or valgrind ends it without the pause's say);
// the plain, sanitizer and qemu-user runs have them.
bool fault_signal(int signal_number) {
  for (int s : {SIGTRAP, SIGBUS, SIGSEGV, SIGFPE, SIGILL, SIGSYS})
    if (s == signal_number) return true;
#ifdef SIGSTKFLT
  if (signal_number == SIGSTKFLT) return true;
#endif
  return false;
}

INSTANTIATE_TEST_SUITE_P(cases, terminal_test,
                         testing::ValuesIn(cases_where(kTerminalCases,
                                                       [](const terminal_case& c) {
                                                         return posix_pause() &&
                                                                (runs_as_native() ||
                                                                 !fault_signal(c.signal_number));
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(terminal_test);

// ---------------------------------------------------------------------------
// The pause with standard output away from the terminal, or on a terminal
// that is not the run's controlling terminal. With output on a pipe or a
// socket the pause must leave every setting alone, also when the reader is
// one that never touches the terminal and so never puts anything back (a
// pager would hide the damage). A terminal the run does not control has no
// foreground to wait for: the pause must prompt and take its answer all the
// same.

enum class output_to {
  terminal,       // the same terminal as standard input
  pipe,           // a pipe the test reads, as a file reader would
  pipe_into_cat,  // a pipe into `cat`, which writes to the terminal
  socket,         // one end of a socketpair, as some consoles and pagers use
};

struct elsewhere_case {
  const char* name;
  output_to out;
  bool controlling;  // the terminal is the run's controlling terminal
};

void PrintTo(const elsewhere_case& c, std::ostream* os) { *os << c.name; }

const elsewhere_case kElsewhereCases[] = {
    {"output_into_a_pipe", output_to::pipe, true},
    {"output_into_cat", output_to::pipe_into_cat, true},
    {"output_into_a_socket", output_to::socket, true},
    {"not_the_controlling_terminal", output_to::terminal, false},
    {"not_the_controlling_terminal_output_into_a_pipe", output_to::pipe, false},
};

// `text` without the first `part` in it.
std::string without_first(std::string text, const std::string& part) {
  const std::size_t at = text.find(part);
  if (at != std::string::npos) text.erase(at, part.size());
  return text;
}

class output_elsewhere_test : public in_temp_dir<elsewhere_case> {};

TEST_P(output_elsewhere_test, pause_leaves_the_terminal_as_it_was) {
  const elsewhere_case& c = GetParam();
  make_fixture(dir_.path, kDictionary);
  make_fixture(dir_.path, kLetter);
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  const termios before = terminal.settings();
  int channel[2] = {-1, -1};  // [0] the reader's end, [1] the run's standard output
  if (c.out == output_to::socket) {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel), 0);
  } else if (c.out != output_to::terminal) {
    ASSERT_EQ(pipe2(channel, O_CLOEXEC), 0);
  }

  child_process run(start_on_terminal(
      dir_.path, {"letter.txt"}, terminal,
      terminal_wiring{.controlling = c.controlling,
                      .out_fd = c.out != output_to::terminal ? channel[1] : -1}));
  child_process cat(
      c.out == output_to::pipe_into_cat
          ? start_command(dir_.path, {"cat"}, channel[0], terminal.slave, STDERR_FILENO)
          : -1);
  if (cat.started()) {
    close(channel[0]);
    channel[0] = -1;
  }
  if (channel[1] >= 0) close(channel[1]);

  const bool key_mode = c.out == output_to::terminal;
  const std::string prompt = key_mode ? kPrompt : kLinePrompt;
  const std::string transcript_bytes = render_expected(transcript("3"));
  std::string shown;
  bool prompted = read_until(terminal.master, shown, prompt, 20);
  // Only a run whose controlling terminal it is leads the terminal's session.
  const bool leads_the_session = leads_session_of(run.pid(), terminal.slave);
  // Through cat the transcript may reach the terminal after the prompt, or
  // around it.
  if (c.out == output_to::pipe_into_cat) {
    wait_until([&] {
      read_at_least(terminal.master, shown, shown.size() + 1, 20);
      return without_first(shown, kLinePrompt).find(on_terminal(transcript_bytes)) !=
             std::string::npos;
    }, 20);
  }
  const termios during = terminal.settings();
  const std::string answer = key_mode ? "x" : "\r";
  EXPECT_EQ(write(terminal.master, answer.data(), answer.size()),
            static_cast<ssize_t>(answer.size()));
  const bool ended = run.wait(20);
  if (cat.started()) {
    EXPECT_TRUE(cat.wait(20)) << "cat did not see the end of its input";
  }
  read_at_least(terminal.master, shown, shown.size() + 64, 100);
  std::string read_back;
  if (channel[0] >= 0) {
    read_at_least(channel[0], read_back, transcript_bytes.size() + 1, 2000);
    close(channel[0]);
  }

  ASSERT_TRUE(prompted) << "no prompt; the terminal showed: " << shown;
  ASSERT_TRUE(ended) << "the pause did not end; the terminal showed: " << shown;
  ASSERT_TRUE(WIFEXITED(run.status()));
  EXPECT_EQ(WEXITSTATUS(run.status()), 0);
  EXPECT_EQ(leads_the_session, c.controlling) << "the run's session is the terminal's";
  if (key_mode) {
    EXPECT_EQ(settings_difference(key_mode_of(before), during), "")
        << "the key is read raw and unechoed";
  } else {
    EXPECT_EQ(settings_difference(before, during), "") << "the pause changed a setting";
  }
  EXPECT_EQ(settings_difference(before, terminal.settings()), "")
      << "the terminal's settings changed";
  EXPECT_EQ(unread_input(terminal.slave), 0) << "the pause did not take its answer";
  switch (c.out) {
    case output_to::terminal:
      EXPECT_EQ(shown, on_terminal(transcript_bytes) + kPrompt + "\r\n");
      break;
    case output_to::pipe_into_cat:
      // The prompt shows once, somewhere among cat's writes; the echoed
      // Enter and the pause's new line follow it all.
      ASSERT_NE(shown.find(kLinePrompt), std::string::npos) << shown;
      EXPECT_EQ(without_first(shown, kLinePrompt), on_terminal(transcript_bytes) + "\r\n\r\n")
          << shown;
      break;
    case output_to::pipe:
    case output_to::socket:
      EXPECT_EQ(read_back, transcript_bytes);
      EXPECT_EQ(shown, kLinePrompt + "\r\n\r\n");
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(cases, output_elsewhere_test,
                         testing::ValuesIn(cases_where(kElsewhereCases,
                                                       [](const elsewhere_case&) {
                                                         return posix_pause();
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(output_elsewhere_test);

// ---------------------------------------------------------------------------
// The pause under job control, through the test's own shell. The shell runs
// the program as a job in a process group of its own, in the foreground or
// the background; it tells the test when the job stops or ends, with the
// terminal's settings at that moment and the ones the shell itself last
// set, and on the test's word it acts as a shell's command would.

enum class job_step {
  ctrl_z,          // type Ctrl-Z
  ctrl_c,          // type Ctrl-C
  key,             // type a key
  fg,              // `fg`
  bg,              // `bg`
  kill_term,       // `kill %1` as bash has it: SIGTERM, then SIGCONT
  kill_term_only,  // `kill %1` as dash has it: SIGTERM alone
  signal,          // send the signal in `value` from outside the shell
  expect_stopped,  // the job stops, by the signal in `value`
  expect_prompt,   // the prompt shows for the `value`-th time; the key is read raw
  expect_key_mode, // the pause has the terminal for its key
  expect_running,  // nothing happens for a while
  expect_exit,     // the job exits with status 0
  expect_killed,   // the job ends by the signal in `value`
};

struct step {
  job_step what;
  int value = 0;
};

struct job_case {
  const char* name;
  bool background;
  std::vector<step> steps;
  std::vector<int> ignored = {};  // signals the job starts with ignored
  bool piped_to_pager = false;    // standard output into a program that takes the terminal
  // A run that a shell without settings of its own cannot see right: after
  // SIGSTOP the pause's mode stays on the terminal, and a run ended in the
  // background may not put it back.
  bool needs_line_editor = false;
};

using js = job_step;

const job_case kJobCases[] = {
    {"foreground_key", false, {{js::expect_prompt, 1}, {js::key}, {js::expect_exit}}},
    {"background_then_kill", true,
     {{js::expect_stopped, SIGTTIN}, {js::kill_term}, {js::expect_killed, SIGTERM}}},
    {"background_then_fg_then_key", true,
     {{js::expect_stopped, SIGTTIN}, {js::fg}, {js::expect_prompt, 1}, {js::key},
      {js::expect_exit}}},
    {"background_then_bg_stops_again", true,
     {{js::expect_stopped, SIGTTIN}, {js::bg}, {js::expect_stopped, SIGTTIN}, {js::fg},
      {js::expect_prompt, 1}, {js::key}, {js::expect_exit}}},
    {"ctrl_z_then_kill", false,
     {{js::expect_prompt, 1}, {js::ctrl_z}, {js::expect_stopped, SIGTSTP}, {js::kill_term},
      {js::expect_killed, SIGTERM}}},
    {"ctrl_z_then_bg_then_kill", false,
     {{js::expect_prompt, 1}, {js::ctrl_z}, {js::expect_stopped, SIGTSTP}, {js::bg},
      {js::expect_stopped, SIGTTIN}, {js::kill_term}, {js::expect_killed, SIGTERM}}},
    // dash's `kill %1` leaves a stopped job stopped, with SIGTERM pending:
    // it ends once continued, by `fg`, without taking the terminal again.
    {"ctrl_z_then_dash_kill_then_fg", false,
     {{js::expect_prompt, 1}, {js::ctrl_z}, {js::expect_stopped, SIGTSTP},
      {js::kill_term_only}, {js::expect_running}, {js::fg}, {js::expect_killed, SIGTERM}}},
    {"ctrl_z_then_fg_then_key", false,
     {{js::expect_prompt, 1}, {js::ctrl_z}, {js::expect_stopped, SIGTSTP}, {js::fg},
      {js::expect_prompt, 2}, {js::key}, {js::expect_exit}}},
    {"ctrl_z_twice", false,
     {{js::expect_prompt, 1}, {js::ctrl_z}, {js::expect_stopped, SIGTSTP}, {js::fg},
      {js::expect_prompt, 2}, {js::ctrl_z}, {js::expect_stopped, SIGTSTP}, {js::fg},
      {js::expect_prompt, 3}, {js::key}, {js::expect_exit}}},
    // No handler sees SIGSTOP: the terminal is left as the pause had it
    // until the run is continued.
    {"sigstop_then_sigcont_then_fg_then_key", false,
     {{js::expect_prompt, 1}, {js::signal, SIGSTOP}, {js::expect_stopped, SIGSTOP},
      {js::signal, SIGCONT}, {js::expect_stopped, SIGTTIN}, {js::fg}, {js::expect_key_mode},
      {js::key}, {js::expect_exit}}},
    {"sigstop_then_fg_then_key", false,
     {{js::expect_prompt, 1}, {js::signal, SIGSTOP}, {js::expect_stopped, SIGSTOP}, {js::fg},
      {js::expect_key_mode}, {js::key}, {js::expect_exit}}},
    {"sigstop_then_kill", false,
     {{js::expect_prompt, 1}, {js::signal, SIGSTOP}, {js::expect_stopped, SIGSTOP},
      {js::kill_term}, {js::expect_killed, SIGTERM}},
     {}, false, true},
    {"sigterm_from_outside", false,
     {{js::expect_prompt, 1}, {js::signal, SIGTERM}, {js::expect_killed, SIGTERM}}},
    {"sighup_from_outside", false,
     {{js::expect_prompt, 1}, {js::signal, SIGHUP}, {js::expect_killed, SIGHUP}}},
    {"sigquit_from_outside", false,
     {{js::expect_prompt, 1}, {js::signal, SIGQUIT}, {js::expect_killed, SIGQUIT}}},
    {"sigint_from_outside", false,
     {{js::expect_prompt, 1}, {js::signal, SIGINT}, {js::expect_killed, SIGINT}}},
    {"ctrl_c", false, {{js::expect_prompt, 1}, {js::ctrl_c}, {js::expect_killed, SIGINT}}},
    {"ignored_signals_stay_ignored", false,
     {{js::expect_prompt, 1}, {js::ctrl_c}, {js::signal, SIGHUP}, {js::expect_running}, {js::key},
      {js::expect_exit}},
     {SIGINT, SIGHUP}},
    // The same for the signals whose default ends the run and that the pause
    // puts the terminal back for: set to be ignored, they stay ignored.
    {"ignored_terminating_signals_stay_ignored", false,
     {{js::expect_prompt, 1}, {js::signal, SIGUSR1}, {js::signal, SIGALRM}, {js::expect_running},
      {js::key}, {js::expect_exit}},
     {SIGUSR1, SIGALRM}},
    // The pager takes the terminal after the pause has begun and puts back
    // what it found when its input ends; the pause must not have changed
    // the terminal under it. The pager's mode has no lines, so one key
    // answers the pause.
    {"piped_into_a_pager", false, {{js::expect_prompt, 1}, {js::key}, {js::expect_exit}}, {},
     true},
    {"piped_into_a_pager_ctrl_c", false,
     {{js::expect_prompt, 1}, {js::ctrl_c}, {js::expect_killed, SIGINT}}, {}, true},
};

// The modes a shell keeps the terminal in.
// A line editor's mode: the key mode, and Enter read as it is typed.
termios editor_mode_of(const termios& normal) {
  termios editor = key_mode_of(normal);
  editor.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
  return editor;
}

enum class shell_kind {
  line_editor,  // like bash: a line editor's mode at its prompt, its settings back after a stop
  plain,        // like dash: no settings of its own
};

struct job_event {
  char kind;  // 's' stopped, 'x' exited, 'k' killed
  int value;
  termios now;        // the terminal when the shell saw it
  termios shell_set;  // what the shell itself set last
};

// The pager that the piped cases run (this test program with --act-as-pager,
// on its standard input): reads its input; once the first byte of it has
// come and the test has seen the pause prompt (and released `release_path`),
// saves the terminal and takes it raw; puts back what it saved when its
// input ends.
[[noreturn]] void run_pager(int input, int terminal, const std::string& release_path) {
  signal(SIGINT, SIG_IGN);  // a pager keeps Ctrl-C for itself
  char buffer[4096];
  bool taken = false;
  termios saved{};
  for (;;) {
    ssize_t got = read(input, buffer, sizeof buffer);
    if (got <= 0) break;
    if (!taken) {
      // The test holds the FIFO open while it runs: the read ends with its
      // byte, or when the test is gone.
      int release = open(release_path.c_str(), O_RDONLY | O_CLOEXEC);
      char go;
      if (release >= 0 && read(release, &go, 1) < 0) _exit(1);
      if (release >= 0) close(release);
      tcgetattr(terminal, &saved);
      termios raw = saved;
      raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      tcsetattr(terminal, TCSANOW, &raw);
      taken = true;
    }
  }
  if (taken) tcsetattr(terminal, TCSANOW, &saved);
  _exit(0);
}

// The shell: runs in a process of its own, never returns. Commands from the
// test, one byte each: f fg, b bg, t kill (TERM, CONT), T kill (TERM); s, c,
// h, q, i, e: SIGSTOP, SIGCONT, SIGHUP, SIGQUIT, SIGINT, SIGTERM from outside.
// It answers on `acks`: first the job's process, then a byte for each command
// once it has acted on it.
[[noreturn]] void run_job_shell(int slave, const std::string& dir,
                                const std::vector<std::string>& args, const job_case& c,
                                shell_kind kind, int commands, int events, int acks,
                                const std::string& pager_release) {
  if (login_tty(slave) != 0) _exit(126);
  signal(SIGTTOU, SIG_IGN);  // a shell gives the terminal away and takes it back
  signal(SIGTTIN, SIG_IGN);
  signal(SIGTSTP, SIG_IGN);
  termios normal{};
  tcgetattr(STDIN_FILENO, &normal);
  termios shell_set = normal;
  auto set_mode = [&](const termios& mode) {
    if (kind == shell_kind::plain) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    shell_set = mode;
  };
  const termios editor = editor_mode_of(normal);
  // Before a job starts, the shell has read its command line: normal mode.
  pid_t group = 0;
  // Both ends close in the job's processes as they run their programs, so
  // that the pager sees its input end with the run.
  int pager_pipe[2] = {-1, -1};
  if (c.piped_to_pager && pipe2(pager_pipe, O_CLOEXEC) != 0) _exit(126);
  const int null_fd = c.background ? open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
  std::vector<pid_t> members;
  auto start_member = [&](bool pager) {
    job_member how{.group = group, .foreground = !c.background};
    std::vector<std::string> command = args;
    if (pager) {
      command = helper_command({"--act-as-pager", pager_release});
      how.in_fd = pager_pipe[0];
    } else {
      how.ignored = c.ignored;
      if (c.piped_to_pager)
        how.out_fd = pager_pipe[1];
      else if (c.background)
        how.out_fd = null_fd;
    }
    const pid_t pid = start_job_member(dir, command, how);
    if (group == 0) group = pid;
    members.push_back(pid);
  };
  start_member(false);
  if (c.piped_to_pager) {
    start_member(true);
    close(pager_pipe[0]);
    close(pager_pipe[1]);
  }
  const pid_t job = members.front();
  if (write(acks, &job, sizeof job) != sizeof job) _exit(1);
  bool in_foreground = !c.background;
  if (in_foreground)
    tcsetpgrp(STDIN_FILENO, group);
  else
    set_mode(editor);  // back at the prompt
  auto report = [&](char what, int value) {
    job_event e{what, value, {}, shell_set};
    tcgetattr(STDIN_FILENO, &e.now);
    if (write(events, &e, sizeof e) != sizeof e) _exit(1);
  };
  // Back at the prompt after a foreground job stopped or ended: a shell
  // like bash puts its own settings back first, unless the job exited.
  auto take_back = [&](bool put_settings_back) {
    if (!in_foreground) return;
    tcsetpgrp(STDIN_FILENO, getpgrp());
    in_foreground = false;
    if (put_settings_back) set_mode(normal);
    set_mode(editor);
  };
  // Reports a change of the job's state; ends the shell when the job ended.
  auto check_job = [&] {
    int status = 0;
    if (waitpid(job, &status, WNOHANG | WUNTRACED) != job) return false;
    if (WIFSTOPPED(status)) {
      report('s', WSTOPSIG(status));
      take_back(true);
      return true;
    }
    // The rest of the job (the pager) ends with it.
    for (pid_t member : members)
      if (member != job) waitpid(member, nullptr, 0);
    if (WIFEXITED(status))
      report('x', WEXITSTATUS(status));
    else
      report('k', WTERMSIG(status));
    take_back(!WIFEXITED(status));
    set_mode(normal);
    _exit(0);
  };
  for (;;) {
    check_job();
    struct pollfd p = {commands, POLLIN, 0};
    if (poll(&p, 1, 5) <= 0) continue;
    char command;
    if (read(commands, &command, 1) != 1) {
      // The test is done with the job, whatever state it is in.
      kill(-group, SIGKILL);
      set_mode(normal);
      _exit(0);
    }
    // A typed command: the line editor gives the terminal back first, and
    // takes it again only after the command: for `kill` once the job has
    // ended, or is at rest (a stopped job stays stopped, the SIGTERM waiting
    // for it to be continued); for `bg` once it has stopped again or waits at
    // its pause.
    const bool typed = std::strchr("fbtT", command) != nullptr;
    if (typed) set_mode(normal);
    switch (command) {
      case 'f':
        tcsetpgrp(STDIN_FILENO, group);
        in_foreground = true;
        kill(-group, SIGCONT);
        break;
      case 'b': kill(-group, SIGCONT); break;
      case 't':
        kill(-group, SIGTERM);
        kill(-group, SIGCONT);
        break;
      case 'T': kill(-group, SIGTERM); break;
      case 's': kill(job, SIGSTOP); break;
      case 'c': kill(job, SIGCONT); break;
      case 'h': kill(job, SIGHUP); break;
      case 'q': kill(job, SIGQUIT); break;
      case 'i': kill(job, SIGINT); break;
      case 'e': kill(job, SIGTERM); break;
      case 'u': kill(job, SIGUSR1); break;
      case 'a': kill(job, SIGALRM); break;
    }
    if (typed && command != 'f') {
      wait_until([&] { return check_job() || at_rest(job); }, 20);
      if (!in_foreground) set_mode(editor);
    }
    if (write(acks, &command, 1) != 1) _exit(1);
  }
}

char command_for_signal(int signal_number) {
  switch (signal_number) {
    case SIGSTOP: return 's';
    case SIGCONT: return 'c';
    case SIGHUP: return 'h';
    case SIGQUIT: return 'q';
    case SIGINT: return 'i';
    case SIGTERM: return 'e';
    case SIGUSR1: return 'u';
    case SIGALRM: return 'a';
  }
  return '?';
}

struct job_run {
  job_case c;
  shell_kind kind;
};

void PrintTo(const job_run& r, std::ostream* os) { *os << r.c.name; }

// Every case for a shell like bash, and those that need no line editor for
// one like dash. Under valgrind, which takes stop signals for itself and
// never stops, none that stops (the plain, sanitizer and qemu-user runs
// have them).
std::vector<job_run> job_runs() {
  std::vector<job_run> runs;
  if (!posix_pause()) return runs;
  for (shell_kind kind : {shell_kind::line_editor, shell_kind::plain})
    for (const job_case& c : kJobCases) {
      const bool stops = std::any_of(c.steps.begin(), c.steps.end(),
                                     [](const step& s) { return s.what == js::expect_stopped; });
      if (stops && !runs_as_native()) continue;
      if (kind == shell_kind::line_editor || !c.needs_line_editor) runs.push_back({c, kind});
    }
  return runs;
}

class job_control_test : public in_temp_dir<job_run> {};

TEST_P(job_control_test, terminal_as_the_shell_had_it) {
  const job_case& c = GetParam().c;
  make_fixture(dir_.path, kDictionary);
  make_fixture(dir_.path, kLetter);
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  const termios before = terminal.settings();
  int commands[2], events[2], acks[2];
  ASSERT_EQ(pipe(commands), 0);
  ASSERT_EQ(pipe(events), 0);
  ASSERT_EQ(pipe(acks), 0);
  const std::vector<std::string> args = program_command({"letter.txt"});
  release_fifo pager_release(dir_.path + "/pager.fifo");
  child_process shell(start_helper([&] {
    close(terminal.master);
    close(commands[1]);
    close(events[0]);
    close(acks[0]);
    run_job_shell(terminal.slave, dir_.path, args, c, GetParam().kind, commands[0], events[1],
                  acks[1], pager_release.path());
  }));
  close(commands[0]);
  close(events[1]);
  close(acks[1]);
  // Opened only now, so that the shell and the pager do not hold it too.
  ASSERT_TRUE(pager_release.open());
  pid_t job = -1;
  {
    struct pollfd p = {acks[0], POLLIN, 0};
    ASSERT_TRUE(poll(&p, 1, 20000) > 0 && read(acks[0], &job, sizeof job) == sizeof job)
        << "the shell did not start the job";
  }

  const std::string prompt = c.piped_to_pager ? kLinePrompt : kPrompt;
  const termios key_mode = key_mode_of(before);
  std::string shown;
  bool sigstopped = false;  // and not brought back to the foreground since
  auto next_event = [&](int milliseconds, job_event& e) {
    struct pollfd p = {events[0], POLLIN, 0};
    return poll(&p, 1, milliseconds) > 0 && read(events[0], &e, sizeof e) == sizeof e;
  };
  // Each command returns once the shell has acted on it (or has ended with
  // the job).
  auto command = [&](char what) {
    ASSERT_EQ(write(commands[1], &what, 1), 1);
    struct pollfd p = {acks[0], POLLIN, 0};
    char done;
    ASSERT_TRUE(poll(&p, 1, 20000) > 0 && read(acks[0], &done, 1) >= 0)
        << "the shell did not act on " << what;
  };
  bool ended = false;
  for (std::size_t i = 0; i < c.steps.size() && !HasFatalFailure(); ++i) {
    const step& s = c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1));
    job_event e{};
    switch (s.what) {
      case js::ctrl_z: ASSERT_EQ(write(terminal.master, "\x1A", 1), 1); break;
      case js::ctrl_c: ASSERT_EQ(write(terminal.master, "\x03", 1), 1); break;
      case js::key: ASSERT_EQ(write(terminal.master, "x", 1), 1); break;
      case js::fg:
        command('f');
        sigstopped = false;
        break;
      case js::bg: command('b'); break;
      case js::kill_term: command('t'); break;
      case js::kill_term_only: command('T'); break;
      case js::signal: command(command_for_signal(s.value)); break;
      case js::expect_stopped:
        ASSERT_TRUE(next_event(20000, e)) << "the job did not stop; the terminal showed: " << shown;
        ASSERT_EQ(e.kind, 's') << "the job ended instead of stopping: " << e.value;
        EXPECT_EQ(e.value, s.value) << "the signal that stopped the job";
        // Only a stop no handler can see leaves the pause's own settings.
        sigstopped = sigstopped || s.value == SIGSTOP;
        if (!sigstopped) {
          EXPECT_EQ(settings_difference(e.shell_set, e.now), "")
              << "the terminal is not as the shell had it";
        }
        break;
      case js::expect_prompt: {
        ASSERT_EQ(read_until_shown(terminal.master, shown, prompt,
                                   static_cast<std::size_t>(s.value)),
                  static_cast<std::size_t>(s.value))
            << "the terminal showed: " << shown;
        if (c.piped_to_pager) {
          // The pager takes the terminal once the pause has begun, and has
          // it before the key is typed.
          EXPECT_TRUE(pager_release.release());
          EXPECT_TRUE(wait_until([&] { return (terminal.settings().c_lflag & ICANON) == 0; }, 20));
        } else {
          EXPECT_EQ(settings_difference(key_mode, terminal.settings()), "")
              << "the key is read raw and unechoed";
        }
        break;
      }
      case js::expect_key_mode:
        EXPECT_TRUE(wait_until([&] { return same_settings(key_mode, terminal.settings()); }, 20))
            << settings_difference(key_mode, terminal.settings());
        break;
      case js::expect_running:
        // What the steps before sent has reached the job once it is at rest
        // again; had it ended instead, the shell's word of it is waited for.
        EXPECT_TRUE(wait_until([&] { return at_rest(job) || has_ended(job); }, 20));
        ASSERT_FALSE(next_event(has_ended(job) ? 20000 : 0, e))
            << "the job stopped or ended: " << e.kind << e.value;
        break;
      case js::expect_exit:
      case js::expect_killed:
        ASSERT_TRUE(next_event(20000, e)) << "the job did not end; the terminal showed: " << shown;
        if (s.what == js::expect_exit) {
          EXPECT_EQ(e.kind, 'x') << "signal " << e.value;
          EXPECT_EQ(e.value, 0);
        } else {
          EXPECT_EQ(e.kind, 'k') << "it stopped or exited instead: " << e.kind << e.value;
          EXPECT_EQ(e.value, s.value);
        }
        EXPECT_EQ(settings_difference(e.shell_set, e.now), "")
            << "the terminal is not as the shell had it";
        ended = true;
        break;
    }
  }
  close(commands[1]);
  EXPECT_TRUE(shell.wait(20)) << "the test's shell did not end";
  EXPECT_TRUE(ended) << "the job did not end by itself";
  close(events[0]);
  close(acks[0]);
  EXPECT_EQ(settings_difference(before, terminal.settings()), "")
      << "the terminal's settings changed";
}

INSTANTIATE_TEST_SUITE_P(cases, job_control_test, testing::ValuesIn(job_runs()),
                         [](const auto& info) {
                           return std::string(info.param.kind == shell_kind::plain ? "plain_"
                                                                                   : "editor_") +
                                  info.param.c.name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(job_control_test);

// ---------------------------------------------------------------------------
// The same paths typed into real interactive shells on a pseudo-terminal.
// Each case starts and ends at the shell's prompt, where the terminal's
// settings (a line editor's, for bash) must be the same before and after;
// the run's end is read from the status the shell gives it. Where a person
// would wait a moment in a command (`sleep 1; fg`) for the run to stop or
// end, the shell runs WAIT, which reads a byte from a FIFO, and the test
// releases it once the run has got there.

enum class typed {
  line,          // type `text` and Enter; `P` stands for the program's command, `KILL` for
                 // the shell's way to end a stopped job, `PAGER` for the test's pager and
                 // `WAIT` for a command that ends when the test releases it
  key,           // a key for the pause
  ctrl_z,
  ctrl_c,
  signal,        // the signal in `value`, sent to the run from outside the shell
  stopped,       // the run has stopped
  ended,         // the run has ended
  release,       // the WAIT the shell runs (or will run next) ends
  prompt,        // the pause's prompt has shown `value` times
  key_mode,      // the run is in the foreground and the pause has the terminal for its key
  pager_mode,    // the pager has the terminal
  ready,         // the shell is back at its prompt
  output,        // the terminal has shown `text`
};

struct typed_step {
  typed what;
  std::string text = "";
  int value = 0;
};

struct shell_case {
  const char* name;
  std::vector<typed_step> steps;
};

const typed_step kStatus0 = {typed::line, "echo \"status=$?\""};

// A run at its pause, ended by `signal_number` from outside the shell: the
// shell gives the status 128 + the signal's number.
std::vector<typed_step> ended_from_outside(int signal_number) {
  return {{typed::line, "P"},
          {typed::prompt, "", 1},
          {typed::signal, "", signal_number},
          {typed::ready},
          kStatus0,
          {typed::output, "status=" + std::to_string(128 + signal_number)},
          {typed::ready}};
}

const shell_case kShellCases[] = {
    // A job ended in the background is reported by the shell ("Terminated"
    // for SIGTERM) at a prompt after it ends; as for any terminal reader
    // that `kill %1` continues in the background, it may stop once more
    // first, until the shell continues it again. Here the run stops at its
    // pause while the shell waits at its prompt, and ends while the shell
    // runs a command.
    {"background_then_kill",
     {{typed::line, "P >/dev/null &"}, {typed::ready}, {typed::stopped},
      {typed::line, "KILL; WAIT"}, {typed::ended}, {typed::release}, {typed::ready},
      {typed::line, "WAIT"}, {typed::release}, {typed::output, "Terminated"}, {typed::ready}}},
    // The run stops while the shell runs a command, and is killed after it.
    {"background_then_kill_once_stopped",
     {{typed::line, "P >/dev/null &"}, {typed::ready}, {typed::line, "WAIT; KILL"},
      {typed::stopped}, {typed::release}, {typed::ready}, {typed::line, "WAIT"}, {typed::ended},
      {typed::release}, {typed::output, "Terminated"}, {typed::ready}}},
    {"background_then_fg_then_key",
     {{typed::line, "P >/dev/null &"}, {typed::ready}, {typed::line, "WAIT; fg"},
      {typed::stopped}, {typed::release}, {typed::key_mode}, {typed::key}, {typed::ready},
      kStatus0, {typed::output, "status=0"}, {typed::ready}}},
    {"ctrl_z_then_kill",
     {{typed::line, "P"}, {typed::prompt, "", 1}, {typed::ctrl_z}, {typed::ready},
      {typed::line, "KILL"}, {typed::ready}, {typed::line, "WAIT"}, {typed::ended},
      {typed::release}, {typed::output, "Terminated"}, {typed::ready}}},
    {"ctrl_z_then_bg_then_kill",
     {{typed::line, "P"}, {typed::prompt, "", 1}, {typed::ctrl_z}, {typed::ready},
      {typed::line, "bg"}, {typed::ready}, {typed::line, "WAIT; KILL"}, {typed::stopped},
      {typed::release}, {typed::ready}, {typed::line, "WAIT"}, {typed::ended}, {typed::release},
      {typed::output, "Terminated"}, {typed::ready}}},
    {"ctrl_z_then_fg_then_key",
     {{typed::line, "P"}, {typed::prompt, "", 1}, {typed::ctrl_z}, {typed::ready},
      {typed::line, "fg"}, {typed::prompt, "", 2}, {typed::key_mode}, {typed::key},
      {typed::ready}, kStatus0, {typed::output, "status=0"}, {typed::ready}}},
    {"ctrl_z_twice",
     {{typed::line, "P"}, {typed::prompt, "", 1}, {typed::ctrl_z}, {typed::ready},
      {typed::line, "fg"}, {typed::prompt, "", 2}, {typed::ctrl_z}, {typed::ready},
      {typed::line, "fg"}, {typed::prompt, "", 3}, {typed::key_mode}, {typed::key},
      {typed::ready}, kStatus0, {typed::output, "status=0"}, {typed::ready}}},
    // Continued in the background, the run stops again before `fg`.
    {"sigstop_then_sigcont_then_fg_then_key",
     {{typed::line, "P"}, {typed::prompt, "", 1}, {typed::signal, "", SIGSTOP}, {typed::ready},
      {typed::signal, "", SIGCONT}, {typed::line, "WAIT; fg"}, {typed::stopped},
      {typed::release}, {typed::key_mode}, {typed::key}, {typed::ready}, kStatus0,
      {typed::output, "status=0"}, {typed::ready}}},
    {"sigstop_then_fg_then_key",
     {{typed::line, "P"}, {typed::prompt, "", 1}, {typed::signal, "", SIGSTOP}, {typed::ready},
      {typed::line, "fg"}, {typed::key_mode}, {typed::key}, {typed::ready}, kStatus0,
      {typed::output, "status=0"}, {typed::ready}}},
    {"sigterm_from_outside", ended_from_outside(SIGTERM)},
    {"sighup_from_outside", ended_from_outside(SIGHUP)},
    {"sigquit_from_outside", ended_from_outside(SIGQUIT)},
    {"sigint_from_outside", ended_from_outside(SIGINT)},
    {"ctrl_c",
     {{typed::line, "P"}, {typed::prompt, "", 1}, {typed::ctrl_c}, {typed::ready}, kStatus0,
      {typed::output, "status=130"}, {typed::ready}}},
    {"piped_into_a_pager",
     {{typed::line, "P | PAGER"}, {typed::pager_mode}, {typed::key}, {typed::ready}}},
};

struct shell_run {
  const char* shell;
  shell_case c;
};

void PrintTo(const shell_run& r, std::ostream* os) { *os << r.shell << " " << r.c.name; }

// Every case through each shell that is installed. Under valgrind, which
// takes stop signals for itself and never stops, none: the plain and
// sanitizer runs have them. Under a cross build's qemu-user none either:
// the shell is a host program, whose waits (poll, select) this test program
// of another architecture cannot make to learn their numbers from, and
// child_running() finds the run by its executable, which is qemu there.
std::vector<shell_run> shell_runs() {
  std::vector<shell_run> runs;
  if (!posix_pause() || !emulator.empty()) return runs;
  for (const char* shell : {"bash", "dash"}) {
    if (access(("/bin/"s + shell).c_str(), X_OK) != 0) continue;
    for (const shell_case& c : kShellCases) runs.push_back({shell, c});
  }
  return runs;
}

std::string shell_quoted(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += ' ';
    out += '\'';
    for (char ch : w) out += ch == '\'' ? "'\\''"s : std::string(1, ch);
    out += '\'';
  }
  return out;
}

// `text` with each of `words` (longer ones first where one starts another)
// replaced, in one pass, so that nothing a replacement brings in is
// replaced again.
std::string with_words_replaced(const std::string& text,
                                const std::vector<std::pair<std::string, std::string>>& words) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const auto word = std::find_if(words.begin(), words.end(), [&](const auto& w) {
      return text.compare(at, w.first.size(), w.first) == 0;
    });
    if (word == words.end()) {
      out += text[at++];
    } else {
      out += word->second;
      at += word->first.size();
    }
  }
  return out;
}

// Whether a typed line holds `P`, the program's command.
bool starts_the_program(const std::string& text) {
  return with_words_replaced(text, {{"PAGER", ""}, {"P", "\x01"}}).find('\x01') !=
         std::string::npos;
}

const std::string kReady = "<ready>";

class real_shell_test : public in_temp_dir<shell_run> {};

TEST_P(real_shell_test, terminal_as_the_shell_had_it) {
  const shell_run& r = GetParam();
  const std::string shell_path = "/bin/"s + r.shell;
  make_fixture(dir_.path, kDictionary);
  make_fixture(dir_.path, kLetter);
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  const termios key_mode = key_mode_of(terminal.settings());
  // Held by the test alone (they close on exec), in the shell's directory.
  release_fifo wait_release(dir_.path + "/wait.fifo");
  release_fifo pager_release(dir_.path + "/pager.fifo");
  ASSERT_TRUE(wait_release.open() && pager_release.open());

  std::vector<std::string> shell_command = {shell_path, "-i"};
  if (r.shell == "bash"s) shell_command = {shell_path, "--norc", "--noprofile", "-i"};
  child_process shell(start_command_on_terminal(
      dir_.path, shell_command, terminal,
      {"PS1=" + kReady, "TERM=dumb", "HISTFILE=/dev/null", "ENV"}));
  const std::string wait_command = "head -c 1 wait.fifo >/dev/null";
  const std::vector<std::pair<std::string, std::string>> words = {
      {"KILL", r.shell == "dash"s ? "kill %1; kill -CONT %1" : "kill %1"},
      {"PAGER", shell_quoted(helper_command({"--act-as-pager", "pager.fifo"}))},
      {"WAIT", wait_command},
      {"P", shell_quoted(program_command({"letter.txt"}))},
  };
  std::string shown;
  std::size_t readies = 0;
  auto type = [&](const std::string& text) {
    const std::string line = with_words_replaced(text, words) + "\r";
    return write(terminal.master, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  };
  // Back at its prompt, the shell has the terminal again and waits for a
  // line; a line editor has taken the terminal before it reads.
  auto wait_ready = [&] {
    ++readies;
    return read_until_shown(terminal.master, shown, kReady, readies) >= readies &&
           wait_until([&] {
             return tcgetpgrp(terminal.master) == shell.pid() && waiting_for_input(shell.pid());
           }, 20);
  };
  ASSERT_TRUE(wait_ready()) << "no shell prompt: " << shown;
  const termios at_prompt = terminal.settings();
  // The settings the shell runs a command with, which a line editor puts
  // back from what it found before its prompt: a change left by the run
  // shows there first. They are in effect once the shell has handed the
  // terminal to the command.
  auto while_a_command_runs = [&] {
    EXPECT_TRUE(type(wait_command));
    EXPECT_TRUE(wait_until([&] {
      const pid_t foreground = tcgetpgrp(terminal.master);
      return foreground > 0 && foreground != shell.pid();
    }, 20)) << "the command did not get the terminal; it showed: " << shown;
    termios during = terminal.settings();
    EXPECT_TRUE(wait_release.release());
    EXPECT_TRUE(wait_ready()) << "the terminal showed: " << shown;
    return during;
  };
  const termios in_command = while_a_command_runs();
  pid_t run = -1;
  for (std::size_t i = 0; i < r.c.steps.size() && !HasFatalFailure(); ++i) {
    const typed_step& s = r.c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1));
    switch (s.what) {
      case typed::line:
        ASSERT_TRUE(type(s.text));
        // The run that later steps watch: the shell's child that runs the
        // program, found while it is there to be found.
        if (run < 0 && starts_the_program(s.text)) {
          ASSERT_TRUE(wait_until([&] {
            return (run = child_running(shell.pid(), program_path)) > 0;
          }, 20)) << "the shell did not start the program; the terminal showed: " << shown;
        }
        break;
      case typed::key: ASSERT_EQ(write(terminal.master, "x", 1), 1); break;
      case typed::ctrl_z: ASSERT_EQ(write(terminal.master, "\x1A", 1), 1); break;
      case typed::ctrl_c: ASSERT_EQ(write(terminal.master, "\x03", 1), 1); break;
      case typed::signal:
        ASSERT_GT(run, 0) << "no run to signal";
        ASSERT_EQ(kill(run, s.value), 0);
        break;
      case typed::stopped:
        ASSERT_TRUE(wait_until([&] { return is_stopped(run); }, 20))
            << "the run did not stop; the terminal showed: " << shown;
        break;
      case typed::ended:
        ASSERT_TRUE(wait_until([&] { return has_ended(run); }, 20))
            << "the run did not end; the terminal showed: " << shown;
        break;
      case typed::release: ASSERT_TRUE(wait_release.release()); break;
      case typed::prompt:
        ASSERT_EQ(read_until_shown(terminal.master, shown, kPrompt,
                                   static_cast<std::size_t>(s.value)),
                  static_cast<std::size_t>(s.value))
            << "the terminal showed: " << shown;
        EXPECT_TRUE(wait_until([&] { return same_settings(key_mode, terminal.settings()); }, 20))
            << settings_difference(key_mode, terminal.settings());
        break;
      case typed::key_mode:
        // A key typed before the shell has handed the terminal over would
        // be the shell's.
        EXPECT_TRUE(wait_until([&] {
          return tcgetpgrp(terminal.master) != shell.pid() &&
                 same_settings(key_mode, terminal.settings());
        }, 20)) << settings_difference(key_mode, terminal.settings())
                << "; the terminal showed " << shown;
        break;
      case typed::pager_mode:
        ASSERT_EQ(read_until_shown(terminal.master, shown, kLinePrompt, 1), 1u)
            << "the terminal showed: " << shown;
        // The pager takes the terminal once the pause has begun.
        EXPECT_TRUE(pager_release.release());
        EXPECT_TRUE(wait_until([&] { return (terminal.settings().c_lflag & ICANON) == 0; }, 20));
        break;
      case typed::ready: ASSERT_TRUE(wait_ready()) << "the terminal showed: " << shown; break;
      case typed::output:
        EXPECT_TRUE(read_until(terminal.master, shown, s.text, 20))
            << "the terminal showed: " << shown;
        break;
    }
  }
  EXPECT_EQ(settings_difference(at_prompt, terminal.settings()), "")
      << "the shell's terminal changed at its prompt; it showed: " << shown;
  EXPECT_EQ(settings_difference(in_command, while_a_command_runs()), "")
      << "the shell's terminal changed for its commands; it showed: " << shown;
  EXPECT_TRUE(type("exit"));
  shell.wait(20);
}

INSTANTIATE_TEST_SUITE_P(cases, real_shell_test, testing::ValuesIn(shell_runs()),
                         [](const auto& info) {
                           return std::string(info.param.shell) + "_" + info.param.c.name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(real_shell_test);

}  // namespace

void act_as_pager(const std::string& release_path) {
  int tty = open("/dev/tty", O_RDWR);
  run_pager(STDIN_FILENO, tty, release_path);
}
