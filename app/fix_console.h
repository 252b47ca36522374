// The interactive session of spellcheck-fix: one stop per missing word, on
// the terminal (a console on Windows), answered by one key.
//
// What a stop shows, in this order:
//
//   letter.txt:7:
//   I will be back in [Octobr], to pick the aples from the old tree.
//     1 october  2 doctor  3 actor
//   [1-3] use, [r]eplace, [space] leave, [i]gnore, [a]dd, [q]uit, e[x]it?
//
// the word in reverse video ("[...]" above), the line cut to the terminal's
// width around it ("..." where it is cut), every byte of the document that
// the terminal would take as a control (C0 and C1 controls, invalid UTF-8)
// shown as ^X or \xNN instead, and [u]ndo only when there is a choice to
// take back. The digits 1 to 9 take the first nine corrections and 0 the
// tenth. `r` reads a replacement on a line of its own (`Replace with: `):
// Backspace takes back one character, Enter puts it in place, Escape (or
// Enter on an empty line) goes back to the stop. `x` asks
// `Lose the changes made so far? (y/n) ` when fix_stop::unsaved, and ends
// at once otherwise. Any other key rings the bell and the stop stays.
//
// The terminal is changed only inside ask(), only while the run is in its
// foreground, and put back exactly as it was before ask() returns. Ctrl-C,
// SIGTERM, SIGHUP (and every other signal whose default ends the run) while
// a stop waits make ask() answer `abandon`; the terminal going away does
// too. Ctrl-Z gives the terminal back and stops the run; once in the
// foreground again the stop is shown anew. Between stops the signals are as
// the caller set them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One stop of an interactive session: a missing word, where it stands, what it could be.
struct fix_stop {
  std::string_view file;         // the file's name as given
  std::int64_t line;             // 1-based
  std::string_view before;       // up to kFixWindow bytes of its line before the token (may be cut)
  std::string_view token;        // the token as it stands in the document, punctuation included
  std::string_view word;         // the part of it a replacement replaces (without the dropped punctuation around it)
  std::string_view after;        // up to kFixWindow bytes of its line after the token, as far as known
  const std::vector<std::string>* corrections;  // up to 10, best first, in the word's own case shape
  bool can_undo;                 // there is a choice to take back
  bool unsaved;                  // `x` would lose something: ask first
};
constexpr std::size_t kFixWindow = 240;

enum class fix_key { use_correction, replace, leave, ignore_all, add, undo, quit, abandon };
struct fix_answer {
  fix_key key;
  std::size_t correction = 0;  // use_correction: the index into fix_stop::corrections
  std::string replacement;     // replace: what the user typed, never empty
};

// The longest replacement `r` takes, in bytes; a key past it rings the bell.
constexpr std::size_t kFixReplacementLimit = 1024;

// The session's state across stops: which terminal, and how a stop ended.
class fix_console {
 public:
  fix_console() = default;
  fix_console(const fix_console&) = delete;
  fix_console& operator=(const fix_console&) = delete;

 private:
  friend bool open_fix_console(fix_console&);
  friend fix_answer ask(fix_console&, const fix_stop&);
  friend void tell(fix_console&, std::string_view);
  friend void close_fix_console(fix_console&);
  friend int fix_console_signal(const fix_console&);

  bool open_ = false;
  int stops_shown_ = 0;
  int ended_by_ = 0;  // the signal that ended the session, or 0
  // The terminal's own state (its settings, the signals' actions) is the
  // platform file's: there is one terminal, so one session at a time.
};

// Opens the session; false when standard input and standard output are not
// both the terminal (the console) a person answers on, and then nothing was
// touched. A run with `< /dev/null` or `> file` has no session.
bool open_fix_console(fix_console&);

// Shows the stop and waits for its answer. `abandon` also when a signal
// ends the session or the terminal went away (fix_console_signal() says
// which); every later ask() then answers `abandon` at once.
fix_answer ask(fix_console&, const fix_stop&);

// Shows `note` (one line, e.g. "no personal list is named") on a line of
// its own.
void tell(fix_console&, std::string_view note);

// Ends the session: everything is as it was before open_fix_console().
void close_fix_console(fix_console&);

// The signal whose arrival made ask() answer `abandon` (SIGINT for Ctrl-C,
// SIGTERM, SIGHUP...), or 0. A run ended so should end as that signal
// would have ended it, once its own cleaning up is done: see
// end_as_signalled().
int fix_console_signal(const fix_console&);

// Ends the process as `signal_number` would have without the session (the
// shell then reports it as killed by that signal, status 128 + number);
// does nothing for 0 or where there are no such signals (Windows: the
// caller then returns its own status).
void end_as_signalled(int signal_number);
