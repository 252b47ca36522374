#include "app/fix_apply.h"

#include <algorithm>

#include "checking/list_sink.h"

namespace {

// A decimal number ending at a colon, from `at`; advances past the colon.
bool number_at(std::string_view text, std::size_t& at, std::uint64_t& value) {
  const std::size_t start = at;
  value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    if (value > (UINT64_MAX - 9) / 10) return false;
    value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
    ++at;
  }
  if (at == start || at >= text.size() || text[at] != ':') return false;
  ++at;
  return true;
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

fix_choice decide(void* context, const fix_place& place) {
  fix_applier& a = *static_cast<fix_applier*>(context);
  const std::vector<fix_line>& lines = a.lines->lines;
  fix_choice choice;
  if (a.at < lines.size()) {
    const fix_line& next = lines[a.at];
    const bool passed = next.line < place.line ||
                        (next.line == place.line && next.column < place.column);
    const bool here = next.line == place.line && next.column == place.column;
    if (passed || (here && (!place.whole || !same_token(next.word, place.token)))) {
      a.stale = &next;
      choice.action = fix_action::abandon;
      return choice;
    }
    if (here) {
      ++a.at;
      choice.action = fix_action::replace;
      choice.replacement = next.replacement;
    }
  }
  return choice;
}

}  // namespace

bool parse_fix_line(std::string_view text, std::string& file, fix_line& fix) {
  for (std::size_t colon = text.find(':'); colon != std::string_view::npos;
       colon = text.find(':', colon + 1)) {
    if (colon == 0) continue;
    std::size_t at = colon + 1;
    fix_line candidate;
    if (!number_at(text, at, candidate.line) || !number_at(text, at, candidate.column)) continue;
    if (candidate.line == 0 || candidate.column == 0) continue;
    const std::string_view rest = text.substr(at);
    std::size_t end = 0;
    while (end < rest.size() && !is_space(rest[end])) ++end;
    // The word, then ": " and the replacement, or ":" at the line's end.
    if (end < 2 || rest[end - 1] != ':') continue;
    if (end < rest.size() && rest[end] != ' ') continue;
    candidate.word.assign(rest.substr(0, end - 1));
    if (end < rest.size()) candidate.replacement.assign(rest.substr(end + 1));
    file.assign(text.substr(0, colon));
    fix = std::move(candidate);
    return true;
  }
  return false;
}

bool parse_fixes(std::string_view text, std::vector<fix_file_lines>& files,
                 std::size_t& bad_line) {
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    // A list written on Windows ends its lines with CR LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    std::string file;
    fix_line fix;
    if (!parse_fix_line(line, file, fix)) {
      bad_line = number;
      return false;
    }
    if (fix.replacement.empty()) continue;
    auto group = std::find_if(files.begin(), files.end(),
                              [&](const fix_file_lines& f) { return f.file == file; });
    if (group == files.end()) group = files.insert(files.end(), fix_file_lines{file, {}});
    group->lines.push_back(std::move(fix));
  }
  for (fix_file_lines& f : files)
    std::stable_sort(f.lines.begin(), f.lines.end(), [](const fix_line& a, const fix_line& b) {
      return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
  return true;
}

bool same_token(std::string_view word, std::string_view token) {
  if (word == token) return true;
  // spellcheck-list's shortened form: the first kShortenedToken bytes (up
  // to three fewer, at a character's start) and "...".
  if (word.size() < 3 || word.substr(word.size() - 3) != "...") return false;
  const std::string_view start = word.substr(0, word.size() - 3);
  return token.size() > kShortenedToken && start.size() + 3 >= kShortenedToken &&
         start.size() <= kShortenedToken && token.substr(0, start.size()) == start;
}

fix_decider applier_decider(fix_applier& applier) {
  fix_decider decider;
  decider.decide = decide;
  decider.context = &applier;
  return decider;
}
