#include "dictionary/suggest.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "dictionary/dictionary.h"
#include "dictionary/edit_cost.h"
#include "dictionary/edit_distance.h"
#include "kernels/bytes.h"
#include "kernels/kernels.h"
#include "kernels/sieve.h"

namespace {

// ---------------------------------------------------------------------------
// The search for one word.

// A word within two edits whose entry is not its lookup form as it stands
// (capitals, an apostrophe): whether the text holds that form is not known
// until it is looked up. Its form is kept in search::forms.
struct held_form {
  std::size_t place;
  std::uint32_t hash;  // form_hash() of the form
  unsigned cost;
  unsigned char size, edits, state;
  // Set while the text is known to hold the form only inside longer
  // entries: a lookup goes on for a whole one.
  unsigned char inner;
};
enum held_state : unsigned char { kUnknown, kFound, kAbsent };

struct search {
  word_list list;
  const unsigned char* typed;  // the misspelt word's lookup form
  std::size_t typed_size;
  std::uint64_t match[256];  // bit i set where typed[i] is the byte
  std::size_t wanted;
  // The most edits a far word may be from the typed one: 2 (none looked
  // for), 3 or 4.
  unsigned farthest;
  // The entries within two edits that are their own lookup form, as many as
  // are found up to kFarBelow, each form once: far words are offered only
  // when fewer than kFarBelow stand in the list.
  const unsigned char* near_seen[kFarBelow];
  std::size_t near_seen_size[kFarBelow];
  std::size_t near_count;
  // The far words so far, best first, at most `wanted`.
  correction far[kMostCorrections + 1];
  std::size_t far_count;
  // The confirmed words so far, best first, at most `wanted`: with `wanted`
  // of them, the last is the bar that any other word must pass.
  correction best[kMostCorrections + 1];
  std::size_t best_count;
  // The held forms that may still pass the bar, in the order they came. A
  // form is looked up only when it must be: when kHeldForms are held, all of
  // them at once in one pass over the text, and at the end the best few one
  // by one. Most of them (names, in a list of words) fall behind the bar
  // first, and never cost a lookup.
  held_form held[kHeldForms];
  std::size_t held_count;
  // Form k at forms[k * stride], stride being the longest a form can be.
  std::size_t stride;
  unsigned char forms[kHeldForms * (kLongestCorrected + 2)];
  // By hash, open addressing: 1 + the index of a held form, 0 for none.
  std::uint16_t slots[2 * kHeldForms];
  std::size_t scans;  // of the text so far
};
static_assert(2 * kHeldForms <= 65536, "a slot holds a held index + 1");
static_assert((2 * kHeldForms & (2 * kHeldForms - 1)) == 0, "the slots are a power of two");

// What orders corrections: cost, a whole entry before an inner form, the
// shorter word (at equal cost, the shorter of two words was meant more often
// in bench/suggest's tuning pairs), then place.
struct rank {
  unsigned cost;
  bool whole;
  std::size_t size, place;
};
rank rank_of(const correction& c) { return {c.cost, c.whole, c.size, c.place}; }
bool precedes(const rank& a, const correction& c) {
  if (a.cost != c.cost) return a.cost < c.cost;
  if (a.whole != c.whole) return a.whole;
  if (a.size != c.size) return a.size < c.size;
  return a.place < c.place;
}

// Whether a word of this rank may still be among the `wanted`. A held form
// is asked as a whole entry at its slip cost, the best it can turn out.
bool before_bar(const search& s, const rank& r) {
  return s.best_count < s.wanted || precedes(r, s.best[s.best_count - 1]);
}

// Takes c into the `count` best of `list` (at most `keep`, best first) if it
// ranks among them.
void add_ranked(correction* list, std::size_t& count, std::size_t keep, const correction& c) {
  const rank r = rank_of(c);
  if (count == keep && !precedes(r, list[count - 1])) return;
  std::size_t at = count++;
  for (; at > 0 && precedes(r, list[at - 1]); --at) list[at] = list[at - 1];
  list[at] = c;
  if (count > keep) count = keep;
}

// Takes in a word that the text holds, unless `wanted` better ones are in.
void add_best(search& s, const correction& c) { add_ranked(s.best, s.best_count, s.wanted, c); }

const unsigned char* form_of(const search& s, std::size_t k) { return s.forms + k * s.stride; }

// The best a held form can turn out: a whole entry at its slip cost.
rank held_rank(const held_form& h) { return {h.cost, true, h.size, h.place}; }

// A held form that the text holds, as a correction.
correction held_correction(const search& s, std::size_t k) {
  const held_form& h = s.held[k];
  correction c;
  std::memcpy(c.word, form_of(s, k), h.size);
  c.size = h.size;
  c.edits = h.edits;
  c.whole = h.inner == 0;
  c.cost = h.cost + (c.whole ? 0 : kInnerCost);
  c.place = h.place;
  return c;
}

// Bytes i to i + 7 at p as one number, byte i + j at bits 8j whatever the
// machine's byte order (compilers make it one load).
std::uint64_t eight_bytes(const unsigned char* p) {
  std::uint64_t w = 0;
  for (unsigned j = 0; j < 8; ++j) w |= std::uint64_t{p[j]} << (8 * j);
  return w;
}

// The first n (1 to 8) bytes at p as eight_bytes() orders them; `readable`
// bytes from p may be read. Which path is taken never changes the value.
std::uint64_t first_bytes(const unsigned char* p, std::size_t n, std::size_t readable) {
  if (readable >= 8)
    return n == 8 ? eight_bytes(p) : eight_bytes(p) & ((std::uint64_t{1} << (8 * n)) - 1);
  std::uint64_t w = 0;
  for (std::size_t j = 0; j < n; ++j) w |= std::uint64_t{p[j]} << (8 * j);
  return w;
}

std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 32;
  x *= 0x9E3779B97F4A7C15u;
  return x ^ (x >> 29);
}

// A hash of the n bytes at p (n >= 1), of the bytes alone.
std::uint32_t form_hash(const unsigned char* p, std::size_t n, std::size_t readable) {
  std::uint64_t h = n * 0xC2B2AE3D27D4EB4Fu;
  if (n <= 8) return static_cast<std::uint32_t>(mix(h ^ first_bytes(p, n, readable)) >> 32);
  for (std::size_t j = 0; j + 8 < n; j += 8) h = mix(h ^ eight_bytes(p + j));
  return static_cast<std::uint32_t>(mix(h ^ eight_bytes(p + n - 8)) >> 32);
}

constexpr std::size_t kSlotMask = 2 * kHeldForms - 1;

// The held form equal to form[0, size), or kHeldForms for none.
std::size_t find_held(const search& s, const unsigned char* form, std::size_t size,
                      std::uint32_t hash) {
  for (std::size_t i = hash & kSlotMask;; i = (i + 1) & kSlotMask) {
    const std::size_t slot = s.slots[i];
    if (slot == 0) return kHeldForms;
    const held_form& h = s.held[slot - 1];
    if (h.hash == hash && h.size == size && std::memcmp(form_of(s, slot - 1), form, size) == 0)
      return slot - 1;
  }
}

void put_slot(search& s, std::size_t k) {
  std::size_t i = s.held[k].hash & kSlotMask;
  while (s.slots[i] != 0) i = (i + 1) & kSlotMask;
  s.slots[i] = static_cast<std::uint16_t>(k + 1);
}

// Keeps the held forms whose lookup is still to come and that may pass the
// bar, in their order.
void drop_settled(search& s) {
  std::size_t kept = 0;
  for (std::size_t k = 0; k < s.held_count; ++k) {
    const held_form& h = s.held[k];
    if (h.state != kUnknown || !before_bar(s, held_rank(h))) continue;
    if (kept != k) {
      s.held[kept] = h;
      std::memcpy(s.forms + kept * s.stride, form_of(s, k), h.size);
    }
    ++kept;
  }
  s.held_count = kept;
  std::memset(s.slots, 0, sizeof s.slots);
  for (std::size_t k = 0; k < kept; ++k) put_slot(s, k);
}

// Which bytes a lookup form may hold: no whitespace, no dropped character,
// no capital A to Z. Every place where the text holds a form starts a run of
// at least as many of them.
struct form_bytes {
  unsigned char in[256];       // 1 for those
  unsigned char changed[256];  // 1 for a dropped character or a capital
};
constexpr form_bytes make_form_bytes() {
  form_bytes f{};
  for (int b = 0; b < 256; ++b) {
    f.changed[b] = kByteTable.kind[b] == kDrop || kByteTable.lowered[b] != b;
    f.in[b] = kByteTable.kind[b] != kSpace && !f.changed[b];
  }
  return f;
}
constexpr form_bytes kFormBytes = make_form_bytes();

// Bit j set where block[j] is a form byte, eight bytes at a time: their
// flags gathered into one word, and one multiplication puts bit 8i at bit
// 56 + i.
std::uint64_t form_byte_mask(const unsigned char* block) {
  std::uint64_t mask = 0;
  for (unsigned group = 0; group < 64; group += 8) {
    std::uint64_t flags = 0;
    for (unsigned i = 0; i < 8; ++i)
      flags |= std::uint64_t{kFormBytes.in[block[group + i]]} << (8 * i);
    mask |= (flags * 0x0102040810204080u >> 56) << group;
  }
  return mask;
}

// Bit j set where bits j to j + length - 1 of the 128 bits high:low are
// all set (1 <= length <= 64), by doubling the run each round.
std::uint64_t run_starts(std::uint64_t low, std::uint64_t high, std::size_t length) {
  for (std::size_t have = 1; have < length;) {
    const std::size_t step = std::min(have, length - have);  // at most 32
    low &= (low >> step) | (high << (64 - step));
    high &= high >> step;
    have += step;
  }
  return low;
}

bool is_space(unsigned char b) { return kByteTable.kind[b] == kSpace; }

// The held forms whose lookup is still to come that stand at text[at]:
// found now if they stand there as a whole entry or, once the sieve is
// done (`sieved`: no whole entry is left to find), at all; else marked inner
// and looked for further. `lengths` bit j says some such form is base + j
// long. True when none is left unknown.
bool found_at(search& s, const unsigned char* text, std::size_t size, std::size_t at,
              unsigned lengths, std::size_t base, bool sieved, std::size_t& unknown) {
  for (; lengths != 0; lengths &= lengths - 1) {
    const std::size_t length = base + static_cast<unsigned>(__builtin_ctz(lengths));
    if (length > size - at) break;
    const std::uint32_t hash = form_hash(text + at, length, size - at);
    for (std::size_t i = hash & kSlotMask; s.slots[i] != 0; i = (i + 1) & kSlotMask) {
      const std::size_t k = s.slots[i] - 1u;
      held_form& h = s.held[k];
      if (h.hash != hash || h.size != length || h.state != kUnknown ||
          std::memcmp(form_of(s, k), text + at, length) != 0)
        continue;
      const bool whole = (at == 0 || is_space(text[at - 1])) &&
                         (length == size - at || is_space(text[at + length]));
      if (whole || sieved) {
        h.state = kFound;
        h.inner = !whole;
        if (--unknown == 0) return true;
      } else {
        h.inner = 1;
      }
      break;
    }
  }
  return false;
}

// One pass over the text for every held form whose lookup is still to come:
// each is found (as a whole entry, or only inside longer ones) or absent
// after it. Only the places that start a run of
// form bytes as long as the shortest such form are looked at, and of those
// only where the first bytes (as many as the shortest form has, up to
// eight) are some form's, by a table of their hashes; there, each length
// that a held form has is hashed and looked up among them.
void confirm_held(search& s, bool sieved) {
  ++s.scans;
  const std::size_t base = s.typed_size > 2 ? s.typed_size - 2 : 1;
  std::size_t unknown = 0, shortest = s.stride;
  unsigned lengths = 0;  // bit j: some form is base + j long
  for (std::size_t k = 0; k < s.held_count; ++k) {
    const held_form& h = s.held[k];
    if (h.state != kUnknown) continue;
    ++unknown;
    shortest = std::min<std::size_t>(shortest, h.size);
    lengths |= 1u << (h.size - base);
  }
  if (unknown == 0) return;
  const std::size_t key_size = std::min<std::size_t>(shortest, 8);
  std::uint64_t heads[1024] = {};  // bit (hash >> 48) of some form's first bytes
  auto head_bit = [](std::uint64_t key) { return (key * 0x9E3779B97F4A7C15u) >> 48; };
  for (std::size_t k = 0; k < s.held_count; ++k) {
    if (s.held[k].state != kUnknown) continue;
    const std::uint64_t bit = head_bit(first_bytes(form_of(s, k), key_size, s.held[k].size));
    heads[bit >> 6] |= std::uint64_t{1} << (bit & 63);
  }
  const unsigned char* text = reinterpret_cast<const unsigned char*>(s.list.text.data());
  const std::size_t size = s.list.text.size();
  // The last bytes, and whitespace after them.
  unsigned char last[64];
  auto mask_at = [&](std::size_t at) {
    if (at >= size) return std::uint64_t{0};
    if (size - at >= 64) return form_byte_mask(text + at);
    std::memcpy(last, text + at, size - at);
    std::memset(last + (size - at), ' ', 64 - (size - at));
    return form_byte_mask(last);
  };
  const std::size_t run = std::min<std::size_t>(shortest, 64);
  std::uint64_t next = mask_at(0);
  for (std::size_t at = 0; at < size; at += 64) {
    const std::uint64_t here = next;
    next = mask_at(at + 64);
    for (std::uint64_t starts = run_starts(here, next, run); starts != 0; starts &= starts - 1) {
      const std::size_t from = at + static_cast<unsigned>(__builtin_ctzll(starts));
      const std::uint64_t bit = head_bit(first_bytes(text + from, key_size, size - from));
      if ((heads[bit >> 6] >> (bit & 63) & 1) == 0) continue;
      if (found_at(s, text, size, from, lengths, base, sieved, unknown)) return;
    }
  }
  for (std::size_t k = 0; k < s.held_count; ++k)
    if (s.held[k].state == kUnknown) s.held[k].state = s.held[k].inner != 0 ? kFound : kAbsent;
}

// Room for one more held form: those settled or behind the bar go, and if
// more than half are left, all of them are looked up in one pass.
void make_room(search& s) {
  drop_settled(s);
  if (s.held_count <= kHeldForms / 2) return;
  confirm_held(s, false);
  for (std::size_t k = 0; k < s.held_count; ++k)
    if (s.held[k].state == kFound) add_best(s, held_correction(s, k));
  drop_settled(s);
}

// Bytes of a far word that the sieve counts as foreign (see
// kernels/sieve.h): a byte that the typed word lacks, and a first or last
// byte that none of its first or last three is. A kernel may let more words
// through than it must, so the count is made here, where it is exact.
unsigned foreign_bytes(const search& s, const unsigned char* form, std::size_t size) {
  const std::size_t m = s.typed_size;
  const std::uint64_t head = 7, tail = m >= 3 ? std::uint64_t{7} << (m - 3) : 7;
  unsigned foreign = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint64_t at = s.match[form[i]];
    foreign += at == 0 || (i == 0 && (at & head) == 0) || (i + 1 == size && (at & tail) == 0);
  }
  return foreign;
}

// A word three or four edits away is offered only if it is an entry that is
// its own lookup form (the text holds it as it stands: no lookup is
// needed) and the sieve's rules let it through (may_be_far); it is ranked
// among its kind at kFarLeast or more (consider_far).
bool may_be_far(const search& s, const unsigned char* form, std::size_t size) {
  // As the sieve rules (kernels/sieve.h): each foreign byte takes an edit,
  // which then shortened the word by nothing.
  const unsigned foreign = foreign_bytes(s, form, size);
  return foreign <= 2 && size + s.farthest >= s.typed_size + foreign;
}

void consider_far(search& s, const unsigned char* entry, const unsigned char* form,
                  std::size_t size, unsigned edits) {
  // No far word costs less than kFarLeast, nor than its edits at their
  // cheapest: past the bar, the table is not needed.
  if (s.far_count == s.wanted &&
      std::max(kFarLeast, edits * kCheapestSlip) > s.far[s.far_count - 1].cost)
    return;
  correction c;
  const unsigned bound = s.far_count == s.wanted ? s.far[s.far_count - 1].cost : ~0u;
  c.cost = std::max(slip_cost(s.typed, s.typed_size, form, size, bound), kFarLeast);
  c.place = static_cast<std::size_t>(entry -
                                     reinterpret_cast<const unsigned char*>(s.list.text.data()));
  c.size = size;
  c.whole = true;
  c.edits = edits;
  if (s.far_count == s.wanted && !precedes(rank_of(c), s.far[s.far_count - 1])) return;
  for (std::size_t k = 0; k < s.far_count; ++k)
    if (s.far[k].size == size && std::memcmp(s.far[k].word, form, size) == 0) return;
  std::memcpy(c.word, form, size);
  add_ranked(s.far, s.far_count, s.wanted, c);
}

// Notes an entry within two edits that is its own lookup form, once each.
void count_near(search& s, const unsigned char* form, std::size_t size) {
  for (std::size_t k = 0; k < s.near_count; ++k)
    if (s.near_seen_size[k] == size && std::memcmp(s.near_seen[k], form, size) == 0) return;
  s.near_seen[s.near_count] = form;
  s.near_seen_size[s.near_count++] = size;
}

// Each word the sieve lets through: its distance, then its rank against the
// best so far, and only then, for a word that the lookup form changes, the
// question whether it would be counted itself.
void consider(void* context, const unsigned char* entry, std::size_t entry_size) {
  search& s = *static_cast<search*>(context);
  // The sieve passes only words whose form fits. Most entries are their own
  // lookup form (no dropped character, no capital) and are read where they
  // stand, and the text holds them there.
  unsigned char copy[kLongestForm];
  const unsigned char* form = entry;
  std::size_t size = entry_size;
  for (std::size_t i = 0; i < entry_size; ++i) {
    if (kFormBytes.changed[entry[i]] != 0) {
      size = normalise_token(entry, entry + entry_size, copy, sizeof copy);
      form = copy;
      break;
    }
  }
  // Each edit adds at most one byte that the typed word lacks and takes at
  // most one that it has: a far cheaper test than the distance, which most
  // words that the sieve lets through fail. Far words are looked for only
  // among entries that are their own form and start as the typed word does,
  // and only until kFarBelow words within two edits are in (after that they
  // are never offered).
  const std::size_t m = s.typed_size;
  const bool far_too = form == entry && form[0] == s.typed[0] && s.near_count < kFarBelow;
  const std::size_t most = far_too ? s.farthest : 2;
  if (size + most < m || size > m + most) return;
  // Each byte takes the first place of the typed word that holds it and no
  // earlier byte took; one that finds none is extra.
  std::size_t extra = 0;
  std::uint64_t taken = 0;
  for (std::size_t i = 0; i < size && extra <= most; ++i) {
    const std::uint64_t free = s.match[form[i]] & ~taken;
    extra += free == 0;
    taken |= free & (0 - free);
  }
  if (extra > most || m + extra > size + most) return;
  const bool near = extra <= 2 && m + extra <= size + 2 && size <= m + 2;
  if (!near && !may_be_far(s, form, size)) return;
  const unsigned edits = alignment_distance_with(s.match, m, form, size);
  if (edits > most) return;
  if (edits > 2) {
    if (near && !may_be_far(s, form, size)) return;
    consider_far(s, entry, form, size, edits);
    return;
  }
  if (form == entry && s.farthest > 2 && s.near_count < kFarBelow) count_near(s, form, size);
  // No edit costs less than kCheapestSlip: past the bar, the table is not needed.
  if (s.best_count == s.wanted && edits * kCheapestSlip > s.best[s.best_count - 1].cost) return;
  const unsigned cost = slip_cost(s.typed, s.typed_size, form, size,
                                  s.best_count == s.wanted ? s.best[s.best_count - 1].cost : ~0u);
  const std::size_t place = static_cast<std::size_t>(
      entry - reinterpret_cast<const unsigned char*>(s.list.text.data()));
  // An entry that is its own form, behind the bar, may still be a held
  // form of an earlier entry, which it makes a whole entry.
  const bool ahead = before_bar(s, {cost, true, size, place});
  if (!ahead && (form != entry || s.held_count == 0)) return;
  // The same form from an earlier entry ranks the same, and stays.
  if (ahead)
    for (std::size_t k = 0; k < s.best_count; ++k)
      if (s.best[k].size == size && std::memcmp(s.best[k].word, form, size) == 0) return;
  const std::uint32_t hash = form_hash(form, size, size);
  const std::size_t same = find_held(s, form, size, hash);
  if (same == kHeldForms && !ahead) return;
  if (same != kHeldForms) {
    // An entry that is the held form as it stands: the text holds it whole.
    if (form == entry && s.held[same].state == kUnknown) {
      s.held[same].state = kFound;
      s.held[same].inner = 0;
      add_best(s, held_correction(s, same));
    }
    return;
  }
  if (form == entry) {
    correction c;
    std::memcpy(c.word, form, size);
    c.size = size;
    c.edits = edits;
    c.cost = cost;
    c.place = place;
    c.whole = true;
    add_best(s, c);
    return;
  }
  if (s.held_count == kHeldForms) {
    make_room(s);
    if (!before_bar(s, {cost, true, size, place})) return;
  }
  const std::size_t k = s.held_count++;
  s.held[k] = {place, hash, cost, static_cast<unsigned char>(size),
               static_cast<unsigned char>(edits), kUnknown, 0};
  std::memcpy(s.forms + k * s.stride, form, size);
  put_slot(s, k);
}

// After the sieve: the held forms that may pass the bar, best first, each
// looked up on its own while kEndLookups last, then the rest in one pass.
// The sieve has handed over every whole entry by now, and one that is a held
// form has marked it found: a form that a lookup finds now stands only
// inside longer entries.
void settle_held(search& s) {
  drop_settled(s);
  std::uint16_t order[kHeldForms];
  for (std::size_t k = 0; k < s.held_count; ++k) order[k] = static_cast<std::uint16_t>(k);
  std::sort(order, order + s.held_count, [&](std::uint16_t a, std::uint16_t b) {
    const held_form &x = s.held[a], &y = s.held[b];
    if (x.cost != y.cost) return x.cost < y.cost;
    return x.size != y.size ? x.size < y.size : x.place < y.place;
  });
  std::size_t lookups_left = kEndLookups;
  for (std::size_t j = 0; j < s.held_count; ++j) {
    const std::size_t k = order[j];
    held_form& h = s.held[k];
    if (!before_bar(s, held_rank(h))) break;
    if (h.state == kUnknown && lookups_left > 0) {
      --lookups_left;
      ++s.scans;
      const bool found = dictionary_contains(
          s.list, std::string_view(reinterpret_cast<const char*>(form_of(s, k)), h.size));
      h.state = found ? kFound : kAbsent;
      h.inner = 1;
    } else if (h.state == kUnknown) {
      confirm_held(s, true);
    }
    if (h.state == kFound) add_best(s, held_correction(s, k));
  }
}

// Bit (b >> 4) & 7 of table[b & 15], as the shuffles look a byte up.
void set_by_halves(unsigned char* table, unsigned char b) {
  table[b & 15] = static_cast<unsigned char>(table[b & 15] | 1u << ((b >> 4) & 7));
}

void fill_pattern(sieve_pattern& p, const unsigned char* typed, std::size_t m, std::size_t most) {
  p.typed = typed;
  p.typed_size = m;
  for (std::size_t f = 0; f < 3; ++f) {
    p.shortest[f] = m + f > most + 1 ? m + f - most : 1;
    p.near_shortest[f] = m + f > 3 ? m + f - 2 : 1;
  }
  p.longest = m + most;
  p.near_longest = m + 2;
  // Far words start as the typed word does (consider_far).
  p.far_first = most > 2 ? typed[0] : 256;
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

// Readies `s` for a search for `word`: false when none is made (an empty
// or overlong word, nothing wanted).
bool begin_search(search& s, sieve_pattern& pattern, const word_list& list,
                  std::string_view word, std::size_t wanted) {
  if (word.empty() || word.size() > kLongestCorrected || wanted == 0) return false;
  s.best_count = s.held_count = 0;
  s.list = list;
  s.typed = reinterpret_cast<const unsigned char*>(word.data());
  s.typed_size = word.size();
  s.stride = s.typed_size + 2;
  std::memset(s.slots, 0, sizeof s.slots);
  s.scans = 1;
  fill_match(s.match, s.typed, s.typed_size);
  s.wanted = std::min(wanted, kMostCorrections);
  s.farthest = s.typed_size >= kFourEditsFrom ? 4 : s.typed_size >= kThreeEditsFrom ? 3 : 2;
  s.near_count = 0;
  s.far_count = 0;
  fill_pattern(pattern, s.typed, s.typed_size, s.farthest);
  return true;
}

// After the sieve: the lookups still to make, and the far words if wanted.
void end_search(search& s, correction_list& found) {
  settle_held(s);
  if (s.farthest > 2 && s.near_count < kFarBelow)
    for (std::size_t k = 0; k < s.far_count; ++k) add_best(s, s.far[k]);
  for (std::size_t k = 0; k < s.best_count; ++k) found.best[k] = s.best[k];
  found.count = s.best_count;
  found.scans = s.scans;
}

static_assert(kLongestCorrected <= kSieveBytes, "every word fits an empty batch");

// The searches of a batch: each is large (its held forms), too large for a
// batch of them on the stack.
struct batch_room {
  search searches[kSieveBatch];
  sieve_pattern patterns[kSieveBatch];
};

}  // namespace

correction_list suggest_corrections(const word_list& list, std::string_view word,
                                    std::size_t wanted) {
  correction_list found;
  search s;
  sieve_pattern pattern;
  if (!begin_search(s, pattern, list, word, wanted)) return found;
  list.kernels->sieve(reinterpret_cast<const unsigned char*>(list.text.data()), list.text.size(),
                      pattern, consider, &s);
  end_search(s, found);
  return found;
}

void suggest_corrections_for(const word_list& list, const std::string_view* words,
                             std::size_t count, std::size_t wanted, correction_list* found) {
  // Taken for the call and given back after it, so that a run needs it
  // only while it corrects, not while it reads on (a long token may want
  // the memory then).
  const std::unique_ptr<batch_room> owned(new (std::nothrow) batch_room);
  batch_room* const room = owned.get();
  std::size_t done = 0;
  while (done < count) {
    if (room == nullptr) {
      // Without room for a batch, one at a time, as well as ever.
      found[done] = suggest_corrections(list, words[done], wanted);
      ++done;
      continue;
    }
    sieve_batch batch;
    batch.count = batch.bytes = 0;
    std::size_t in[kSieveBatch];  // which word each search is for
    std::size_t next = done;
    for (; next < count && batch.count < kSieveBatch; ++next) {
      found[next] = correction_list{};
      const std::size_t j = batch.count;
      if (!begin_search(room->searches[j], room->patterns[j], list, words[next], wanted))
        continue;
      // Refused only beside other words: a word alone never has more than
      // kSieveBytes bytes. It starts the next batch.
      if (!sieve_batch_add(batch, room->patterns[j], &room->searches[j])) break;
      in[j] = next;
    }
    // The one-word sieve is the faster for a word alone.
    const unsigned char* const text = reinterpret_cast<const unsigned char*>(list.text.data());
    if (batch.count == 1)
      list.kernels->sieve(text, list.text.size(), room->patterns[0], consider, &room->searches[0]);
    else if (batch.count > 1)
      list.kernels->sieve_batch(text, list.text.size(), batch, consider);
    for (std::size_t j = 0; j < batch.count; ++j) end_search(room->searches[j], found[in[j]]);
    done = next;
  }
}
