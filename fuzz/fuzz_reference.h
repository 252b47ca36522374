// The rules spelled out the plain way, for the fuzz targets to check the
// program against.
#pragma once

#include <string>
#include <string_view>

#include "dictionary/scan.h"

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

inline bool reference_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr scan_path kAllPaths[] = {scan_path::portable, scan_path::sse2, scan_path::avx2};
