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

// The whitespace-separated tokens of `document`, each with its line (from 1).
struct reference_token {
  std::string_view bytes;
  std::size_t line;
};

inline std::vector<reference_token> reference_tokens(std::string_view document) {
  const std::string_view space = " \t\n\v\f\r";
  std::vector<reference_token> tokens;
  std::size_t at = 0, counted = 0, line = 1;
  while ((at = document.find_first_not_of(space, at)) != std::string_view::npos) {
    std::size_t end = std::min(document.find_first_of(space, at), document.size());
    line += static_cast<std::size_t>(std::count(document.begin() + static_cast<std::ptrdiff_t>(counted),
                                                document.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    counted = at;
    tokens.push_back({document.substr(at, end - at), line});
    at = end;
  }
  return tokens;
}

inline bool reference_missing_token(std::string_view dictionary_text, std::string_view token) {
  return !reference_contains(dictionary_text, reference_normalise(token));
}

// How many tokens of `document` are not in `dictionary_text`.
inline std::int64_t reference_count(std::string_view dictionary_text, std::string_view document) {
  std::int64_t count = 0;
  for (const reference_token& token : reference_tokens(document))
    count += reference_missing_token(dictionary_text, token.bytes);
  return count;
}

// One told token written down for comparing: "LINE:BYTES", and "..." after
// a shortened one.
inline std::string listed_form(std::size_t line, std::string_view bytes, bool shortened) {
  return std::to_string(line) + ":" + std::string(bytes) + (shortened ? "..." : "");
}

// The missing tokens of `document` as spellcheck-list writes them, each in
// listed_form(): the token's bytes as they stand, or, for one longer than
// `shortened_at` bytes, its first `shortened_at` bytes (fewer when that
// would cut a UTF-8 character) and "...".
inline std::vector<std::string> reference_missing(std::string_view dictionary_text,
                                                  std::string_view document,
                                                  std::size_t shortened_at) {
  std::vector<std::string> missing;
  for (const reference_token& token : reference_tokens(document)) {
    if (!reference_missing_token(dictionary_text, token.bytes)) continue;
    std::string_view shown = token.bytes;
    const bool shortened = shown.size() > shortened_at;
    if (shortened) {
      std::size_t cut = shortened_at;
      while (cut > shortened_at - 3 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
      shown = shown.substr(0, cut);
    }
    missing.push_back(listed_form(token.line, shown, shortened));
  }
  return missing;
}
