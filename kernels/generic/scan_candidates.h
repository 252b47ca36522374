// The scalar scan that every kernel falls back on for texts too short for a
// vector. Plain code with no target attribute, so it is the same everywhere.
#pragma once

#include <cstring>

#include "kernels/scan.h"

// Candidate positions [from, to) one by one, for the few a vector cannot
// cover without reading past the text.
inline bool scan_positions(const unsigned char* text, std::size_t from, std::size_t to,
                           const unsigned char* token, std::size_t token_size,
                           const scan_probes& p) {
  for (std::size_t i = from; i < to; ++i) {
    if (text[i + p.offset[0]] == p.byte[0] && text[i + p.offset[1]] == p.byte[1] &&
        text[i + p.offset[2]] == p.byte[2] &&
        (p.cover_token || std::memcmp(text + i, token, token_size) == 0))
      return true;
  }
  return false;
}
