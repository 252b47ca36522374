#include "dictionary/suggest.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kernels/bytes.h"
#include "kernels/kernels.h"
#include "kernels/sieve.h"
#include "dictionary/dictionary.h"

namespace {

// ---------------------------------------------------------------------------
// What a slip of the fingers is likely to do, in cost units: one plain edit
// costs 100, and a likelier slip less. A letter left out is the commonest
// slip, and the cheapest; a key beside the right one is likely, but each
// letter has several such keys, so any one of them less so. Set on the
// typing slips of bench/suggest/pairs-tune.tsv and checked on the held-out
// pairs and on real misspellings (bench/suggest/README.md).
struct slip_costs {
  unsigned swap;          // two neighbouring letters typed in the wrong order
  unsigned vowel;         // one vowel for another
  unsigned neighbour;     // a key next to the right one on a QWERTY keyboard
  unsigned substitution;  // any other byte for another
  unsigned lost_double;   // one letter of a doubled pair left out
  unsigned lost;          // any other byte left out
  unsigned doubled;       // a letter typed twice
  unsigned brushed;       // a key beside one of its neighbours typed as well
  unsigned inserted;      // any other byte too many
  unsigned first;         // added when the edit touches the first letter
};
constexpr slip_costs kSlip{60, 65, 70, 100, 45, 55, 50, 75, 90, 20};
// What no edit costs less than.
constexpr unsigned kCheapest =
    std::min({kSlip.swap, kSlip.vowel, kSlip.neighbour, kSlip.substitution, kSlip.lost_double,
              kSlip.lost, kSlip.doubled, kSlip.brushed, kSlip.inserted});

// The keys beside each letter on a QWERTY keyboard, as bits 0 ('a') to 25.
struct keyboard {
  std::uint32_t beside[26];
};
constexpr keyboard make_keyboard() {
  const char* pairs[] = {"qw", "we", "er", "rt", "ty", "yu", "ui", "io", "op", "as", "sd",
                         "df", "fg", "gh", "hj", "jk", "kl", "zx", "xc", "cv", "vb", "bn",
                         "nm", "qa", "wa", "ws", "es", "ed", "rd", "rf", "tf", "tg", "yg",
                         "yh", "uh", "uj", "ij", "ik", "ok", "ol", "pl", "az", "sz", "sx",
                         "dx", "dc", "fc", "fv", "gv", "gb", "hb", "hn", "jn", "jm", "km"};
  keyboard k{};
  for (const char* pair : pairs) {
    const int a = pair[0] - 'a', b = pair[1] - 'a';
    k.beside[a] |= std::uint32_t{1} << b;
    k.beside[b] |= std::uint32_t{1} << a;
  }
  return k;
}
constexpr keyboard kKeyboard = make_keyboard();

bool is_vowel(unsigned char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}
bool beside(unsigned char a, unsigned char b) {
  return is_lower_letter(a) && is_lower_letter(b) && (kKeyboard.beside[a - 'a'] >> (b - 'a') & 1) != 0;
}

unsigned substitution_cost(unsigned char meant, unsigned char typed) {
  if (is_vowel(meant) && is_vowel(typed)) return kSlip.vowel;
  if (beside(meant, typed)) return kSlip.neighbour;
  return kSlip.substitution;
}

// ---------------------------------------------------------------------------
// The search for one word.

struct search {
  word_list list;
  const unsigned char* typed;  // the misspelt word's lookup form
  std::size_t typed_size;
  std::uint64_t match[256];  // bit i set where typed[i] is the byte
  int left[256];             // how many times each byte stands in it
  std::size_t wanted;
  // The best so far, in rank order: every word that may still be among the
  // `wanted` best found in the text. A word that is not its entry as it
  // stands is confirmed by a lookup only when it must be: when the list
  // overflows, or at the end. Most such words (names, in a list of words)
  // are pushed out by better ones first, and never cost a lookup.
  static constexpr std::size_t kHeld = 2 * kMostCorrections;
  correction held[kHeld + 1];
  bool confirmed[kHeld + 1];
  std::size_t held_count;
  std::size_t confirmed_count;
};

bool in_text(const search& s, const correction& c) {
  return dictionary_contains(s.list,
                             std::string_view(reinterpret_cast<const char*>(c.word), c.size));
}

void drop_held(search& s, std::size_t at) {
  --s.held_count;
  for (std::size_t k = at; k < s.held_count; ++k) {
    s.held[k] = s.held[k + 1];
    s.confirmed[k] = s.confirmed[k + 1];
  }
}

// Whatever ranks below `wanted` confirmed words can never be offered and
// goes; past kHeld, words are confirmed from the top until one goes.
void settle(search& s) {
  std::size_t found = 0;
  for (std::size_t k = 0; k < s.held_count; ++k) {
    if (found == s.wanted) {
      s.held_count = k;
      break;
    }
    if (!s.confirmed[k]) {
      if (s.held_count <= search::kHeld) continue;
      if (!in_text(s, s.held[k])) {
        drop_held(s, k);
        break;
      }
      s.confirmed[k] = true;
    }
    ++found;
  }
  s.confirmed_count = 0;
  for (std::size_t k = 0; k < s.held_count; ++k) s.confirmed_count += s.confirmed[k];
}

// Bit i of match[b] is set where word[i] is b.
void fill_match(std::uint64_t* match, const unsigned char* word, std::size_t size) {
  std::memset(match, 0, 256 * sizeof *match);
  for (std::size_t i = 0; i < size; ++i) match[word[i]] |= std::uint64_t{1} << i;
}

// Hyyrö's bit-vector form of the optimal string alignment distance: the
// columns of the distance table kept as vertical differences in bit vectors,
// one bit per byte of the typed word, with the transposition term that tells
// where two swapped bytes meet.
unsigned distance_with(const std::uint64_t* match, std::size_t m, const unsigned char* b,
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

// The weighted table, for the few words within two edits.
unsigned weighted_cost(const unsigned char* t, std::size_t m, const unsigned char* c,
                       std::size_t n) {
  // cost[i][j]: the cheapest way to type c[0, i) as t[0, j).
  constexpr std::size_t kSide = kLongestCorrected + 3;
  unsigned cost[kSide][kSide];
  auto lost = [&](std::size_t i) {  // c[i] left out
    const bool pair = (i > 0 && c[i - 1] == c[i]) || (i + 1 < n && c[i + 1] == c[i]);
    return (pair ? kSlip.lost_double : kSlip.lost) + (i == 0 ? kSlip.first : 0);
  };
  auto extra = [&](std::size_t j) {  // t[j] typed too
    unsigned w = kSlip.inserted;
    if ((j > 0 && t[j - 1] == t[j]) || (j + 1 < m && t[j + 1] == t[j])) w = kSlip.doubled;
    else if ((j > 0 && beside(t[j - 1], t[j])) || (j + 1 < m && beside(t[j + 1], t[j])))
      w = kSlip.brushed;
    return w + (j == 0 ? kSlip.first : 0);
  };
  cost[0][0] = 0;
  for (std::size_t j = 1; j <= m; ++j) cost[0][j] = cost[0][j - 1] + extra(j - 1);
  for (std::size_t i = 1; i <= n; ++i) {
    cost[i][0] = cost[i - 1][0] + lost(i - 1);
    for (std::size_t j = 1; j <= m; ++j) {
      unsigned best = cost[i - 1][j] + lost(i - 1);
      best = std::min(best, cost[i][j - 1] + extra(j - 1));
      const unsigned char meant = c[i - 1], typed = t[j - 1];
      const unsigned first = i == 1 || j == 1 ? kSlip.first : 0;
      best = std::min(best, cost[i - 1][j - 1] +
                                (meant == typed ? 0 : substitution_cost(meant, typed) + first));
      if (i > 1 && j > 1 && meant == t[j - 2] && c[i - 2] == typed && meant != typed)
        best = std::min(best, cost[i - 2][j - 2] + kSlip.swap + (i == 2 ? kSlip.first : 0));
      cost[i][j] = best;
    }
  }
  return cost[n][m];
}

bool ranks_before(const correction& a, unsigned cost, std::size_t place) {
  return a.cost < cost || (a.cost == cost && a.place < place);
}

// Each word the sieve lets through: its distance, then its rank against the
// best so far, and only then, for a word that the lookup form changes, the
// lookup that tells whether it would be counted itself.
void consider(void* context, const unsigned char* entry, std::size_t entry_size) {
  search& s = *static_cast<search*>(context);
  // The sieve passes only words whose form fits. Most entries are their own
  // lookup form and are read where they stand.
  unsigned char copy[kLongestCorrected + 2];
  const unsigned char* form = entry;
  std::size_t size = entry_size;
  for (std::size_t i = 0; i < entry_size; ++i) {
    if (kByteTable.kind[entry[i]] != kLower) {
      size = normalise_token(entry, entry + entry_size, copy, sizeof copy);
      form = copy;
      break;
    }
  }
  // Each edit adds at most one byte that the typed word lacks and takes at
  // most one that it has: a far cheaper test than the distance, which most
  // words that the sieve lets through fail.
  std::size_t extra = 0, i = 0;
  for (; i < size && extra <= 2; ++i) extra += s.left[form[i]]-- <= 0;
  while (i > 0) ++s.left[form[--i]];
  if (extra > 2 || s.typed_size + extra > size + 2) return;
  const unsigned edits = distance_with(s.match, s.typed_size, form, size);
  if (edits > 2) return;
  // No edit costs less than kCheapest: past the bar, the table is not needed.
  if (s.confirmed_count == s.wanted && edits * kCheapest > s.held[s.held_count - 1].cost) return;
  const unsigned cost = weighted_cost(s.typed, s.typed_size, form, size);
  const std::size_t place = static_cast<std::size_t>(
      entry - reinterpret_cast<const unsigned char*>(s.list.text.data()));
  // With `wanted` confirmed words held, the last of them is the bar.
  if (s.confirmed_count == s.wanted &&
      !ranks_before(correction{{}, 0, 0, cost, place}, s.held[s.held_count - 1].cost,
                    s.held[s.held_count - 1].place))
    return;
  // The same form from an earlier entry ranks the same, and stays.
  for (std::size_t k = 0; k < s.held_count; ++k)
    if (s.held[k].size == size && std::memcmp(s.held[k].word, form, size) == 0) return;
  std::size_t at = s.held_count++;
  for (; at > 0 && !ranks_before(s.held[at - 1], cost, place); --at) {
    s.held[at] = s.held[at - 1];
    s.confirmed[at] = s.confirmed[at - 1];
  }
  correction& c = s.held[at];
  std::memcpy(c.word, form, size);
  c.size = size;
  c.edits = edits;
  c.cost = cost;
  c.place = place;
  s.confirmed[at] = form == entry;
  settle(s);
}

// Bit (b >> 4) & 7 of table[b & 15], as the shuffles look a byte up.
void set_by_halves(unsigned char* table, unsigned char b) {
  table[b & 15] = static_cast<unsigned char>(table[b & 15] | 1u << ((b >> 4) & 7));
}

void fill_pattern(sieve_pattern& p, const unsigned char* typed, std::size_t m) {
  p.typed = typed;
  p.typed_size = m;
  for (std::size_t f = 0; f < 3; ++f) p.shortest[f] = m + f > 3 ? m + f - 2 : 1;
  p.longest = m + 2;
  // Whitespace and the dropped characters as the document scan sees them;
  // every other byte foreign until the word admits it.
  std::memset(p.dropped, 0, sizeof p.dropped);
  for (int b = 0; b < 256; ++b) {
    const unsigned char kind = kByteTable.kind[b];
    p.kind[b] = kind == kSpace ? kSieveSpace : kind == kDrop ? kSieveDrop : kSieveForeign;
    if (kind == kDrop) set_by_halves(p.dropped, static_cast<unsigned char>(b));
  }
  std::memset(p.in_word, 0, sizeof p.in_word);
  std::memset(p.in_head, 0, sizeof p.in_head);
  std::memset(p.in_tail, 0, sizeof p.in_tail);
  // A byte of the word, and its capital if it is a letter.
  auto admit = [&](unsigned char b, unsigned char kind, unsigned char* by_halves) {
    for (const unsigned char c :
         {b, is_lower_letter(b) ? static_cast<unsigned char>(b - ('a' - 'A')) : b}) {
      p.kind[c] = static_cast<unsigned char>((p.kind[c] & ~kSieveForeign) | kind);
      set_by_halves(by_halves, c);
    }
  };
  for (std::size_t i = 0; i < m; ++i) {
    admit(typed[i], 0, p.in_word);
    if (i < 3) admit(typed[i], kSieveHead, p.in_head);
    if (i + 3 >= m) admit(typed[i], kSieveTail, p.in_tail);
  }
}

}  // namespace

unsigned alignment_distance(std::string_view a, std::string_view b) {
  std::uint64_t match[256];
  fill_match(match, reinterpret_cast<const unsigned char*>(a.data()), a.size());
  return distance_with(match, a.size(), reinterpret_cast<const unsigned char*>(b.data()),
                       b.size());
}

unsigned correction_cost(std::string_view typed, std::string_view candidate) {
  return weighted_cost(reinterpret_cast<const unsigned char*>(typed.data()), typed.size(),
                       reinterpret_cast<const unsigned char*>(candidate.data()),
                       candidate.size());
}

correction_list suggest_corrections(const word_list& list, std::string_view word,
                                    std::size_t wanted) {
  correction_list found;
  if (word.empty() || word.size() > kLongestCorrected || wanted == 0) return found;
  search s;
  s.held_count = s.confirmed_count = 0;
  s.list = list;
  s.typed = reinterpret_cast<const unsigned char*>(word.data());
  s.typed_size = word.size();
  fill_match(s.match, s.typed, s.typed_size);
  std::memset(s.left, 0, sizeof s.left);
  for (std::size_t i = 0; i < s.typed_size; ++i) ++s.left[s.typed[i]];
  s.wanted = std::min(wanted, kMostCorrections);
  sieve_pattern pattern;
  fill_pattern(pattern, s.typed, s.typed_size);
  list.kernels->sieve(reinterpret_cast<const unsigned char*>(list.text.data()), list.text.size(),
                      pattern, consider, &s);
  for (std::size_t k = 0; k < s.held_count && found.count < s.wanted; ++k)
    if (s.confirmed[k] || in_text(s, s.held[k])) found.best[found.count++] = s.held[k];
  return found;
}
