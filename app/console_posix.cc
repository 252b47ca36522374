// POSIX has no "pause" command, so the program pauses by itself.
//
// With a terminal on standard input it behaves like the Windows interpreter's
// pause: a prompt on the terminal (never into a redirected standard output),
// one key read without echo and without waiting for Enter, then a new line.
// The terminal's settings are put back on every way out, including the
// signals that end a run from the keyboard or from another process, and
// while job control has the run stopped (Ctrl-Z); after it is continued the
// pause takes the terminal again and shows its prompt once more.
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

// What the handlers need; set before any handler is installed.
struct termios saved_settings;  // the terminal as the pause found it
struct termios key_settings;    // the terminal while the key is read
int prompt_fd = -1;
// Set just before the pause asks for key_settings, cleared once the saved
// settings are back: a signal in between restores them, which is harmless
// when the change never took effect.
volatile sig_atomic_t settings_changed = 0;

struct sigaction saved_actions[kSignalCount];
bool handled[kSignalCount];
struct sigaction saved_stop_action;
bool stop_handled = false;

void write_all(int fd, const char* text, std::size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, text, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Puts the saved settings back. A process in the background that changes
// its terminal's settings is stopped by job control (SIGTTOU); a run on its
// way out there, ended by `kill %1`, would then stop again instead of ending,
// so SIGTTOU is blocked meanwhile, which lets the change through.
void restore_terminal() {
  if (!settings_changed) return;
  sigset_t ttou, before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &before);
  while (tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings) < 0 && errno == EINTR) {
  }
  settings_changed = 0;
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Takes the terminal for the key and shows the prompt. Unlike the restore,
// this is left to job control: a run in the background stops here, as any
// program does that reads its terminal, until it is brought to the
// foreground.
void take_terminal() {
  settings_changed = 1;
  while (tcsetattr(STDIN_FILENO, TCSANOW, &key_settings) < 0 && errno == EINTR) {
  }
  write_all(prompt_fd, kPrompt, sizeof(kPrompt) - 1);
}

// Puts the terminal back and lets the signal do what it would have done. The
// action was reset to the default on entry (SA_RESETHAND), and the signal is
// blocked while the handler runs, so the re-raised signal ends the process
// as soon as the handler returns.
extern "C" void restore_terminal_and_reraise(int signal_number) {
  int saved_errno = errno;
  restore_terminal();
  raise(signal_number);
  errno = saved_errno;
}

// Ctrl-Z: the terminal goes back to the shell as it was, the process stops
// as it would have by default, and once continued the pause goes on.
extern "C" void restore_terminal_and_stop(int) {
  int saved_errno = errno;
  restore_terminal();

  struct sigaction stop{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours;
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);
  // Continued (SIGCONT).
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);

  take_terminal();
  errno = saved_errno;
}

// A signal the caller chose to ignore (SIGHUP under nohup, SIGINT in a
// background job of a shell without job control) stays ignored.
bool install(int signal_number, const struct sigaction& action, struct sigaction& saved) {
  if (sigaction(signal_number, nullptr, &saved) != 0 || saved.sa_handler == SIG_IGN) return false;
  return sigaction(signal_number, &action, nullptr) == 0;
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
  key_settings = saved_settings;
  key_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  key_settings.c_cc[VMIN] = 1;
  key_settings.c_cc[VTIME] = 0;
  prompt_fd = open_prompt_terminal();

  struct sigaction ending{};
  ending.sa_handler = restore_terminal_and_reraise;
  ending.sa_flags = SA_RESETHAND;
  sigemptyset(&ending.sa_mask);
  sigaddset(&ending.sa_mask, SIGTSTP);
  for (int i = 0; i < kSignalCount; ++i)
    handled[i] = install(kEndingSignals[i], ending, saved_actions[i]);
  struct sigaction stop{};
  stop.sa_handler = restore_terminal_and_stop;
  stop.sa_flags = SA_RESTART;
  sigemptyset(&stop.sa_mask);
  stop_handled = install(SIGTSTP, stop, saved_stop_action);

  take_terminal();

  // One key may arrive as several bytes (an arrow key is an escape
  // sequence); the terminal hands them over together, so one read takes the
  // whole key and leaves nothing behind for the shell.
  char key[16];
  while (read(STDIN_FILENO, key, sizeof key) < 0 && errno == EINTR) {
  }

  // Ctrl-Z is held off until the handlers are gone, so that a stop cannot
  // take the terminal again after it has been given back.
  sigset_t tstp, before;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_BLOCK, &tstp, &before);
  restore_terminal();
  if (stop_handled) sigaction(SIGTSTP, &saved_stop_action, nullptr);
  for (int i = 0; i < kSignalCount; ++i)
    if (handled[i]) sigaction(kEndingSignals[i], &saved_actions[i], nullptr);
  sigprocmask(SIG_SETMASK, &before, nullptr);

  write_all(prompt_fd, "\n", 1);
  if (prompt_fd != STDIN_FILENO) close(prompt_fd);
  prompt_fd = -1;
}

}  // namespace

// A reader that goes away must not kill the run: a failed write is ignored
// like every other console failure, and the run still ends with status 0.
void prepare_console() { signal(SIGPIPE, SIG_IGN); }

bool output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

void pause_console() {
  if (tcgetattr(STDIN_FILENO, &saved_settings) == 0) {
    pause_on_terminal();
    return;
  }
  char byte;
  while (read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
  }
}
