#include "app/glob.h"

#include <cstddef>

namespace {

// Whether `byte` is of the class named by `name` in the C locale; false for
// a name that is none.
bool in_class(std::string_view name, unsigned char byte) {
  const bool upper = byte >= 'A' && byte <= 'Z', lower = byte >= 'a' && byte <= 'z';
  const bool digit = byte >= '0' && byte <= '9';
  const bool print = byte >= 0x20 && byte < 0x7F;
  if (name == "alpha") return upper || lower;
  if (name == "upper") return upper;
  if (name == "lower") return lower;
  if (name == "digit") return digit;
  if (name == "alnum") return upper || lower || digit;
  if (name == "xdigit") return digit || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
  if (name == "space") return byte == ' ' || (byte >= '\t' && byte <= '\r');
  if (name == "blank") return byte == ' ' || byte == '\t';
  if (name == "punct") return print && byte != ' ' && !upper && !lower && !digit;
  if (name == "print") return print;
  if (name == "graph") return print && byte != ' ';
  if (name == "cntrl") return byte < 0x20 || byte == 0x7F;
  return false;
}

constexpr std::size_t kBadSet = std::string_view::npos - 1;

// One byte of a set at pattern[at]: itself, the next after a '\\', or the
// `c` of a collating symbol `[.c.]` or an equivalence class `[=c=]` (in
// the C locale a byte is its own); `at` moves past it.
bool is_element(std::string_view pattern, std::size_t at) {
  return pattern[at] == '[' && at + 4 < pattern.size() &&
         (pattern[at + 1] == '.' || pattern[at + 1] == '=') && pattern[at + 3] == pattern[at + 1] &&
         pattern[at + 4] == ']';
}
unsigned char set_element(std::string_view pattern, std::size_t& at) {
  const char c = pattern[at];
  if (is_element(pattern, at)) {
    at += 5;
    return static_cast<unsigned char>(pattern[at - 3]);
  }
  if (c == '\\' && at + 1 < pattern.size()) ++at;
  return static_cast<unsigned char>(pattern[at++]);
}

// The set that starts at pattern[at] (just after its '['), matched against
// `byte`: where the pattern goes on after its ']', or npos when the set has
// no ']' (and the '[' is then a byte like any other). `matched` says whether
// the byte is in the set, negation applied.
std::size_t match_set(std::string_view pattern, std::size_t at, unsigned char byte,
                      bool& matched) {
  bool negated = false;
  if (at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^')) {
    negated = true;
    ++at;
  }
  bool in = false;
  for (bool first = true;; first = false) {
    if (at >= pattern.size()) return std::string_view::npos;
    if (pattern[at] == ']' && !first) break;
    if (pattern[at] == '[' && at + 1 < pattern.size() && pattern[at + 1] == ':') {
      const std::size_t end = pattern.find(":]", at + 2);
      if (end != std::string_view::npos) {
        in = in || in_class(pattern.substr(at + 2, end - at - 2), byte);
        at = end + 2;
        continue;
      }
    }
    // A "[." or "[=" that is not one of those two is a set in error, which
    // matches nothing (fnmatch says as much).
    if (pattern[at] == '[' && at + 1 < pattern.size() &&
        (pattern[at + 1] == '.' || pattern[at + 1] == '=') && !is_element(pattern, at))
      return kBadSet;
    const unsigned char low = set_element(pattern, at);
    unsigned char high = low;
    // A '-' before the ']' is itself.
    if (at + 1 < pattern.size() && pattern[at] == '-' && pattern[at + 1] != ']') {
      ++at;
      if (pattern[at] == '[' && at + 1 < pattern.size() &&
          (pattern[at + 1] == '.' || pattern[at + 1] == '=') && !is_element(pattern, at))
        return kBadSet;
      high = set_element(pattern, at);
    }
    in = in || (byte >= low && byte <= high);
  }
  matched = in != negated;
  return at + 1;
}

}  // namespace

bool glob_matches(std::string_view pattern, std::string_view name) {
  // One star is backtracked to at a time: where the last one stood and how
  // much of the name it took; a later star makes the earlier ones final.
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, star_name = 0;
  while (n < name.size()) {
    bool advanced = false;
    if (p < pattern.size()) {
      const char c = pattern[p];
      const unsigned char byte = static_cast<unsigned char>(name[n]);
      if (c == '*') {
        star = ++p;
        star_name = n;
        continue;
      }
      if (c == '?') {
        ++p;
        advanced = true;
      } else if (c == '[') {
        bool matched = false;
        const std::size_t after = match_set(pattern, p + 1, byte, matched);
        if (after == kBadSet) return false;
        if (after == std::string_view::npos) {
          if (byte == '[') {
            ++p;
            advanced = true;
          }
        } else if (matched) {
          p = after;
          advanced = true;
        }
      } else {
        // A '\\' that ends the pattern escapes nothing, and matches nothing.
        if (c == '\\' && p + 1 == pattern.size()) return false;
        const std::size_t literal = c == '\\' ? p + 1 : p;
        if (static_cast<unsigned char>(pattern[literal]) == byte) {
          p = literal + 1;
          advanced = true;
        }
      }
    }
    if (advanced) {
      ++n;
      continue;
    }
    if (star == std::string_view::npos) return false;
    p = star;
    n = ++star_name;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}
