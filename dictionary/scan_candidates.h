// What every kernel does once its probes have matched somewhere. Plain
// scalar code with no target attribute, so it is the same in every kernel.
#pragma once

#include <cstdint>
#include <cstring>

#include "dictionary/scan.h"

// Bit k of `mask` marks the candidate position base + k. True when the token
// starts at one of them.
inline bool confirm_candidates(std::uint64_t mask, std::size_t base, const unsigned char* text,
                               const unsigned char* token, std::size_t token_size,
                               bool cover_token) {
  if (cover_token) return mask != 0;
  while (mask != 0) {
    std::size_t position = base + static_cast<std::size_t>(__builtin_ctzll(mask));
    if (std::memcmp(text + position, token, token_size) == 0) return true;
    mask &= mask - 1;
  }
  return false;
}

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
