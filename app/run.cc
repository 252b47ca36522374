#include "app/run.h"

#include <cstdio>
#include <string>

#include "app/console.h"
#include "checking/checking.h"
#include "dictionary/dictionary.h"

namespace {

// Each line is flushed at once so that everything written so far is on the
// screen before a pause waits. Write failures change nothing: the console is
// the only place a failure could be reported.
void write_line(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void report_failure(const char* message) {
  write_line(message);
  write_line("");
  pause_console();
}

}  // namespace

int run(int argc, char** argv) {
  prepare_console();

  if (argc <= 1) {
    report_failure("ERROR: No file!");
    return 0;
  }

  write_line("File Loaded!");
  write_line("Loading Dictionary...");
  // A word list that could not be opened, or only partly read, is reported
  // but does not stop the check: what was read is still used.
  dictionary_load dictionary = load_dictionary();
  if (!dictionary.complete) report_failure("ERROR: Dictionary could not be loaded!");

  write_line("Dictionary Loaded!");
  write_line("Spell Checking...");
  document_check check = check_document(argv[1], dictionary.dictionary_text);
  if (!check.opened)
    report_failure("ERROR: Unable to open file!");
  else if (!check.complete)
    report_failure("ERROR: Unable to read file!");

  write_line("Spell Check Complete!");
  write_line("");
  write_line(std::to_string(check.issue_count) + " Issues Found!");
  write_line("");
  pause_console();
  return 0;
}
