// What the two waits on a POSIX terminal share, the pause (console_posix.cc)
// and spellcheck-fix's stops (fix_console_posix.cc): the signals they hold
// off and note while they wait, how they tell whether the run is in the
// terminal's foreground, and how the run stops for Ctrl-Z or until job
// control continues it. Why each is done so is in console_posix.cc's
// opening comment.
#pragma once

#include <signal.h>
#include <termios.h>

// Ctrl-Z, SIGCONT, and every signal that a handler can catch and whose
// default action ends the run, whoever sends it: a run ended by any of them
// would leave the terminal without echo. The faults (SIGSEGV and its kin)
// are here for a kill(1) of them; one the run itself caused is delivered
// even when held off, and ends it at once.
inline constexpr int kNotedSignals[] = {
    SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGALRM, SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM,
    SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP,   SIGABRT, SIGBUS,  SIGSEGV, SIGFPE,  SIGILL,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
    SIGTSTP, SIGCONT};
inline constexpr int kNotedCount = sizeof(kNotedSignals) / sizeof(kNotedSignals[0]);

// Whether `signal_number`, noted, ends the wait (all but Ctrl-Z and SIGCONT).
bool is_ending(int signal_number);

// Every field of two terminal settings, speeds included.
bool same_settings(const termios& a, const termios& b);

// Whether the run may use the terminal on standard input now: in its
// foreground, or not the run's controlling terminal (no foreground to be in).
bool in_foreground();

// Puts the terminal on standard input back to `saved` once, if `changed`
// says it was changed, and only while in its foreground (a run in the
// background must not touch it; the shell has it then); `changed` is false
// after.
void give_back_settings(bool& changed, const termios& saved);

// Stops the run for Ctrl-Z (the terminal already given back) and returns
// once it is continued; SIGTSTP is held off again then.
void stop_for_ctrl_z();

// Stops the whole job with SIGTTIN, as the terminal stops a reader in the
// background, until job control continues it; false when it could not be
// stopped (SIGTTIN ignored or held off by the caller, or no shell left to
// continue it).
bool stop_until_continued();

// The noted signals held off for the whole of a wait and let in only while
// it waits (wait_for_input), their handlers only noting them; what the
// caller ignored stays ignored, what it held off stays held off.
class held_signals {
 public:
  void hold();
  void release();
  enum class woken { input, signal, error };
  // Lets the held signals in and waits up to `milliseconds` (-1: for ever)
  // for standard input to have input or for a signal.
  woken wait_for_input(int milliseconds);
  // Lets in what came while they were held off (signals that came while
  // the run was stopped: `kill %1` sends SIGTERM, then SIGCONT), and takes
  // the first one noted and not yet taken, in the order of kNotedSignals:
  // its number, or 0 when there is none.
  int next_noted();

 private:
  sigset_t before_{};   // the caller's mask
  sigset_t waiting_{};  // the caller's mask without the held signals
  struct sigaction saved_actions_[kNotedCount];
  bool handled_[kNotedCount] = {};
};
