// spellcheck-fix's session on a POSIX terminal.
//
// It takes the same care of the terminal as the pause (console_posix.cc,
// whose comment says why at length), through the same means
// (terminal_posix.h), for a longer wait with more keys:
//
//  - Keys come from standard input and the stop is shown on standard
//    output, and both must be a terminal: `spellcheck-fix FILE < /dev/null`
//    and `spellcheck-fix FILE > out` have no session.
//  - The terminal is in a mode without lines and without echo only inside
//    ask(), and only while the run is in the foreground. ISIG stays as it
//    was, so Ctrl-C, Ctrl-Z and Ctrl-\ are the terminal's signals.
//  - Inside ask() every signal that concerns it is held off and let in only
//    while it waits for a key, in ppoll; handlers only note them. A signal
//    that would end the run puts the terminal back and makes ask() answer
//    `abandon`, so that the run can remove what it began to write before it
//    ends (end_as_signalled() then ends it as the signal would have).
//    Ctrl-Z gives the terminal back, stops, and once continued in the
//    foreground takes it anew and shows the stop again; continued in the
//    background, the run stops itself with SIGTTIN, as any reader of the
//    terminal would be stopped, without writing a byte to the terminal.
//  - A closed terminal (end of input, EIO) answers `abandon`.
//  - A read may hold the keys of more than one stop (typed ahead, or
//    pasted): what one stop leaves is kept for the next.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/fix_console.h"
#include "app/fix_screen.h"
#include "app/terminal_posix.h"

namespace {

// False once the terminal takes no more (gone, or closed).
bool write_all(int fd, std::string_view bytes) {
  const char* at = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const ssize_t written = write(fd, at, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

std::size_t terminal_columns() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// What lives across the stops of the one session a run has.
struct terminal_session {
  // Keys read but not yet taken: the next stop's.
  unsigned char typed[256];
  std::size_t typed_from = 0, typed_to = 0;
  // A note told while the run was in the background, shown with the next stop.
  char note[512];
  std::size_t note_size = 0;
  screen_buffer screen;
};
terminal_session session;

// One ask(): the terminal's settings and the signals' actions while it waits.
class stop_wait {
 public:
  explicit stop_wait(const fix_stop& stop, bool first) : stop_(stop), first_(first) {}
  // The answer; `ended_by` is the signal that ended the session, or 0.
  fix_answer run(int& ended_by);

 private:
  using woken = held_signals::woken;
  // Acts on the signals noted so far: the ending one's number, or 0; sets
  // `shown_` false after a stop or a SIGCONT, so that the stop is shown anew.
  int act_on_signals();
  // Makes sure the stop has the terminal, in the foreground; false when it
  // cannot be had.
  bool take_terminal();
  void give_back_terminal();
  // Writes what the keys or the stop put on the screen, in the foreground.
  bool show();
  // The keys already read, and any that come now; false when the terminal
  // is gone.
  bool take_keys(bool& answered, fix_answer& answer, bool read_more);

  const fix_stop& stop_;
  const bool first_;
  stop_keys keys_;
  bool shown_ = false;
  int ending_ = 0;  // the signal that ends the session, once one came
  termios saved_{};
  termios key_{};
  bool changed_ = false;

  held_signals signals_;
};

int stop_wait::act_on_signals() {
  while (const int s = signals_.next_noted()) {
    if (is_ending(s)) {
      if (ending_ == 0) ending_ = s;
      return ending_;
    }
    if (s == SIGTSTP) {
      give_back_terminal();
      stop_for_ctrl_z();
    }
    shown_ = false;  // after a stop, and after any SIGCONT
  }
  return ending_;
}

bool stop_wait::take_terminal() {
  for (;;) {
    if (!in_foreground()) {
      if (!stop_until_continued()) return false;
      if (act_on_signals() != 0) return true;  // the caller acts on it next
      continue;
    }
    termios now{};
    if (tcgetattr(STDIN_FILENO, &now) != 0) return false;
    if (changed_ && same_settings(now, key_)) return true;
    changed_ = false;  // whoever changed them since owns them now
    saved_ = now;
    key_ = now;
    key_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    key_.c_cc[VMIN] = 1;
    key_.c_cc[VTIME] = 0;
    while (tcsetattr(STDIN_FILENO, TCSANOW, &key_) < 0) {
      if (errno != EINTR) return false;
    }
    changed_ = true;
    return true;
  }
}

void stop_wait::give_back_terminal() { give_back_settings(changed_, saved_); }

bool stop_wait::show() {
  const bool ok = write_all(STDOUT_FILENO, session.screen.text());
  session.screen.clear();
  return ok;
}

bool stop_wait::take_keys(bool& answered, fix_answer& answer, bool read_more) {
  answered = false;
  if (session.typed_from == session.typed_to && read_more) {
    const ssize_t got = read(STDIN_FILENO, session.typed, sizeof session.typed);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (got <= 0) return false;
    session.typed_from = 0;
    session.typed_to = static_cast<std::size_t>(got);
  }
  if (session.typed_from == session.typed_to) return true;
  session.typed_from += keys_.take(stop_, session.typed + session.typed_from,
                                   session.typed_to - session.typed_from, session.screen, answer,
                                   answered);
  return show();
}

fix_answer stop_wait::run(int& ended_by) {
  fix_answer answer{fix_key::abandon, 0, {}};
  ended_by = 0;
  signals_.hold();
  for (;;) {
    if ((ended_by = act_on_signals()) != 0) break;
    if (!take_terminal()) break;
    if ((ended_by = act_on_signals()) != 0) break;
    if (!shown_) {
      if (session.note_size > 0) {
        session.screen.add(std::string_view(session.note, session.note_size));
        session.note_size = 0;
      }
      show_stop(session.screen, stop_, terminal_columns(), first_);
      keys_.show_again(session.screen);
      if (!show()) break;
      shown_ = true;
    }
    bool answered = false;
    // Keys the last stop left come first.
    if (session.typed_from < session.typed_to) {
      if (!take_keys(answered, answer, false)) break;
      if (answered) break;
      continue;
    }
    const woken why = signals_.wait_for_input(-1);
    if (why == woken::error) break;
    if (why != woken::input) continue;
    // A signal let in with the key comes first: a stop or an end.
    if ((ended_by = act_on_signals()) != 0) break;
    if (!shown_) continue;
    if (!take_keys(answered, answer, true)) break;
    if (answered) break;
  }
  if (ended_by != 0 || answer.key == fix_key::abandon) {
    session.screen.clear();
    // The line of the stop ends, so that what comes next starts a line.
    if (ended_by != 0 && changed_ && in_foreground()) write_all(STDOUT_FILENO, "\n");
  }
  give_back_terminal();
  signals_.release();
  return answer;
}

}  // namespace

bool open_fix_console(fix_console& console) {
  console.open_ = false;
  console.stops_shown_ = 0;
  console.ended_by_ = 0;
  if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1) return false;
  session.typed_from = session.typed_to = 0;
  session.note_size = 0;
  session.screen.clear();
  console.open_ = true;
  return true;
}

fix_answer ask(fix_console& console, const fix_stop& stop) {
  if (!console.open_ || console.ended_by_ != 0) return {fix_key::abandon, 0, {}};
  stop_wait wait(stop, console.stops_shown_ == 0);
  ++console.stops_shown_;
  int ended_by = 0;
  fix_answer answer = wait.run(ended_by);
  console.ended_by_ = ended_by;
  if (answer.key == fix_key::abandon) console.open_ = false;
  return answer;
}

void tell(fix_console& console, std::string_view note) {
  if (!console.open_) return;
  screen_buffer& out = session.screen;
  out.clear();
  add_safely(out, note);
  out.add('\n');
  const std::string_view text = out.text();
  if (in_foreground()) {
    write_all(STDOUT_FILENO, text);
  } else {
    // Never into the shell's line: shown with the next stop.
    const std::size_t room = sizeof session.note - session.note_size;
    const std::size_t kept = text.size() <= room ? text.size() : 0;
    std::memcpy(session.note + session.note_size, text.data(), kept);
    session.note_size += kept;
  }
  out.clear();
}

void close_fix_console(fix_console& console) {
  console.open_ = false;
  session.typed_from = session.typed_to = 0;
  session.note_size = 0;
}

int fix_console_signal(const fix_console& console) { return console.ended_by_; }

void end_as_signalled(int signal_number) {
  if (signal_number <= 0) return;
  signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);  // not reached
}
