#include "app/terminal_posix.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

volatile sig_atomic_t noted[kNotedCount];

extern "C" void note_signal(int signal_number) {
  for (int i = 0; i < kNotedCount; ++i)
    if (kNotedSignals[i] == signal_number) noted[i] = 1;
}

}  // namespace

bool is_ending(int signal_number) { return signal_number != SIGTSTP && signal_number != SIGCONT; }

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// A terminal that is not the run's controlling terminal has no foreground
// to be in, and job control never stops its users, so it counts as the
// run's own.
bool in_foreground() {
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  return foreground < 0 || foreground == getpgrp();
}

void give_back_settings(bool& changed, const termios& saved) {
  if (!changed) return;
  changed = false;
  if (!in_foreground()) return;
  while (tcsetattr(STDIN_FILENO, TCSANOW, &saved) < 0 && errno == EINTR) {
  }
}

void stop_for_ctrl_z() {
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours;
  sigaction(SIGTSTP, &stop, &ours);
  raise(SIGTSTP);  // held off until the next line
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  // Continued; the SIGCONT is noted and makes the wait look again.
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

bool stop_until_continued() {
  // As the terminal would: the whole job stops.
  kill(-getpgrp(), SIGTTIN);
  // A stop comes before kill returns; its SIGCONT is then pending.
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, SIGCONT) == 1;
}

void held_signals::hold() {
  sigset_t held;
  sigemptyset(&held);
  for (int s : kNotedSignals) sigaddset(&held, s);
  sigprocmask(SIG_BLOCK, &held, &before_);
  // What the caller held off stays held off while the wait waits.
  waiting_ = before_;
  for (int s : kNotedSignals)
    if (sigismember(&before_, s) != 1) sigdelset(&waiting_, s);

  struct sigaction note {};
  note.sa_handler = note_signal;
  sigemptyset(&note.sa_mask);
  for (int i = 0; i < kNotedCount; ++i) {
    noted[i] = 0;
    handled_[i] = false;
    // A signal the caller chose to ignore (SIGHUP under nohup, SIGINT in a
    // background job of a shell without job control) stays ignored.
    if (sigaction(kNotedSignals[i], nullptr, &saved_actions_[i]) != 0) continue;
    if (kNotedSignals[i] != SIGCONT && saved_actions_[i].sa_handler == SIG_IGN) continue;
    handled_[i] = sigaction(kNotedSignals[i], &note, nullptr) == 0;
  }
}

void held_signals::release() {
  for (int i = 0; i < kNotedCount; ++i)
    if (handled_[i]) sigaction(kNotedSignals[i], &saved_actions_[i], nullptr);
  sigprocmask(SIG_SETMASK, &before_, nullptr);
}

held_signals::woken held_signals::wait_for_input(int milliseconds) {
  struct pollfd p = {STDIN_FILENO, POLLIN, 0};
  struct timespec limit = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  const int ready = ppoll(&p, 1, milliseconds < 0 ? nullptr : &limit, &waiting_);
  if (ready > 0) return woken::input;
  return ready == 0 || errno == EINTR ? woken::signal : woken::error;
}

int held_signals::next_noted() {
  sigset_t held_now;
  sigprocmask(SIG_SETMASK, &waiting_, &held_now);  // lets in what is pending
  sigprocmask(SIG_SETMASK, &held_now, nullptr);
  for (int i = 0; i < kNotedCount; ++i) {
    if (!noted[i]) continue;
    noted[i] = 0;
    return kNotedSignals[i];
  }
  return 0;
}
