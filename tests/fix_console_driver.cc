// A stand-in for spellcheck-fix's engine, for the end-to-end cases of its
// console session (tests/e2e/fix_console_test.cc): asks the stops that a
// file describes, as the engine would, and writes each answer to a file.
//
// Usage: fix_console_driver STOPS ANSWERS
//
// STOPS holds a stop per line, its fields separated by tabs: file, line,
// before, token, word, after, the corrections separated by commas, then 1
// or 0 for can_undo and for unsaved; a line "tell TEXT" tells TEXT. In
// every field \xNN is the byte NN and \\ a backslash. ANSWERS gets a line
// per answer ("use_correction 2", "replace TEXT", "leave", ..., "abandon"),
// then "closed", or "no console" when none could be opened (status 3). An
// abandon by a signal ends the driver by that signal, as the engine ends.
#include <cstdio>
#include <string>
#include <vector>

#include "app/fix_console.h"

namespace {

std::string decoded(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 1 < field.size() && field[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(field.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == separator)
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

const char* key_name(fix_key key) {
  switch (key) {
    case fix_key::use_correction: return "use_correction";
    case fix_key::replace: return "replace";
    case fix_key::leave: return "leave";
    case fix_key::ignore_all: return "ignore_all";
    case fix_key::add: return "add";
    case fix_key::undo: return "undo";
    case fix_key::quit: return "quit";
    case fix_key::abandon: return "abandon";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::FILE* stops = std::fopen(argv[1], "rb");
  std::FILE* answers = std::fopen(argv[2], "wb");
  if (stops == nullptr || answers == nullptr) return 2;
  fix_console console;
  if (!open_fix_console(console)) {
    std::fputs("no console\n", answers);
    std::fclose(answers);
    return 3;
  }
  char buffer[8192];
  while (std::fgets(buffer, sizeof buffer, stops) != nullptr) {
    std::string line = buffer;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.rfind("tell ", 0) == 0) {
      tell(console, decoded(line.substr(5)));
      continue;
    }
    std::vector<std::string> f = split(line, '\t');
    if (f.size() != 9) return 2;
    for (std::string& field : f) field = decoded(field);
    std::vector<std::string> corrections;
    if (!f[6].empty()) corrections = split(f[6], ',');
    const std::size_t word_at = f[3].find(f[4]);
    fix_stop stop{f[0], std::stoll(f[1]), f[2], f[3],
                  std::string_view(f[3]).substr(word_at == std::string::npos ? 0 : word_at,
                                                f[4].size()),
                  f[5], &corrections, f[7] == "1", f[8] == "1"};
    const fix_answer answer = ask(console, stop);
    std::fprintf(answers, "%s", key_name(answer.key));
    if (answer.key == fix_key::use_correction) std::fprintf(answers, " %zu", answer.correction);
    if (answer.key == fix_key::replace) std::fprintf(answers, " %s", answer.replacement.c_str());
    std::fputc('\n', answers);
    std::fflush(answers);
    if (answer.key == fix_key::abandon || answer.key == fix_key::quit) break;
  }
  const int signal_number = fix_console_signal(console);
  close_fix_console(console);
  std::fputs("closed\n", answers);
  std::fclose(answers);
  end_as_signalled(signal_number);
  return 0;
}
