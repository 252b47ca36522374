#include "dictionary/edit_cost.h"

#include <cstdint>

#include "dictionary/edit_distance.h"
#include "kernels/bytes.h"

namespace {

// Pairs of letters, each way: bit b - 'a' of pairs[a - 'a'] when a and b
// make one.
struct letter_pairs {
  std::uint32_t with[26];
};
template <std::size_t n>
constexpr letter_pairs make_pairs(const char* const (&pairs)[n]) {
  letter_pairs k{};
  for (const char* pair : pairs) {
    const int a = pair[0] - 'a', b = pair[1] - 'a';
    k.with[a] |= std::uint32_t{1} << b;
    k.with[b] |= std::uint32_t{1} << a;
  }
  return k;
}
bool paired(const letter_pairs& k, unsigned char a, unsigned char b) {
  return is_lower_letter(a) && is_lower_letter(b) && (k.with[a - 'a'] >> (b - 'a') & 1) != 0;
}

// The keys beside each other on a QWERTY keyboard.
constexpr const char* kBesideKeys[] = {
    "qw", "we", "er", "rt", "ty", "yu", "ui", "io", "op", "as", "sd", "df", "fg", "gh",
    "hj", "jk", "kl", "zx", "xc", "cv", "vb", "bn", "nm", "qa", "wa", "ws", "es", "ed",
    "rd", "rf", "tf", "tg", "yg", "yh", "uh", "uj", "ij", "ik", "ok", "ol", "pl", "az",
    "sz", "sx", "dx", "dc", "fc", "fv", "gv", "gb", "hb", "hn", "jn", "jm", "km"};
constexpr letter_pairs kKeyboard = make_pairs(kBesideKeys);

// Consonants that stand for the same sound, or nearly.
constexpr const char* kSoundAlike[] = {"ck", "cs", "sz", "gj", "kq", "fv", "mn", "dt", "bp", "xz"};
constexpr letter_pairs kSounds = make_pairs(kSoundAlike);

bool is_vowel(unsigned char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}
bool beside(unsigned char a, unsigned char b) { return paired(kKeyboard, a, b); }
bool sound_alike(unsigned char a, unsigned char b) { return paired(kSounds, a, b); }

unsigned substitution_cost(unsigned char meant, unsigned char typed) {
  if (is_vowel(meant) && is_vowel(typed)) return kSlip.vowel;
  unsigned cost = kSlip.substitution;
  if (sound_alike(meant, typed)) cost = std::min(cost, kSlip.sound);
  if (beside(meant, typed)) cost = std::min(cost, kSlip.neighbour);
  return cost;
}

}  // namespace

// The weighted table, for the few words near enough.
unsigned slip_cost(const unsigned char* t, std::size_t m, const unsigned char* c, std::size_t n,
                   unsigned bound) {
  // cost[i][j]: the cheapest way to type c[0, i) as t[0, j).
  constexpr std::size_t kSide = kLongestCorrected + 5;
  unsigned cost[kSide][kSide];
  auto lost = [&](std::size_t i) {  // c[i] left out
    const bool pair = (i > 0 && c[i - 1] == c[i]) || (i + 1 < n && c[i + 1] == c[i]);
    return (pair ? kSlip.lost_double : kSlip.lost) + (i == 0 ? kSlip.first : 0);
  };
  unsigned extra[kSide];  // t[j] typed too
  for (std::size_t j = 0; j < m; ++j) {
    unsigned w = kSlip.inserted;
    if ((j > 0 && t[j - 1] == t[j]) || (j + 1 < m && t[j + 1] == t[j])) w = kSlip.doubled;
    else if ((j > 0 && beside(t[j - 1], t[j])) || (j + 1 < m && beside(t[j + 1], t[j])))
      w = kSlip.brushed;
    extra[j] = w + (j == 0 ? kSlip.first : 0);
  }
  cost[0][0] = 0;
  for (std::size_t j = 1; j <= m; ++j) cost[0][j] = cost[0][j - 1] + extra[j - 1];
  // Every way passes through row i or row i - 1 (a swap steps over one
  // row, never two), and no step lowers the cost: when both rows are past
  // the bound, so is the cost.
  unsigned last_least = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    const unsigned lost_here = lost(i - 1);
    cost[i][0] = cost[i - 1][0] + lost_here;
    unsigned least = cost[i][0];
    for (std::size_t j = 1; j <= m; ++j) {
      unsigned best = cost[i - 1][j] + lost_here;
      best = std::min(best, cost[i][j - 1] + extra[j - 1]);
      const unsigned char meant = c[i - 1], typed = t[j - 1];
      const unsigned first = i == 1 || j == 1 ? kSlip.first : 0;
      best = std::min(best, cost[i - 1][j - 1] +
                                (meant == typed ? 0 : substitution_cost(meant, typed) + first));
      if (i > 1 && j > 1 && meant == t[j - 2] && c[i - 2] == typed && meant != typed)
        best = std::min(best, cost[i - 2][j - 2] + kSlip.swap + (i == 2 ? kSlip.first : 0));
      cost[i][j] = best;
      least = std::min(least, best);
    }
    if (least > bound && last_least > bound) return std::min(least, last_least);
    last_least = least;
  }
  return cost[n][m];
}

unsigned correction_cost(std::string_view typed, std::string_view candidate) {
  return slip_cost(reinterpret_cast<const unsigned char*>(typed.data()), typed.size(),
                   reinterpret_cast<const unsigned char*>(candidate.data()), candidate.size());
}
