// POSIX has no "pause" command, so the program pauses by itself.
//
// With a terminal on standard input it behaves like the Windows interpreter's
// pause: a prompt on the terminal (never into a redirected standard output),
// one key read without echo and without waiting for Enter, then a new line.
// The terminal's settings are put back on every way out, including the
// signals that end a run from the keyboard or from another process.
//
// Without a terminal the pause takes exactly one byte of standard input, so a
// script can answer each pause with one byte; end of input or an error (a
// closed descriptor, /dev/null) answers it at once.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "app/console.h"

namespace {

constexpr char kPrompt[] = "Press any key to continue . . .";
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSignalCount = sizeof(kEndingSignals) / sizeof(kEndingSignals[0]);

struct termios saved_settings;
struct sigaction saved_actions[kSignalCount];

// Puts the terminal back and lets the signal do what it would have done. The
// action was reset to the default on entry (SA_RESETHAND), and the signal is
// blocked while the handler runs, so the re-raised signal ends the process
// as soon as the handler returns.
extern "C" void restore_terminal_and_reraise(int signal_number) {
  int saved_errno = errno;
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
  raise(signal_number);
  errno = saved_errno;
}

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

void pause_on_terminal() {
  struct sigaction restore{};
  restore.sa_handler = restore_terminal_and_reraise;
  restore.sa_flags = SA_RESETHAND;
  sigemptyset(&restore.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) sigaction(kEndingSignals[i], &restore, &saved_actions[i]);

  struct termios raw = saved_settings;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);

  int prompt_fd = open_prompt_terminal();
  write_all(prompt_fd, kPrompt, sizeof(kPrompt) - 1);

  // One key may arrive as several bytes (an arrow key is an escape
  // sequence); the terminal hands them over together, so one read takes the
  // whole key and leaves nothing behind for the shell.
  char key[16];
  while (read(STDIN_FILENO, key, sizeof key) < 0 && errno == EINTR) {
  }

  tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
  for (int i = 0; i < kSignalCount; ++i) sigaction(kEndingSignals[i], &saved_actions[i], nullptr);
  write_all(prompt_fd, "\n", 1);
  if (prompt_fd != STDIN_FILENO) close(prompt_fd);
}

}  // namespace

// A reader that goes away must not kill the run: a failed write is ignored
// like every other console failure, and the run still ends with status 0.
void prepare_console() { signal(SIGPIPE, SIG_IGN); }

void pause_console() {
  if (tcgetattr(STDIN_FILENO, &saved_settings) == 0) {
    pause_on_terminal();
    return;
  }
  char byte;
  while (read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
  }
}
