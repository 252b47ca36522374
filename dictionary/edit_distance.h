// The optimal string alignment distance (insertions, deletions,
// substitutions and swaps of neighbours, no byte edited twice) of a word of
// up to 64 bytes and any other, in one 64-bit word per column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A misspelt word whose lookup form is longer than this gets no correction:
// the edit distance is computed in one 64-bit word.
constexpr std::size_t kLongestCorrected = 64;

// Bit i of match[b] is set where word[i] is b; match has 256 entries, and
// 1 <= size <= kLongestCorrected.
void fill_match(std::uint64_t* match, const unsigned char* word, std::size_t size);

// The distance of the word that `match` was filled from (m bytes) and
// b[0, n).
unsigned alignment_distance_with(const std::uint64_t* match, std::size_t m, const unsigned char* b,
                                 std::size_t n);

// The distance of `a` and `b`; 1 <= a.size() <= kLongestCorrected.
unsigned alignment_distance(std::string_view a, std::string_view b);
