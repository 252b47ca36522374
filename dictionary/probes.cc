#include "dictionary/probes.h"

namespace {

// How often each lower-case letter occurs in an English word list, in parts
// per 10,000 of its bytes (measured on Debian's american-english); every
// other byte counts as rare. Tokens are lowered and lose their punctuation
// before the lookup, so lower-case letters are nearly all that probes ever
// choose between. The table only decides speed: any choice of probes gives
// the same answers.
struct frequency_table {
  unsigned short of[256];
};

constexpr frequency_table make_frequencies() {
  frequency_table table{};
  const char letters[] = "seianrtolcdugpmhbyfkvwzxqj";
  const unsigned short per_10000[] = {954, 927, 700, 672, 597, 597, 545, 515, 426,
                                      318, 291, 274, 231, 222, 220, 197, 150, 131,
                                      106, 84,  81,  74,  33,  22,  15,  15};
  for (int c = 0; c < 256; ++c) table.of[c] = 5;
  for (int i = 0; i < 26; ++i) table.of[static_cast<unsigned char>(letters[i])] = per_10000[i];
  return table;
}

constexpr frequency_table kFrequency = make_frequencies();

// Two probes are enough while both are rare: a 32-byte window then holds a
// place where both match less than about one time in twelve (32 * f0 * f1 <
// 0.08, frequencies in parts per 10,000), and such a place is confirmed in
// registers cheaply. Tokens made of common letters take a third probe; it
// costs half as many loads and compares again per window but keeps the loop
// from stopping at every other window. The limit was tuned on the Jargon File
// against american-english: 0.02 and "always two" were both slower.
constexpr unsigned long kTwoProbeLimit = 250000;

}  // namespace

// The three rarest positions, rarest first (the portable kernel searches for
// the first probe alone); ties go to the earlier position. One pass keeps the
// three best seen so far. Tokens shorter than three bytes repeat a probe.
scan_probes choose_probes(std::string_view token) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(token.data());
  const std::size_t size = token.size();
  // Plain scalars rather than small arrays: the compiler would otherwise
  // gather them with one wide load right after narrow stores, a stall that
  // costs more than the whole choice for a short token.
  std::size_t best0 = 0, best1 = 0, best2 = 0;
  unsigned rank0 = ~0u, rank1 = ~0u, rank2 = ~0u;
  for (std::size_t i = 0; i < size; ++i) {
    unsigned r = kFrequency.of[bytes[i]];
    if (r < rank0) {
      best2 = best1, rank2 = rank1;
      best1 = best0, rank1 = rank0;
      best0 = i, rank0 = r;
    } else if (r < rank1) {
      best2 = best1, rank2 = rank1;
      best1 = i, rank1 = r;
    } else if (r < rank2) {
      best2 = i, rank2 = r;
    }
  }
  if (size < 2) best1 = best0, rank1 = rank0;
  if (size < 3) best2 = best0;

  scan_probes probes;
  probes.offset[0] = best0;
  probes.offset[1] = best1;
  probes.offset[2] = best2;
  probes.byte[0] = bytes[best0];
  probes.byte[1] = bytes[best1];
  probes.byte[2] = bytes[best2];
  probes.pair_frequency = static_cast<unsigned long>(rank0) * rank1;
  probes.first_frequency = rank0;
  probes.count = size <= 2 || probes.pair_frequency < kTwoProbeLimit ? 2 : 3;
  probes.cover_token = size <= static_cast<std::size_t>(probes.count);
  return probes;
}
