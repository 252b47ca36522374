// spellcheck-fix --apply=FIXES: corrections given as lines that
// spellcheck-list --column -H -S1 writes (FILE:LINE:COLUMN:word: replacement,
// the replacement edited or not), applied where each word still stands.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "checking/fix_pass.h"
#include "platform/text_file.h"

struct fix_line {
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::string word;         // as spellcheck-list wrote the token
  std::string replacement;  // never empty: a line without one is left out
};

// One line of FIXES into its parts; false when it is not such a line. A
// FILE may hold colons: the line is cut at the first place where
// ":LINE:COLUMN:" follows and the rest is a word (no whitespace) and ": ".
bool parse_fix_line(std::string_view text, std::string& file, fix_line& fix);

// The longest line of FIXES read: a longer one is not a correction, so
// that no more than this of a line is ever held.
constexpr std::size_t kFixesLineLimit = std::size_t{64} << 10;

// What reading the next correction of FIXES met.
enum class fixes_read {
  line,          // a correction with a replacement
  end,           // the end of FIXES
  not_a_line,    // a line that is not a correction (or longer than kFixesLineLimit)
  out_of_order,  // a line before its FILE's previous one in line and column
  file_again,    // a FILE whose lines ended before other files' lines
  failed,        // a read error (error())
};

// FIXES read a line at a time, as spellcheck-list writes it: each FILE's
// lines together, by line and column. It holds one line and the names of
// the files whose lines are over (as many as the command line that made
// FIXES named), whatever the number of its lines.
class fixes_reader {
 public:
  explicit fixes_reader(text_reader& input) : input_(input) {}
  // The next correction into `file` and `fix`, passing over blank lines and
  // those with an empty replacement (no correction was known); anything but
  // `line` is where the reading ends.
  fixes_read next(std::string& file, fix_line& fix);
  // The number of the line last read, from 1.
  std::uint64_t line_number() const { return number_; }
  int error() const { return input_.error(); }

 private:
  // Reads the next line into line_ (without its newline, nor a CR before
  // it); false at the end or an error.
  bool read_line();

  text_reader& input_;
  text_block block_{nullptr, 0};
  std::size_t at_ = 0;
  std::string line_;
  bool too_long_ = false;
  std::uint64_t number_ = 0;
  bool any_ = false;  // a correction was read: the three below hold its place
  std::string file_;
  std::uint64_t line_of_file_ = 0;
  std::uint64_t column_ = 0;
  std::set<std::string> over_;
};

// Whether `token`, as it stands, is what spellcheck-list wrote as `word`
// (a word longer than 64 bytes is written as its first bytes and "...").
bool same_token(std::string_view word, std::string_view token);

// The decider of one file's pass: each stop at the place of the file's next
// line of FIXES takes that line's replacement; a line whose place holds no
// such missing word abandons the pass, and is kept in `stale`. The lines are
// read as the stops reach them; the one after the file's last is held for
// the next file.
struct fix_applier {
  fixes_reader& fixes;
  fixes_read state = fixes_read::line;  // the last read's; not `line`: no line held
  std::string file{};                   // the held line's FILE
  fix_line held{};
  std::string doing{};                  // the FILE of the pass under way
  bool begun = false;                   // the first line has been read
  bool is_stale = false;
  fix_line stale{};
};
// Reads the first line (or the next file's, once one is over); false when
// there is none (`state` says why).
bool applier_start(fix_applier& applier);
// Whether the held line is the current file's.
bool applier_holds_file(const fix_applier& applier);
// After a pass: a line of the file that no stop reached is the stale one;
// the rest of the file's lines are read past.
void applier_finish(fix_applier& applier);
fix_decider applier_decider(fix_applier& applier);
