#include "app/runs.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/console.h"
#include "app/progress.h"
#include "checking/checking.h"
#include "dictionary/dictionary.h"

namespace {

// Each line is flushed at once so that everything written so far is on the
// screen before a pause waits. Write failures change nothing: the console is
// the only place a failure could be reported.
void write_line(const char* text) {
  // One write for the line where it fits, as every line here does.
  char line[128];
  const std::size_t size = std::strlen(text);
  if (size < sizeof line) {
    std::memcpy(line, text, size);
    line[size] = '\n';
    write_output(line, size + 1);
    return;
  }
  write_output(text, size);
  write_output("\n", 1);
}

// The report line, written into a buffer of its own rather than a string:
// nothing that follows the check may need memory that may no longer be there.
void write_count_line(std::int64_t count) {
  static const char kSuffix[] = " Issues Found!";
  char line[24 + sizeof kSuffix];
  char* end = std::to_chars(line, line + 24, count).ptr;  // 24 holds any 64-bit value
  std::memcpy(end, kSuffix, sizeof kSuffix);
  write_line(line);
}

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void write_bytes(const char* bytes, std::size_t size) {
  if (size == 0) return;
  write_output(bytes, size);
}

// Told by the check as it goes on; `context` is the run's progress_display.
// Only while the run is in the terminal's foreground: in the background the
// cursor stands on the shell's line, and a figure written there is
// forgotten at once, so that nothing but the run's own figure is ever
// erased.
void show_progress(void* context, std::uint64_t done, std::int64_t size) {
  auto& on_screen = *static_cast<progress_display*>(context);
  progress_text text;
  const std::size_t size_of_text = progress_update(on_screen, now_ms(), done, size, text);
  if (size_of_text == 0) return;
  if (!output_in_foreground()) {
    on_screen.shown_percent = -1;
    return;
  }
  write_bytes(text, size_of_text);
}

void erase_progress(progress_display& on_screen) {
  progress_text text;
  const std::size_t size_of_text = progress_erase(on_screen, text);
  if (size_of_text != 0 && output_in_foreground()) write_bytes(text, size_of_text);
}

void report_failure(const char* message) {
  write_line(message);
  write_line("");
  pause_console();
}

}  // namespace

int count_run(int argc, char** argv) {
  // A reader that goes away (`spellcheck doc.txt | head -1`) changes nothing:
  // the run goes on to its end and its exit status, as every failed write
  // does.
  let_writes_to_closed_pipes_fail();
  if (argc <= 1) {
    report_failure("ERROR: No file!");
    return 0;
  }

  write_line("File Loaded!");
  write_line("Loading Dictionary...");
  // A word list that could not be opened, or only partly read, is reported
  // but does not stop the check: what was read is still used.
  dictionary_load loaded = load_dictionary();
  if (!loaded.complete) report_failure("ERROR: Dictionary could not be loaded!");

  write_line("Dictionary Loaded!");
  write_line("Spell Checking...");
  // Progress is shown only on a terminal.
  progress_display on_screen;
  on_screen.started_ms = now_ms();
  check_progress progress;
  if (output_is_terminal()) progress = {show_progress, &on_screen};
  document_check check = check_document(argv[1], make_word_list(loaded.dictionary_text), progress);
  erase_progress(on_screen);
  if (!check.opened)
    report_failure("ERROR: Unable to open file!");
  else if (!check.complete)  // a read error, or a token too long for the memory left
    report_failure("ERROR: Unable to read file!");

  write_line("Spell Check Complete!");
  write_line("");
  write_count_line(check.issue_count);
  write_line("");
  pause_console();
  return 0;
}
