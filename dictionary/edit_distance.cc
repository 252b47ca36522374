#include "dictionary/edit_distance.h"

#include <cstring>

void fill_match(std::uint64_t* match, const unsigned char* word, std::size_t size) {
  std::memset(match, 0, 256 * sizeof *match);
  for (std::size_t i = 0; i < size; ++i) match[word[i]] |= std::uint64_t{1} << i;
}

// Hyyrö's bit-vector form of the optimal string alignment distance: the
// columns of the distance table kept as vertical differences in bit vectors,
// one bit per byte of the typed word, with the transposition term that tells
// where two swapped bytes meet.
unsigned alignment_distance_with(const std::uint64_t* match, std::size_t m, const unsigned char* b,
                                 std::size_t n) {
  const std::uint64_t high = std::uint64_t{1} << (m - 1);
  std::uint64_t plus = m == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << m) - 1;
  std::uint64_t minus = 0, diagonal = 0, last_match = 0;
  unsigned distance = static_cast<unsigned>(m);
  for (std::size_t j = 0; j < n; ++j) {
    const std::uint64_t eq = match[b[j]];
    const std::uint64_t swapped = ((~diagonal & eq) << 1) & last_match;
    diagonal = (((eq & plus) + plus) ^ plus) | eq | minus | swapped;
    std::uint64_t h_plus = minus | ~(diagonal | plus);
    std::uint64_t h_minus = plus & diagonal;
    if ((h_plus & high) != 0) ++distance;
    else if ((h_minus & high) != 0) --distance;
    h_plus = (h_plus << 1) | 1;
    h_minus <<= 1;
    plus = h_minus | ~(diagonal | h_plus);
    minus = h_plus & diagonal;
    last_match = eq;
  }
  return distance;
}

unsigned alignment_distance(std::string_view a, std::string_view b) {
  std::uint64_t match[256];
  fill_match(match, reinterpret_cast<const unsigned char*>(a.data()), a.size());
  return alignment_distance_with(match, a.size(), reinterpret_cast<const unsigned char*>(b.data()),
                                 b.size());
}
