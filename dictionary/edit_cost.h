// How likely a slip of the fingers turns one word into another: the rank
// of a correction. The costs are a unit of their own, so that they can be
// tuned and tested apart from the search that uses them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

// How likely a slip is, in cost units: a plain substitution costs 110, and
// a likelier slip less. A letter left out is the commonest slip, and the
// cheapest; one letter for another that sounds alike (c for k or s, s for
// z...) is a slip of the ear more than of the fingers, and commoner than a
// key beside the right one, since each letter has several such keys. Set on
// the typing slips of bench/suggest/pairs-tune.tsv together with real
// misspellings (pairs-real-tune.tsv), and checked on the held-out sets
// (bench/suggest/README.md).
struct slip_costs {
  unsigned swap;          // two neighbouring letters typed in the wrong order
  unsigned vowel;         // one vowel for another
  unsigned sound;         // one consonant for another that sounds alike
  unsigned neighbour;     // a key next to the right one on a QWERTY keyboard
  unsigned substitution;  // any other byte for another
  unsigned lost_double;   // one letter of a doubled pair left out
  unsigned lost;          // any other byte left out
  unsigned doubled;       // a letter typed twice
  unsigned brushed;       // a key beside one of its neighbours typed as well
  unsigned inserted;      // any other byte too many
  unsigned first;         // added when the edit touches the first letter
};
constexpr slip_costs kSlip{60, 65, 75, 80, 110, 45, 55, 60, 75, 90, 20};
// What no edit costs less than, and what none costs more than.
constexpr unsigned kCheapestSlip =
    std::min({kSlip.swap, kSlip.vowel, kSlip.sound, kSlip.neighbour, kSlip.substitution,
              kSlip.lost_double, kSlip.lost, kSlip.doubled, kSlip.brushed, kSlip.inserted});
constexpr unsigned kDearestSlip =
    std::max({kSlip.swap, kSlip.vowel, kSlip.sound, kSlip.neighbour, kSlip.substitution,
              kSlip.lost_double, kSlip.lost, kSlip.doubled, kSlip.brushed, kSlip.inserted}) +
    kSlip.first;

// The cost of the cheapest way to type c[0, n) as t[0, m), each edit weighted
// by how likely a slip it is; m and n at most kLongestCorrected + 4. When
// that is more than `bound`, some number more than `bound`, found sooner.
unsigned slip_cost(const unsigned char* t, std::size_t m, const unsigned char* c, std::size_t n,
                   unsigned bound = ~0u);

// The same for string views: the rank of `candidate` as what `typed` was
// meant to be.
unsigned correction_cost(std::string_view typed, std::string_view candidate);
