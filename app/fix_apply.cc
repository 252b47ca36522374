/*
 * Answers each stop of a pass over a document from a list of corrections, reading one line ahead.
 * fixes_reader cuts the input into lines, parses them and checks their order; decide() compares
 * the held line's place with each stop. For each file the order is applier_start(), a pass with
 * applier_decider(), then applier_finish(), which leaves the next file's first line held. A line
 * that finds no match is kept as the stale one.
 */
#include "app/fix_apply.h"

#include <cstring>

#include "checking/list_sink.h"

namespace {

// A decimal number ending at a colon, from `at`; advances past the colon.
bool number_at(std::string_view text, std::size_t& at, std::uint64_t& value) {
  const std::size_t start = at;
  value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    // Refuses before the value could wrap: 1844674407370955160 is the largest that may take
    // another digit, and with a 9 it gives 18446744073709551609.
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

// Reads the line after the held one; false when FIXES broke off there
// (a line not of its form or order, a read error).
bool read_next(fix_applier& a) {
  a.state = a.fixes.next(a.file, a.held);
  return a.state == fixes_read::line || a.state == fixes_read::end;
}

fix_choice decide(void* context, const fix_place& place) {
  fix_applier& a = *static_cast<fix_applier*>(context);
  fix_choice choice;
  if (!applier_holds_file(a)) return choice;
  const fix_line& next = a.held;
  // Counts on stops coming in ascending order: a line held for 7:22 is passed at a stop at 8:1,
  // while one for 9:1 waits. A stale line stays held, for applier_finish() to read past.
  const bool passed = next.line < place.line ||
                      (next.line == place.line && next.column < place.column);
  const bool here = next.line == place.line && next.column == place.column;
  if (passed || (here && (!place.whole || !same_token(next.word, place.token)))) {
    a.is_stale = true;
    a.stale = next;
    choice.action = fix_action::abandon;
    return choice;
  }
  if (here) {
    choice.action = fix_action::replace;
    // Taken out before read_next(), which overwrites the held line.
    choice.replacement = std::move(a.held.replacement);
    // The file is not written when the rest of its lines cannot be known.
    if (!read_next(a)) choice.action = fix_action::abandon;
  }
  return choice;
}

}  // namespace

bool parse_fix_line(std::string_view text, std::string& file, fix_line& fix) {
  // In "a:3:notes.txt:7:22:Octobr: October" the first colon gives 3 but no column, the second no
  // number, the third 7 and 22, so the file is "a:3:notes.txt". The outputs are written only once
  // the whole line fits.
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

bool fixes_reader::read_line() {
  if (line_.capacity() < kFixesLineLimit) line_.reserve(kFixesLineLimit);
  line_.clear();
  too_long_ = false;
  bool any = false;
  for (;;) {
    // A line may span several blocks. An empty block is the end or an error, which next() tells
    // apart by error().
    if (at_ == block_.size) {
      block_ = input_.next();
      at_ = 0;
      if (block_.size == 0) break;
    }
    any = true;
    const char* start = block_.bytes + at_;
    const std::size_t left = block_.size - at_;
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', left));
    const std::size_t size = newline != nullptr ? static_cast<std::size_t>(newline - start) : left;
    if (!too_long_) {
      if (line_.size() + size > kFixesLineLimit) {
        // The rest of the line is still read, and dropped, so that the next call begins at a
        // line's start.
        too_long_ = true;
        line_.clear();
      } else {
        line_.append(start, size);
      }
    }
    at_ += size;
    if (newline != nullptr) {
      ++at_;
      break;
    }
  }
  if (!any) return false;
  ++number_;
  // A list written on Windows ends its lines with CR LF.
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  return true;
}

fixes_read fixes_reader::next(std::string& file, fix_line& fix) {
  while (read_line()) {
    if (line_.empty() && !too_long_) continue;
    if (too_long_ || !parse_fix_line(line_, file, fix)) return fixes_read::not_a_line;
    // Lines without a replacement count for the order too, and the same place twice is in order.
    if (any_ && file == file_) {
      if (fix.line < line_of_file_ || (fix.line == line_of_file_ && fix.column < column_))
        return fixes_read::out_of_order;
    } else {
      if (over_.count(file) != 0) return fixes_read::file_again;
      if (any_) over_.insert(std::move(file_));
      file_ = file;
      any_ = true;
    }
    line_of_file_ = fix.line;
    column_ = fix.column;
    if (!fix.replacement.empty()) return fixes_read::line;
  }
  return input_.error() != 0 ? fixes_read::failed : fixes_read::end;
}

bool same_token(std::string_view word, std::string_view token) {
  if (word == token) return true;
  // spellcheck-list's shortened form: the first kShortenedToken bytes (up
  // to three fewer, at a character's start) and "...".
  if (word.size() < 3 || word.substr(word.size() - 3) != "...") return false;
  const std::string_view start = word.substr(0, word.size() - 3);
  // With a kShortenedToken of 64, the start must be 61 to 64 bytes long and the token at least 65.
  return token.size() > kShortenedToken && start.size() + 3 >= kShortenedToken &&
         start.size() <= kShortenedToken && token.substr(0, start.size()) == start;
}

// Only the first call reads; later ones need applier_finish() to have moved on to the next file's
// line. `doing` is a copy because `file` changes as lines are read ahead.
bool applier_start(fix_applier& applier) {
  if (!applier.begun) {
    applier.begun = true;
    read_next(applier);
  }
  if (applier.state != fixes_read::line) return false;
  applier.doing = applier.file;
  applier.is_stale = false;
  return true;
}

bool applier_holds_file(const fix_applier& applier) {
  // The state is tested too because `file` may still name the current file after the reading has
  // ended.
  return applier.state == fixes_read::line && applier.file == applier.doing;
}

void applier_finish(fix_applier& applier) {
  // A stale line already noted by decide() is kept.
  if (!applier.is_stale && applier_holds_file(applier)) {
    applier.is_stale = true;
    applier.stale = applier.held;
  }
  while (applier_holds_file(applier)) read_next(applier);
}

// The decider points to `applier`, which must outlive it.
fix_decider applier_decider(fix_applier& applier) {
  fix_decider decider;
  decider.decide = decide;
  decider.context = &applier;
  // A list of corrections never takes one back: no stop is remembered.
  decider.undoable = false;
  return decider;
}
