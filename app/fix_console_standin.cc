// A console session that never opens, for a build without the real one
// (fix_console_posix.cc, fix_console_windows.cc): spellcheck-fix then runs
// only with --apply, and says that it has no terminal otherwise.
#include "app/fix_console.h"

bool open_fix_console(fix_console& console) {
  console.open_ = false;
  console.stops_shown_ = 0;
  console.ended_by_ = 0;
  return console.open_;
}

fix_answer ask(fix_console& console, const fix_stop&) {
  ++console.stops_shown_;
  fix_answer answer;
  answer.key = fix_key::abandon;
  return answer;
}

void tell(fix_console&, std::string_view) {}
void close_fix_console(fix_console& console) { console.open_ = false; }
int fix_console_signal(const fix_console& console) { return console.ended_by_; }
void end_as_signalled(int) {}
