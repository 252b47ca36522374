// The portable kernel, for CPUs without a vector kernel. A token with a rare
// byte is found by memchr() skipping to that byte's places; the rest, eight
// places at a time in a 64-bit word (SWAR), where a place is a candidate
// only if all three probes match. The token is compared only at candidates.
//
// memchr() alone was this kernel's first form. For a token of common
// letters (most typos) it returns every 30 bytes or so; with the groups
// below for those, a listing of 2,000 missing typos takes 0.57 of the time
// it took, and one of the Jargon File's first 300 KB 0.45 (paired rounds).
// The group loop is a plain counted loop on purpose: a compiler may widen
// it to the vector registers every CPU of the family has (GCC does, to SSE2
// on x86-64); with the four words unrolled by hand GCC kept it scalar, and
// it was no faster than memchr() on typos.
#include <cstdint>
#include <cstring>

#include "kernels/scan.h"
#include "kernels/generic/scan_candidates.h"

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;

std::uint64_t load8(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The high bit of every zero byte of `x` is set, and maybe of a byte past a
// zero one (the borrow runs on): a false alarm costs only a closer look.
// Which end of the word holds the first place does not matter, since only
// whether a group of places has a candidate is asked.
std::uint64_t zero_bytes(std::uint64_t x) { return (x - kOnes) & ~x & kHighs; }

// Places looked at before one branch: fewer branches, and a candidate is
// rare enough that the places around it cost little when it turns up.
// Sixteen, one 128-bit vector when the compiler widens the loop, took 0.80
// of 32's time on missing typos and 0.77 on the Jargon File.
constexpr std::size_t kGroup = 16;

// A first probe at most this frequent (parts per 10,000: k, v, w and
// rarer) is rare enough that memchr() skips to its places faster than the
// groups go; 33 (z, x, q, j) and 150 were slower.
constexpr unsigned kMemchrLimit = 84;

}  // namespace

bool scan_portable(const unsigned char* text, std::size_t text_size, const unsigned char* token,
                   std::size_t token_size, const scan_probes& p) {
  const std::size_t candidates = text_size - token_size + 1;
  // Place i has its probes at text[i + offset[k]]; a word read there for
  // places i .. i + 7 stays inside the text while i + 8 <= candidates.
  const unsigned char* first = text + p.offset[0];
  std::size_t i = 0;
  if (p.first_frequency <= kMemchrLimit) {
    while (i < candidates) {
      const void* hit = std::memchr(first + i, p.byte[0], candidates - i);
      if (hit == nullptr) return false;
      i = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - first);
      if (scan_positions(text, i, i + 1, token, token_size, p)) return true;
      ++i;
    }
    return false;
  }
  const unsigned char* second = text + p.offset[1];
  const unsigned char* third = text + p.offset[2];
  const std::uint64_t want0 = kOnes * p.byte[0], want1 = kOnes * p.byte[1],
                      want2 = kOnes * p.byte[2];
  for (; i + kGroup <= candidates; i += kGroup) {
    std::uint64_t any = 0;
    for (std::size_t k = 0; k < kGroup; k += 8)
      // A byte of the OR is zero only where all three probes match.
      any |= zero_bytes((load8(first + i + k) ^ want0) | (load8(second + i + k) ^ want1) |
                        (load8(third + i + k) ^ want2));
    if (any != 0 && scan_positions(text, i, i + kGroup, token, token_size, p)) return true;
  }
  return scan_positions(text, i, candidates, token, token_size, p);
}
