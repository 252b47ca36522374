// The rules spelled out the plain way, for tests and fuzz targets to check
// the program against: whitespace-separated tokens, the 25 characters
// erased, A to Z lowered, and a plain substring search.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline std::string reference_normalise(std::string_view token) {
  const std::string_view stripped = "()/\"'!@#$%^&*-+=,.?`~[]{}";
  std::string out;
  for (char c : token) {
    if (stripped.find(c) != std::string_view::npos) continue;
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

inline bool reference_contains(std::string_view text, std::string_view token) {
  return text.find(token) != std::string_view::npos;
}

// How many tokens of `document` are not in `dictionary_text`.
inline std::int64_t reference_count(std::string_view dictionary_text, std::string_view document) {
  const std::string_view space = " \t\n\v\f\r";
  std::int64_t count = 0;
  std::size_t at = 0;
  while ((at = document.find_first_not_of(space, at)) != std::string_view::npos) {
    std::size_t end = std::min(document.find_first_of(space, at), document.size());
    if (!reference_contains(dictionary_text, reference_normalise(document.substr(at, end - at))))
      ++count;
    at = end;
  }
  return count;
}

// The missing tokens of `document` as spellcheck-list writes them, each as
// "LINE:TOKEN": the token's bytes as they stand, or, for one longer than
// both the word list and `shortened_at` bytes, its first `shortened_at`
// bytes (fewer when that would cut a UTF-8 character) and "...".
inline std::vector<std::string> reference_missing(std::string_view dictionary_text,
                                                  std::string_view document,
                                                  std::size_t shortened_at) {
  const std::string_view space = " \t\n\v\f\r";
  std::vector<std::string> missing;
  std::size_t at = 0, counted = 0, newlines = 0;
  while ((at = document.find_first_not_of(space, at)) != std::string_view::npos) {
    std::size_t end = std::min(document.find_first_of(space, at), document.size());
    std::string_view token = document.substr(at, end - at);
    newlines += static_cast<std::size_t>(std::count(document.begin() + static_cast<std::ptrdiff_t>(counted),
                                                    document.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    counted = at;
    if (!reference_contains(dictionary_text, reference_normalise(token))) {
      std::string line = std::to_string(1 + newlines);
      std::string shown(token);
      if (token.size() > std::max(dictionary_text.size(), shortened_at)) {
        std::size_t cut = shortened_at;
        while (cut > shortened_at - 3 && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80) --cut;
        shown = std::string(token.substr(0, cut)) + "...";
      }
      missing.push_back(line + ":" + shown);
    }
    at = end;
  }
  return missing;
}
