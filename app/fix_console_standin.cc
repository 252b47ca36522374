// A console session that never opens, for a build without the real one
// (fix_console_posix.cc, fix_console_windows.cc): spellcheck-fix then runs
// only with --apply, and says that it has no terminal otherwise.
#include "app/fix_console.h"

bool open_fix_console(fix_console&) { return false; }
fix_answer ask(fix_console&, const fix_stop&) {
  fix_answer answer;
  answer.key = fix_key::abandon;
  return answer;
}
void tell(fix_console&, std::string_view) {}
void close_fix_console(fix_console&) {}
int fix_console_signal(const fix_console&) { return 0; }
void end_as_signalled(int) {}
