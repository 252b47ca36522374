// POSIX has no "pause" command, so the program pauses by itself.
//
// With a terminal on standard input it behaves like the Windows interpreter's
// pause: a prompt on the terminal (never into a redirected standard output),
// one key read without echo and without waiting for Enter, then a new line.
//
// The terminal belongs to whichever process group job control has put in its
// foreground, and the shell keeps settings of its own there (a line editor's
// raw mode while it waits at its prompt). So the pause touches the terminal
// only while its run is in the foreground, and puts back only a change it
// made itself:
//
//  - Every signal that concerns the pause (the ones that end a run, Ctrl-Z
//    and SIGCONT) is held off for the whole pause and let in only while it
//    waits, in ppoll. Their handlers only note the signal; the pause acts on
//    it in its own loop. A change of the settings and the record of it can
//    then never be split by a signal, and nothing is done in a handler that
//    could race with the pause.
//  - Before it reads or changes any setting the pause makes sure its run is
//    in the foreground. A run in the background stops itself with SIGTTIN,
//    as the terminal would stop any reader, and looks again once continued:
//    the settings it then reads are the ones the shell handed over with the
//    terminal, not the line editor's.
//  - After any stop (Ctrl-Z, which the pause handles by giving the terminal
//    back first; SIGSTOP, which no handler sees; a stop by job control) the
//    SIGCONT that continues the run is noted. Found in the background, the
//    pause leaves the terminal to its owner and stops again. Found in the
//    foreground, it reads the settings again: still its own (a shell that
//    keeps no settings of its own, such as dash, leaves them as they were),
//    it keeps what it saved at first; anything else is what the shell has
//    handed over now, and the pause saves that and takes the terminal anew.
//  - A signal that ends the run puts the terminal back (when the pause has
//    it) and then ends the run as that signal would have.
//
// With standard output on a pipe, the program reading that pipe may be one
// that takes the terminal too (a pager). Two programs that each save and
// restore the same terminal leave it broken when their lifetimes cross, so
// then the pause changes no setting at all: it asks for Enter and reads a
// line as the terminal gives it.
//
// Without a terminal the pause takes exactly one byte of standard input, so a
// script can answer each pause with one byte; end of input or an error (a
// closed descriptor, /dev/null) answers it at once.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/console.h"
#include "app/terminal_posix.h"

namespace {

constexpr char kKeyPrompt[] = "Press any key to continue . . .";
constexpr char kLinePrompt[] = "Press Enter to continue . . .";

void write_all(int fd, const char* text, std::size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, text, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    size -= static_cast<std::size_t>(written);
  }
}

// The prompt belongs on the terminal the key is read from. A terminal opened
// read-only on standard input cannot take it, so the terminal is opened again
// by name for writing; failing that, the prompt is written to it directly.
int open_prompt_terminal() {
  const char* name = ttyname(STDIN_FILENO);
  int fd = name != nullptr ? open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
  return fd >= 0 ? fd : STDIN_FILENO;
}

// Standard output on a pipe or a socket: whoever reads it may take the
// terminal too.
bool output_may_share_terminal() {
  struct stat st {};
  return fstat(STDOUT_FILENO, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

// The pause on a terminal: the state that lives across the steps of its loop.
class terminal_pause {
 public:
  explicit terminal_pause(bool change_mode) : change_mode_(change_mode) {}

  // Waits for the answer, or ends the run when a signal says so.
  void run();

 private:
  using woken = held_signals::woken;
  // Acts on the signals noted so far; false when none needs the pause to
  // look at the terminal again.
  bool act_on_signals();
  [[noreturn]] void end_by(int signal_number);
  // Makes sure the pause has the terminal, in the foreground; false when it
  // cannot be had.
  bool take_terminal();
  void give_back_terminal();
  // True once the answer is read (or can never come).
  bool read_answer();

  const bool change_mode_;
  int prompt_fd_ = -1;
  bool prompted_ = false;
  // The settings as handed over, and the ones for the key; changed_ is true
  // only while the key settings are in effect by the pause's own change.
  termios saved_{};
  termios key_{};
  bool changed_ = false;

  held_signals signals_;
};

// Signals that came while the run was stopped (`kill %1` sends SIGTERM, then
// SIGCONT) are let in as soon as it is continued, before the pause looks at
// the terminal again, so that an ending signal ends it at once.
bool terminal_pause::act_on_signals() {
  bool look_again = false;  // after a stop, and after any SIGCONT
  while (const int s = signals_.next_noted()) {
    look_again = true;
    if (is_ending(s)) end_by(s);
    if (s == SIGTSTP) {
      give_back_terminal();
      stop_for_ctrl_z();
    }
  }
  return look_again;
}

void terminal_pause::end_by(int signal_number) {
  give_back_terminal();
  // The caller's action for the signal is its default one (a handler does
  // not survive exec, and an ignored signal is never noted), and the
  // caller's mask lets it through, so raising it ends the run as it would
  // have ended without the pause.
  signals_.release();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
  _exit(128 + signal_number);  // not reached
}

bool terminal_pause::take_terminal() {
  for (;;) {
    if (!in_foreground()) {
      if (!stop_until_continued()) return false;
      act_on_signals();
      continue;
    }
    termios now{};
    if (tcgetattr(STDIN_FILENO, &now) != 0) return false;
    if (changed_ && same_settings(now, key_)) return true;  // still as the pause left it
    changed_ = false;  // whoever changed them since owns them now
    if (change_mode_) {
      saved_ = now;
      key_ = now;
      key_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      key_.c_cc[VMIN] = 1;
      key_.c_cc[VTIME] = 0;
      while (tcsetattr(STDIN_FILENO, TCSANOW, &key_) < 0) {
        if (errno != EINTR) return false;
      }
      changed_ = true;
    } else if (prompted_) {
      return true;
    }
    const char* prompt = change_mode_ ? kKeyPrompt : kLinePrompt;
    write_all(prompt_fd_, prompt, std::strlen(prompt));
    prompted_ = true;
    return true;
  }
}

void terminal_pause::give_back_terminal() { give_back_settings(changed_, saved_); }

// One key may arrive as several bytes (an arrow key is an escape sequence);
// the terminal hands them over together, so one read takes the whole key and
// leaves nothing behind for the shell. In line mode a line is read to its
// end; when another program has the terminal in a mode without lines, what
// one read gives is the answer.
bool terminal_pause::read_answer() {
  char buffer[256];
  for (;;) {
    ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    // Interrupted, or a non-blocking terminal that someone else read first:
    // no answer yet.
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    if (got <= 0 || change_mode_) return true;
    if (std::memchr(buffer, '\n', static_cast<std::size_t>(got)) != nullptr) return true;
    termios now{};
    if (tcgetattr(STDIN_FILENO, &now) != 0 || (now.c_lflag & ICANON) == 0) return true;
    if (signals_.wait_for_input(-1) != woken::input) return false;
  }
}

void terminal_pause::run() {
  prompt_fd_ = open_prompt_terminal();
  signals_.hold();
  for (;;) {
    act_on_signals();
    if (!take_terminal()) break;
    woken why = signals_.wait_for_input(-1);
    if (why == woken::error) break;
    // A signal let in with the input comes first: a stop or an end.
    if (act_on_signals() || why != woken::input) continue;
    if (read_answer()) break;
  }
  give_back_terminal();
  if (prompted_) write_all(prompt_fd_, "\n", 1);
  signals_.release();
  if (prompt_fd_ != STDIN_FILENO) close(prompt_fd_);
}

}  // namespace

bool output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

bool output_in_foreground() {
  pid_t foreground = tcgetpgrp(STDOUT_FILENO);
  return foreground < 0 || foreground == getpgrp();
}

void pause_console() {
  if (isatty(STDIN_FILENO) == 1) {
    terminal_pause pause(!output_may_share_terminal());
    pause.run();
    return;
  }
  // A non-blocking input (left so by a parent) is waited for as a blocking
  // one would be.
  char byte;
  while (read(STDIN_FILENO, &byte, 1) < 0) {
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return;
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, -1) < 0 && errno != EINTR) return;
  }
}

void let_writes_to_closed_pipes_fail() { signal(SIGPIPE, SIG_IGN); }

// No handler of ours is in place while output is written, yet a write can
// still fail with EINTR: a stop and continue of a write blocked on a socket
// that has a send timeout. And a parent may hand over a non-blocking output,
// whose writes fail with EAGAIN where a blocking one would wait. Neither is
// an error of the output.
int write_output(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(STDOUT_FILENO, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
      struct pollfd p = {STDOUT_FILENO, POLLOUT, 0};
      if (poll(&p, 1, -1) < 0 && errno != EINTR) return errno;
      continue;
    }
    if (written == 0) return EIO;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

int output_write_error(int error) { return error; }

bool is_windows_console(std::FILE*) { return false; }

bool write_name_on_console(std::FILE*, const char*) { return false; }
