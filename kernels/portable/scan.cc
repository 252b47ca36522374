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
// whether a group of places has a candidate is asked. zero_flags leaves the
// high bits to be taken out once for a group of words ORed together.
std::uint64_t zero_flags(std::uint64_t x) { return (x - kOnes) & ~x; }
std::uint64_t zero_bytes(std::uint64_t x) { return zero_flags(x) & kHighs; }

// The three probes' bytes for the places from `at`, eight at a time.
struct probe_words {
  const unsigned char* text[3];  // text + each probe's offset
  std::uint64_t want[3];         // each probe's byte in every byte
};

// A byte is zero only where probe k matches.
std::uint64_t misses(const probe_words& w, int k, std::size_t at) {
  return load8(w.text[k] + at) ^ w.want[k];
}

// Where the first two probes match (pair8, its zero_flags) or all three
// (matches8, its zero_bytes).
std::uint64_t pair8(const probe_words& w, std::size_t at) {
  return zero_flags(misses(w, 0, at) | misses(w, 1, at));
}
std::uint64_t matches8(const probe_words& w, std::size_t at) {
  return zero_bytes(misses(w, 0, at) | misses(w, 1, at) | misses(w, 2, at));
}

// Places looked at before one branch, for the first two probes alone: a
// pair is rare enough, and when one turns up only the words of eight
// places that hold all three are looked at place by place. With three
// probes in the loop, 64 places (four 128-bit vectors when the compiler
// widens it) asked 0.87 of 16's instructions on a listing of 2,000 missing
// typos; the pair alone then asked 0.91 of that, also on the Jargon File's
// first 300 KB, where the pair is often common (e and s), and a third probe
// in the loop for those did not better it. 32 asks fewer where GCC widens
// the loop to SSE2 (0.90, in the same time) but more as scalar code (1.07)
// and on ARM64 (1.02 to 1.04), and this kernel is for CPUs without a
// vector set.
constexpr std::size_t kGroup = 64;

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
  const probe_words w{{first, text + p.offset[1], text + p.offset[2]},
                      {kOnes * p.byte[0], kOnes * p.byte[1], kOnes * p.byte[2]}};
  for (; i + kGroup <= candidates; i += kGroup) {
    std::uint64_t any = 0;
    for (std::size_t k = 0; k < kGroup; k += 8) any |= pair8(w, i + k);
    if ((any & kHighs) == 0) continue;
    for (std::size_t k = 0; k < kGroup; k += 8)
      if (matches8(w, i + k) != 0 && scan_positions(text, i + k, i + k + 8, token, token_size, p))
        return true;
  }
  return scan_positions(text, i, candidates, token, token_size, p);
}
