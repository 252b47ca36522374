// spellcheck-fix --apply=FIXES: corrections given as lines that
// spellcheck-list --column -H -S1 writes (FILE:LINE:COLUMN:word: replacement,
// the replacement edited or not), applied where each word still stands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checking/fix_pass.h"

struct fix_line {
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::string word;         // as spellcheck-list wrote the token
  std::string replacement;  // never empty: a line without one is left out
};

struct fix_file_lines {
  std::string file;
  std::vector<fix_line> lines;  // by line and column
};

// One line of FIXES into its parts; false when it is not such a line. A
// FILE may hold colons: the line is cut at the first place where
// ":LINE:COLUMN:" follows and the rest is a word (no whitespace) and ": ".
bool parse_fix_line(std::string_view text, std::string& file, fix_line& fix);

// Every line of `text` (a whole FIXES), grouped by FILE in the order the
// files first appear; lines with an empty replacement are left out (no
// correction was known). False at the first line that is not one, with
// its number in `bad_line`.
bool parse_fixes(std::string_view text, std::vector<fix_file_lines>& files,
                 std::size_t& bad_line);

// Whether `token`, as it stands, is what spellcheck-list wrote as `word`
// (a word longer than 64 bytes is written as its first bytes and "...").
bool same_token(std::string_view word, std::string_view token);

// The decider of one file's pass over its lines: each stop at a line's
// place takes that line's replacement; a line whose place holds no such
// missing word abandons the pass, and names itself in `stale`.
struct fix_applier {
  const fix_file_lines* lines;
  std::size_t at = 0;
  const fix_line* stale = nullptr;
};
fix_decider applier_decider(fix_applier& applier);
